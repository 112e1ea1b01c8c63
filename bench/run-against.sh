#!/usr/bin/env bash
# The core's and the window's benchmarks of this tree against those of another commit, on the
# same dictionary, run in turns in one go, each figure as a ratio to the other commit's:
#
#   bench/run-against.sh [COMMIT]
#
# COMMIT             what to compare with (default main), built from `git archive` into
#                    build-bench-against/
# LUMARO_BENCH_FILE  the dictionary (default build-bench/bench-data/gcide150.txt, made by
#                    scripts/make-gcide.sh when missing)
# ROUNDS             runs of each benchmark program for each tree, in turns (default 3); the
#                    median of a figure over them counts
commit="${1:-main}"
# Sourced with no arguments, the preamble would see ours and take them for packages.
set --
source "$(dirname "$0")/preamble.sh"
file="$(bench_file "${LUMARO_BENCH_FILE:-$repo/build-bench/bench-data/gcide150.txt}")"
rounds="${ROUNDS:-3}"
against="$repo/build-bench-against"

rm -rf "$against/src"
mkdir -p "$against/src" "$against/out"
# Dated now (-m), so that the build folder, made from another commit before, builds them afresh.
git -C "$repo" archive "$commit" | tar -x -m -C "$against/src"
for tree in "$repo:$repo/build-bench" "$against/src:$against/build"; do
    cmake -S "${tree%%:*}" -B "${tree#*:}" -DCMAKE_BUILD_TYPE=Release -DLUMARO_BENCH=ON \
        -DLUMARO_WITH_WINDOW=ON -DBUILD_TESTING=OFF >/dev/null
    cmake --build "${tree#*:}" --parallel "${JOBS:-6}" --target DictionaryBench WindowBench
done

cat "$file" >/dev/null  # every figure below is on the cached file
sides=(this:"$repo/build-bench" other:"$against/build")
for ((round = 0; round < rounds; round++)); do
    # Each tree goes first in every other round, so that neither has the machine fresher.
    for side in "${sides[@]}"; do
        name="${side%%:*}" build="${side#*:}"
        LUMARO_BENCH_FILE="$file" "$build/bench/dictionary/DictionaryBench" \
            --benchmark_filter='^(Memory|Load|FilterBy)' \
            --benchmark_out="$against/out/$name-core-$round.json" --benchmark_out_format=json \
            >/dev/null
        LUMARO_BENCH_FILE="$file" QT_QPA_PLATFORM=offscreen "$build/bench/window/WindowBench" \
            --benchmark_out="$against/out/$name-window-$round.json" --benchmark_out_format=json \
            >/dev/null 2>&1
    done
    sides=("${sides[1]}" "${sides[0]}")
done

python3 - "$against/out" "$rounds" "$commit" "$file" <<'EOF'
import json
import os
import statistics
import sys

out, rounds, commit, path = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def figures(side):
    """Each benchmark's median over the rounds: its time in ms, or the memory counters."""
    seen = {}
    for part in ("core", "window"):
        for r in range(rounds):
            for run in json.load(open(os.path.join(out, f"{side}-{part}-{r}.json")))["benchmarks"]:
                name = run["run_name"]
                if name.startswith("Memory"):
                    for counter in ("resident", "peak", "first_load_ms"):
                        if counter in run:
                            seen.setdefault(f"Memory {counter}", []).append(run[counter])
                else:
                    seen.setdefault(name, []).append(run["real_time"] * unit[run["time_unit"]])
    return {name: statistics.median(values) for name, values in seen.items()}


this, other = figures("this"), figures("other")
print(f"\n{path}: this tree against {commit}, medians of {rounds} rounds in turns")
print(f"{'benchmark':40} {commit:>12} {'this':>12} {'ratio':>7}")
for name in other:
    if name in this:
        mark = "  worse" if this[name] > 1.1 * other[name] else ""
        print(f"{name:40} {other[name]:12.3f} {this[name]:12.3f} {this[name] / other[name]:7.2f}{mark}")
EOF
