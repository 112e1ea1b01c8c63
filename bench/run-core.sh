#!/usr/bin/env bash
# Benchmarks the dictionary core on the GCIDE dictionary and prints its figures as ratios
# against memchr, the plain fold-and-find scan, ripgrep and wc, all measured in this one run.
#
#   bench/run-core.sh [BENCHMARK_ARGUMENTS...]
#
# LUMARO_BENCH_FILE  the dictionary (default build-bench/bench-data/gcide150.txt, made by
#                    scripts/make-gcide.sh when missing)
# REPETITIONS        benchmark repetitions, of which the median counts (default 3)
# RUNS               runs of each external command, of which the median counts (default 15)
source "$(dirname "$0")/preamble.sh" ripgrep
build="$repo/build-bench"
file="$(bench_file "${LUMARO_BENCH_FILE:-$build/bench-data/gcide150.txt}")"
repetitions="${REPETITIONS:-3}"
runs="${RUNS:-15}"
texts=(e the quartz vorpal)  # as DictionaryBench.cpp searches them

# The preset configures the window's benchmark too, which needs Qt; only the core's is built.
(cd "$repo" && cmake --preset bench >/dev/null && \
    cmake --build --preset bench --parallel "$(nproc)" --target DictionaryBench)

cat "$file" >/dev/null  # every figure below is on the cached file
# Exit status 1 counts as success: it is how rg says that it found nothing.
rg_count() { rg -c -i -F "$@" || [ $? -eq 1 ]; }

external="$build/bench-core-external.txt"
: >"$external"
for text in "${texts[@]}"; do
    echo "rg/$text $(median_ms "$runs" rg_count "$text" "$file")" >>"$external"
done
echo "wc $(median_ms "$runs" wc -l "$file")" >>"$external"

json="$build/bench-core.json"
status=0
LUMARO_BENCH_FILE="$file" "$build/bench/dictionary/DictionaryBench" \
    --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
    --benchmark_out="$json" --benchmark_out_format=json "$@" || status=$?

python3 - "$json" "$external" <<'EOF'
import json
import sys

report = json.load(open(sys.argv[1]))
runs = report["benchmarks"]
median = {r["run_name"]: r for r in runs if r.get("aggregate_name", "median") == "median"}
external = dict((name, float(ms)) for name, ms in (line.split() for line in open(sys.argv[2])))
texts = ["e", "the", "quartz", "vorpal"]
kinds = {"e": "1-letter", "the": "3-letter common", "quartz": "6-letter rare", "vorpal": "absent"}


def ms(name):
    run = median.get(name)
    if run is None or run.get("error_occurred"):
        return None
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[run["time_unit"]]
    return run["real_time"] * scale


rows = []


def compare(what, value, reference_name, reference, target, faster_is_smaller=True):
    if value is None or reference is None:
        rows.append((what, "-", reference_name, "-", "-", target, "n/a"))
        return
    ratio = value / reference if faster_is_smaller else reference / value
    ok = None
    if target:
        limit = float(target.split()[-1].rstrip("x"))
        ok = ratio <= limit if target.startswith("<=") else ratio >= limit
    mark = "" if ok is None else "ok" if ok else "MISSED"
    rows.append((what, f"{value:.2f}", reference_name, f"{reference:.2f}", f"{ratio:.2f}", target, mark))


memchr_file, memchr_keys = ms("Memchr/File"), ms("Memchr/Keys")
for text in texts:
    value = ms(f"FilterByValue/{text}")
    compare(f"FilterByValue {text!r} ({kinds[text]})", value, "memchr file", memchr_file, "<= 2x")
    compare(f"FilterByValue {text!r} ({kinds[text]})", value, "rg -c -i -F", external.get(f"rg/{text}"), "<= 0.5x")
for text in texts:
    target = {"e": "<= 15x", "quartz": "<= 3x", "vorpal": "<= 3x"}.get(text, "")
    compare(f"FilterByKey {text!r} ({kinds[text]})", ms(f"FilterByKey/{text}"), "memchr keys", memchr_keys, target)
for field in ["Key", "Value"]:
    for text in texts:
        compare(f"FilterBy{field} {text!r} speed-up", ms(f"FilterBy{field}/{text}"),
                "plain scan", ms(f"PlainScan{field}/{text}"), ">= 8x", faster_is_smaller=False)
compare("Load", ms("Load"), "wc -l", external.get("wc"), "<= 3x")
# The UTF-8 check alone, the text read from memory. The load checks each piece while it is in
# the cache, so it adds less than this; bench/compare-load.sh measures what it adds.
compare("UTF-8 check alone", ms("Utf8Check/Fastest"), "wc -l", external.get("wc"), "")
compare("UTF-8 check alone, portable build", ms("Utf8Check/Portable"), "wc -l", external.get("wc"), "")

memory = next((run for name, run in median.items() if name.startswith("Memory")), None)
if memory:
    mib = 1 << 20
    for counter, label in [("resident", "Resident after load"), ("peak", "Peak during load")]:
        rows.append((f"{label} (MiB)", f"{memory[counter] / mib:.1f}", "1.1 file + 32/entry",
                     f"{memory['budget'] / mib:.1f}", f"{memory[counter] / memory['budget']:.2f}",
                     "<= 1x" if counter == "resident" else "", "" if counter == "peak" else
                     "ok" if memory[counter] <= memory["budget"] else "MISSED"))

header = ("measure", "ms / MiB", "reference", "ref", "ratio", "target", "")
widths = [max(len(str(row[i])) for row in rows + [header]) for i in range(len(header))]
print()
for row in [header] + rows:
    print("  ".join(str(cell).ljust(width) for cell, width in zip(row, widths)).rstrip())
print("\nratio: time / reference time, except speed-up: plain scan time / fast time")
print(f"scan kernels: {report['context'].get('scan kernels', '?')}")
EOF
exit $status
