#!/usr/bin/env bash
# The gigabyte benchmark, by hand only: makes a 1 GiB dictionary from Debian's GCIDE, each
# repetition of the word list with keys of its own, and prints in one run, side by side:
#   - each key and value lookup against memchr on one core over the same buffer, and against
#     memchr over the same parts on the same number of threads;
#   - the load, in a process of its own, against cat and wc -l on the same file;
#   - the window's keystroke (handled, painted, laid out) against its bare lookup;
#   - the memory the dictionary takes, and the address space its load takes, against the file's size;
#   - the value lookup on 1 to all cores, beside memchr on as many;
#   - the threads and the scan kernel used.
#
#   bench/run-big.sh
#
# LUMARO_BENCH_FILE  the dictionary (default build-bench-big/bench-data/gcide1g.txt, made by
#                    scripts/make-gcide.sh when missing: about 10 s and 1 GiB of disk)
# REPETITIONS        benchmark repetitions, of which the median counts (default 5); the
#                    repetitions of the benchmarks run in a random order, so that each figure
#                    and its reference meet the host's slow and fast minutes alike
# RUNS               rounds of cat, wc -l and the load, one run of each in turn; the median of
#                    each counts (default 9)
source "$(dirname "$0")/preamble.sh"
build="$repo/build-bench-big"
file="$(bench_file "${LUMARO_BENCH_FILE:-$build/bench-data/gcide1g.txt}" 1073741824 1)"
repetitions="${REPETITIONS:-5}"
runs="${RUNS:-9}"

# The preset bench-big: the bench preset's build in a folder of its own.
(cd "$repo" && cmake --preset bench-big >/dev/null &&
    cmake --build --preset bench-big --parallel "${JOBS:-6}" --target DictionaryBench WindowBench LoadOnce)

cat "$file" >/dev/null  # every figure below is on the cached file

out="$build/bench-big"
mkdir -p "$out"
# cat, wc -l and the load run in turns, so that a shared host's slower and faster minutes fall
# on all three alike. The load as LoadOnce times it: from opening the file to the last entry, in
# a fresh process.
load_once() { "$build/bench/dictionary/LoadOnce" "$file" | awk 'NR == 1 {print $(NF - 1)}'; }
wc -l "$file" >/dev/null
load_once >/dev/null
for ((i = 0; i < runs; i++)); do
    echo "cat $(wall_ms cat "$file")"
    echo "wc $(wall_ms wc -l "$file")"
    echo "load $(load_once)"
done >"$out/external-runs.txt"
for name in cat wc load; do
    echo "$name $(awk -v name="$name" '$1 == name {print $2}' "$out/external-runs.txt" | median)"
done >"$out/external.txt"
# The address space a load takes, which decides whether it fits where that is limited.
"$build/bench/dictionary/LoadOnce" "$file" | awk 'NR == 2 {print "space", $3}' >>"$out/external.txt"

status=0
LUMARO_BENCH_FILE="$file" LUMARO_BENCH_SCALING=1 "$build/bench/dictionary/DictionaryBench" \
    --benchmark_filter='^(Memory|Load|Memchr|FilterBy|Scaling)' \
    --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/dictionary.json" --benchmark_out_format=json >"$out/dictionary.txt" ||
    status=$?
LUMARO_BENCH_FILE="$file" LUMARO_BENCH_KEY_TEXTS="e the" LUMARO_BENCH_VALUE_TEXTS="e the" \
    QT_QPA_PLATFORM=offscreen "$build/bench/window/WindowBench" --benchmark_filter='^(Key|Value)/' \
    --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/window.json" --benchmark_out_format=json >"$out/window.txt" || status=$?

# The benchmarks' own output is in $out/dictionary.txt and $out/window.txt.
python3 - "$out" "$file" <<'EOF'
import json
import os
import sys

out, path = sys.argv[1], sys.argv[2]


def medians(name):
    data = json.load(open(os.path.join(out, name)))
    runs = {r["run_name"]: r for r in data["benchmarks"]
            if r.get("aggregate_name", "median") == "median" and not r.get("error_occurred")}
    return data.get("context", {}), runs


