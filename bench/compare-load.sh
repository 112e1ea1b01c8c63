#!/usr/bin/env bash
# Times the load of one dictionary by the core of another revision and by this tree's, side by
# side in one run, each as a multiple of `wc -l` on the same file.
#
#   bench/compare-load.sh [REVISION [FILE]]
#
# REVISION  the revision to compare with (default main); built from `git archive` in a
#           directory of its own under build-bench/
# FILE      the dictionary (default build-bench/bench-data/gcide150.txt, made by
#           scripts/make-gcide.sh when missing)
# ROUNDS    rounds, each timing both loads in turn, the first one first in odd rounds
#           (default 4)
revision="${1:-main}"
# Sourced with no arguments, the preamble would see ours and take them for packages.
set --
source "$(dirname "$0")/preamble.sh"
file="$(bench_file "${2:-$repo/build-bench/bench-data/gcide150.txt}")"
rounds="${ROUNDS:-4}"

other="$repo/build-bench/compare-$(git -C "$repo" rev-parse --short "$revision")"
rm -rf "$other/source"
mkdir -p "$other/source"
git -C "$repo" archive "$revision" | tar -x -C "$other/source"
# The other revision with the core alone (it may predate the presets); this tree in build-bench
# as the preset has it, which the other benchmark scripts build there too.
cmake -S "$other/source" -B "$other/build" -DCMAKE_BUILD_TYPE=Release -DLUMARO_BENCH=ON \
    -DLUMARO_WITH_WINDOW=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$other/build" --parallel "$(nproc)" --target DictionaryBench >/dev/null
(cd "$repo" && cmake --preset bench >/dev/null &&
    cmake --build --preset bench --parallel "$(nproc)" --target DictionaryBench >/dev/null)

cat "$file" >/dev/null  # every figure below is on the cached file

# Median load time in milliseconds, of five repetitions.
load_ms() {
    LUMARO_BENCH_FILE="$file" "$1/bench/dictionary/DictionaryBench" --benchmark_filter='^Load$' \
        --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_format=json 2>/dev/null |
        python3 -c 'import json, sys
runs = json.load(sys.stdin)["benchmarks"]
print("%.2f" % next(r["real_time"] for r in runs if r.get("aggregate_name") == "median"))'
}

printf '%-6s %8s %12s %7s %12s %7s %7s\n' round "wc -l" "$revision" ratio "this tree" ratio change
for ((round = 1; round <= rounds; round++)); do
    before_wc=$(median_ms 15 wc -l "$file")
    if ((round % 2)); then
        old=$(load_ms "$other/build")
        new=$(load_ms "$repo/build-bench")
    else
        new=$(load_ms "$repo/build-bench")
        old=$(load_ms "$other/build")
    fi
    after_wc=$(median_ms 15 wc -l "$file")
    python3 -c "
wc = ($before_wc + $after_wc) / 2
print('%-6d %8.2f %12.2f %7.2f %12.2f %7.2f %+7.2f' % ($round, wc, $old, $old / wc, $new, $new / wc, ($new - $old) / wc))"
done
echo "times in ms; ratio: load time / wc -l time; change: the difference of the two ratios"
