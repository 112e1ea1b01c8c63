#!/usr/bin/env bash
# The dictionary core under the sanitizers: its tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer, then with ThreadSanitizer (among them a load and a search of a
# dictionary large enough to take every core), then the libFuzzer targets on the loader and the
# search, each for a bounded time (FUZZ_SECONDS, default 60), checking every build of the scans
# this processor can run on each input. Each build checks the core's preconditions
# (LUMARO_ASSERTS). Build directories under build-check-core/ (the presets sanitize, tsan and
# fuzz in CMakePresets.json).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs="$(nproc)"
build=build-check-core

cmake --preset sanitize
cmake --build --preset sanitize --parallel "$jobs"
ctest --preset sanitize --parallel "$jobs"

cmake --preset tsan
cmake --build --preset tsan --parallel "$jobs"
ctest --preset tsan --parallel "$jobs"

# The library is instrumented for coverage too, so that the fuzzer sees inside the scans.
# DictionaryFuzz loads and searches as the program does; PartsFuzz forces threads, parts and the
# survey's runs on small inputs, so that the seams a large dictionary has are fuzzed too.
cmake --preset fuzz
cmake --build --preset fuzz --parallel "$jobs" --target DictionaryFuzz PartsFuzz
# Seeds: the leading bytes each target reads (a search text length; for PartsFuzz threads and
# runs before it), a text, and the sample dictionaries.
for target in DictionaryFuzz PartsFuzz; do
    corpus="$build/fuzz/corpus/$target"
    mkdir -p "$corpus"
    prefix='\003'
    [ "$target" = PartsFuzz ] && prefix='\007\000\003'
    for dictionary in data/*.TXT; do
        [ -f "$dictionary" ] && { printf "${prefix}ab:"; head -c 4000 "$dictionary"; } \
            >"$corpus/seed-$(basename "$dictionary")"
    done
    # PartsFuzz takes inputs of full length from the start: parts begin at blocks of 4096 bytes.
    lengths=()
    [ "$target" = PartsFuzz ] && lengths=(-len_control=0)
    "$build/fuzz/fuzz/$target" -max_total_time="${FUZZ_SECONDS:-60}" -max_len=20000 "${lengths[@]}" \
        -print_final_stats=1 "$corpus"
done