def ms(runs, name):
    run = runs.get(name)
    if run is None:
        return None
    return run["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[run["time_unit"]]


context, core = medians("dictionary.json")
_, window = medians("window.json")
external = dict((k, float(v)) for k, v in (line.split() for line in open(os.path.join(out, "external.txt"))))

print(f"\nfile {path}: {os.path.getsize(path) / (1 << 20):.0f} MiB")
print(f"cores {context.get('cores')}, value search on {context.get('value_search_threads')} threads, "
      f"key search on {context.get('key_search_threads')}, scan kernels {context.get('scan kernels')}")

rows = []


def row(what, value, reference_name, reference, target=""):
    if value is None or reference is None:
        rows.append((what, "-", reference_name, "-", "-", target, "n/a"))
        return
    ratio = value / reference
    mark = ""
    if target:
        mark = "ok" if ratio <= float(target.strip("<=x ")) else "MISSED"
    rows.append((what, f"{value:.2f}", reference_name, f"{reference:.2f}", f"{ratio:.2f}", target, mark))


one_core_values = ms(core, "Scaling/Memchr/Values/threads:1")
for field, buffer, single in [("Value", "Values", one_core_values), ("Key", "Keys", ms(core, "Memchr/Keys"))]:
    threaded = ms(core, f"Memchr/{buffer}/threads")
    for text in ["e", "the", "quartz", "vorpal"]:
        value = ms(core, f"FilterBy{field}/{text}")
        row(f"FilterBy{field} {text!r}", value, f"memchr {buffer.lower()}, 1 core", single)
        row(f"FilterBy{field} {text!r}", value, f"memchr {buffer.lower()}, threads", threaded,
            "<= 1.5x" if field == "Value" else "")
row("Load (own process)", external.get("load"), "cat", external.get("cat"), "<= 2x")
row("Load (own process)", external.get("load"), "wc -l", external.get("wc"))
memory = next((r for name, r in core.items() if name.startswith("Memory")), None)
if memory:
    row("Load (first in the bench)", memory["first_load_ms"], "cat", external.get("cat"))
row("Load (again, in process)", ms(core, "Load"), "cat", external.get("cat"))
for box in ["Key", "Value"]:
    for text in ["e", "the"]:
        group = f'{box}/"{text}"'
        bare = ms(window, f"{group}/bare")
        for point in ["handled", "painted", "laidOut"]:
            row(f"{box} keystroke {text!r} {point}", ms(window, f"{group}/{point}"), "bare lookup", bare,
                "<= 2x" if box == "Value" and point != "handled" else "")
if "space" in external:
    mib = os.path.getsize(path) / (1 << 20)
    rows.append(("Load's address space (MiB)", f"{external['space']:.0f}", "file", f"{mib:.0f}",
                 f"{external['space'] / mib:.2f}", "<= 1.5x", "ok" if external["space"] <= 1.5 * mib else "MISSED"))
if memory:
    mib = 1 << 20
    for counter, label in [("resident", "Memory after load (MiB)"), ("peak", "Memory peak during load (MiB)")]:
        rows.append((label, f"{memory[counter] / mib:.1f}", "file", f"{memory['file'] / mib:.1f}",
                     f"{memory[counter] / memory['file']:.3f}", "<= 1.15x" if counter == "resident" else "",
                     "" if counter == "peak" else "ok" if memory[counter] <= 1.15 * memory["file"] else "MISSED"))

header = ("measure", "ms / MiB", "reference", "ref", "ratio", "target", "")
widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
print()
for r in [header] + rows:
    print("  ".join(str(cell).ljust(width) for cell, width in zip(r, widths)).rstrip())

print("\nscaling: FilterByValue and memchr over the same parts, ms (x memchr on as many threads)")
print(f"{'threads':>7} {'memchr':>8} {'e':>16} {'the':>16}")
threads = 1
while ms(core, f"Scaling/Memchr/Values/threads:{threads}") is not None:
    reference = ms(core, f"Scaling/Memchr/Values/threads:{threads}")
    cells = []
    for text in ["e", "the"]:
        value = ms(core, f"Scaling/FilterByValue/{text}/threads:{threads}")
        cells.append(f"{value:8.2f} ({value / reference:4.2f}x)" if value else "-")
    print(f"{threads:>7} {reference:8.2f} {cells[0]:>16} {cells[1]:>16}")
    threads += 1
EOF
exit $status
