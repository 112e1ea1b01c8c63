#!/usr/bin/env bash
# The start-up as its user waits for it, by hand only: from the exec to the key list's first
# rows on the screen of a real X server (Xvfb with openbox, in a D-Bus session of its own), for
# the two samples, the 150 MB and the 1 GiB dictionary, in rounds taking turns with cat of the
# same file (bench/Lumaro/FirstPaint.cpp). Prints for each the median with its min-max, the
# slowest round against the median, (start-up with the file - start-up with the samples) / cat,
# the system CPU time of each round, and the memory the window holds for each entry over the
# file's size once its rows are painted; then, in rounds of its own, the program's timeline.
#
#   bench/run-startup.sh [COMMIT]
#
# COMMIT   a commit whose program starts in the same rounds too, each start beside this tree's,
#          its figures under NAME@COMMIT (built from `git archive` into build-bench-against/)
# ROUNDS   rounds of every start and every cat, one of each in turn (default 7)
# TIMELINE rounds with the program's timeline (LUMARO_STARTUP_TIMELINE), whose median of each
#          step is printed (default 5; 0 for none)
# FILES    the dictionaries besides the samples (default the 150 MB and the 1 GiB one, made by
#          scripts/make-gcide.sh when missing)
source "$(dirname "$0")/preamble.sh" xvfb openbox dbus libx11-dev
# A session bus of its own, as a desktop session has.
[ -n "${LUMARO_STARTUP_SESSION:-}" ] ||
    exec env LUMARO_STARTUP_SESSION=1 dbus-run-session -- bash "$0" "$@"
build="$repo/build-bench"
rounds="${ROUNDS:-7}"
timeline_rounds="${TIMELINE:-5}"
if [ -n "${FILES:-}" ]; then
    read -r -a files <<<"$FILES"
else
    files=("$(bench_file "$build/bench-data/gcide150.txt")"
        "$(bench_file "$repo/build-bench-big/bench-data/gcide1g.txt" 1073741824 1)")
fi

(cd "$repo" && cmake --preset bench >/dev/null &&
    cmake --build --preset bench --parallel "${JOBS:-6}" --target Lumaro FirstPaint)
