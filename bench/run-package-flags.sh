#!/usr/bin/env bash
# The core built with the Debian package's compiler flags (debian/rules through dpkg-buildflags)
# against the Release build, in one run: the value and key searches and the load of the GCIDE
# dictionary, each build's benchmark taking turns with the other's, and the ratios of their
# medians (package / Release: above 1 is slower).
#
#   bench/run-package-flags.sh
#
# LUMARO_BENCH_FILE  the dictionary (default build-bench/bench-data/gcide150.txt, made by
#                    scripts/make-gcide.sh when missing)
# ROUNDS             rounds of both builds (default 5)
source "$(dirname "$0")/preamble.sh" dpkg-dev debhelper
file="$(bench_file "${LUMARO_BENCH_FILE:-$repo/build-bench/bench-data/gcide150.txt}")"
rounds="${ROUNDS:-5}"
out="$repo/build-bench-package"
mkdir -p "$out"

# The flags dpkg-buildflags gives the package's build, with the options debian/rules sets.
flag() {
    make -s -C "$repo" -f debian/rules -f <(printf 'lumaro-flag:\n\t@dpkg-buildflags --get %s\n' "$1") \
        lumaro-flag
}
package_flags="$(flag CPPFLAGS) $(flag CXXFLAGS)"
echo "package: $package_flags"
configure() {  # configure FOLDER CMAKE_ARGUMENTS...
    cmake -S "$repo" -B "$1" -DLUMARO_BENCH=ON -DBUILD_TESTING=OFF -DLUMARO_WITH_WINDOW=OFF \
        "${@:2}" >/dev/null
    cmake --build "$1" --parallel "$(nproc)" --target DictionaryBench >/dev/null
}
configure "$out/package" -DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=$package_flags" \
    "-DCMAKE_EXE_LINKER_FLAGS=$(flag LDFLAGS)"
configure "$out/release" -DCMAKE_BUILD_TYPE=Release
echo "release: $(sed -n 's/^CMAKE_CXX_FLAGS_RELEASE:STRING=//p' "$out/release/CMakeCache.txt")"

cat "$file" >/dev/null
for round in $(seq "$rounds"); do
    builds=(package release)
    [ $((round % 2)) -eq 0 ] && builds=(release package)
    for build in "${builds[@]}"; do
        LUMARO_BENCH_FILE="$file" "$out/$build/bench/dictionary/DictionaryBench" \
            --benchmark_filter='^(FilterByValue|FilterByKey|Load)' \
            --benchmark_out="$out/$build-$round.json" --benchmark_out_format=json >/dev/null 2>&1
    done
done

python3 - "$out" "$rounds" <<'EOF'
import json
import statistics
import sys

out, rounds = sys.argv[1], int(sys.argv[2])


def medians(build):
    times = {}
    for round in range(1, rounds + 1):
        for run in json.load(open(f"{out}/{build}-{round}.json"))["benchmarks"]:
            times.setdefault(run["name"], []).append(run["real_time"])
    return {name: statistics.median(values) for name, values in times.items()}


package, release = medians("package"), medians("release")
print(f"\n{'benchmark':<28}{'package':>12}{'release':>12}{'ratio':>8}")
for name in release:
    print(f"{name:<28}{package[name]:>12.3f}{release[name]:>12.3f}{package[name] / release[name]:>8.2f}")
print("\ntimes: medians of the rounds, in the benchmark's own unit")
EOF