first_paint="$build/bench/Lumaro/FirstPaint"
programs=("$build/Lumaro/Lumaro")
suffixes=("")
if [ $# -gt 0 ]; then
    against="$repo/build-bench-against"
    rm -rf "$against/src"
    mkdir -p "$against/src"
    # Dated now (-m), so that the build folder, made from another commit before, builds them afresh.
    git -C "$repo" archive "$1" | tar -x -m -C "$against/src"
    cmake -S "$against/src" -B "$against/build" -DCMAKE_BUILD_TYPE=Release -DLUMARO_BENCH=ON \
        -DLUMARO_WITH_WINDOW=ON -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$against/build" --parallel "${JOBS:-6}" --target Lumaro
    programs+=("$against/build/Lumaro/Lumaro")
    suffixes+=("@$1")
fi

# A folder for each dictionary and program, with a copy of the program, which reads the files
# beside it.
out="$build/startup"
rm -rf "$out"
names=(samples)
declare -A file_of=([samples]="$repo/data/LUMARO1.TXT")
for file in "${files[@]}"; do
    names+=("$(basename "$file" .txt)")
    file_of[${names[-1]}]="$file"
    cat "$file" >/dev/null  # every figure below is on the cached file
done
cases=()
for name in "${names[@]}"; do
    for i in "${!programs[@]}"; do
        case="$name${suffixes[i]}"
        cases+=("$case")
        mkdir -p "$out/$case"
        cp "${programs[i]}" "$repo/data/LUMARO2.TXT" "$out/$case/"
        ln -s "${file_of[$name]}" "$out/$case/LUMARO1.TXT"
    done
done

# The rounds, on a display of their own: Xvfb picks a free one.
Xvfb -displayfd 3 -screen 0 1024x768x24 -br -nolisten tcp 3>"$out/display" 2>/dev/null &
xvfb=$!
openbox=
trap 'kill $openbox $xvfb 2>/dev/null' EXIT
for _ in $(seq 100); do [ -s "$out/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$out/display")"
openbox --sm-disable >/dev/null 2>&1 &
openbox=$!
sleep 1
read -r x y < <("$first_paint" place -- "$out/samples/Lumaro")
for ((round = 0; round < rounds; round++)); do
    for name in "${names[@]}"; do
        echo "cat $name $("$first_paint" exit -- cat "${file_of[$name]}")"
        for suffix in "${suffixes[@]}"; do
            echo "start $name$suffix $("$first_paint" paint "$x" "$y" -- "$out/$name$suffix/Lumaro")"
        done
    done
    # Each program goes first in every other round.
    suffixes=("${suffixes[@]:1}" "${suffixes[0]}")
done >"$out/rounds"
for ((round = 0; round < timeline_rounds; round++)); do
    for case in "${cases[@]}"; do
        LUMARO_STARTUP_TIMELINE=1 "$first_paint" paint "$x" "$y" -- "$out/$case/Lumaro" |
            tail -n +2 | sed "s/^/$case /"
    done
done >"$out/timeline"

python3 - "$out/rounds" "$out/timeline" <<'EOF'
import os, statistics, sys
rounds, timeline = sys.argv[1:3]
cat, start, system, resident = {}, {}, {}, {}
order = []
for line in open(rounds):
    kind, name, *figures = line.split()
    if kind == "cat":
        cat.setdefault(name, []).append(float(figures[0]))
    else:
        order += [name] if name not in order else []
        start.setdefault(name, []).append(float(figures[0]))
        system.setdefault(name, []).append(float(figures[2]))
        resident.setdefault(name, []).append(float(figures[3]) * 1024)
med = statistics.median
print(f"{'dictionary':<12} {'cat ms':>22} {'exec to rows ms':>24} {'slowest/median':>15}"
      f" {'(start - samples)/cat':>22}")
for name in order:
    file, _, commit = name.partition("@")
    samples = "samples" + ("@" + commit if commit else "")
    c, s = cat[file], start[name]
    spread = lambda v: f"{med(v):8.1f} ({min(v):.1f}-{max(v):.1f})"
    over = "" if file == "samples" else \
        f"{(med(s) - med(start[samples])) / med(c):22.2f}"
    print(f"{name:<12} {spread(c):>22} {spread(s):>24} {max(s) / med(s):15.2f} {over}")
print()
print("memory the window holds over the file's size, once its rows are painted (median):")
for name in order:
    file, _, commit = name.partition("@")
    if file == "samples":
        continue
    path = os.path.join(os.path.dirname(rounds), name, "LUMARO1.TXT")
    data = open(path, "rb").read()
    # Lines as the loader counts them: CR LF, CR and LF each end one, and the last needs none.
    breaks = data.count(b"\n") + data.count(b"\r") - data.count(b"\r\n")
    entries = breaks + (len(data) > 0 and data[-1:] not in (b"\n", b"\r"))
    samples = "samples" + ("@" + commit if commit else "")
    over = med(resident[name]) - med(resident[samples]) - len(data)
    print(f"  {name:<16} {over / entries:6.1f} bytes per entry ({entries} entries)")
print()
print("system CPU ms of each start, in round order:")
for name in order:
    print(f"  {name:<10} " + " ".join(f"{v:.0f}" for v in system[name]))
steps = {}
for line in open(timeline):
    name, *step, ms = line.split()
    steps.setdefault(name, {}).setdefault(" ".join(step), []).append(float(ms))
if steps:
    print()
    print("timeline, ms since the exec (median over the timeline rounds):")
    for name in order:
        if name not in steps:
            continue
        print(f"  {name}")
        previous = 0.0
        for step, values in sorted(steps[name].items(), key=lambda item: med(item[1])):
            print(f"    {step:<22} {med(values):8.1f}  (+{med(values) - previous:.1f})")
            previous = med(values)
EOF
