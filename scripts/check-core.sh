#!/usr/bin/env bash
# The dictionary core under the sanitizers: its tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer, then with ThreadSanitizer (among them a load and a search of a
# dictionary large enough to take every core), then the libFuzzer target on the loader and the
# search for a bounded time (FUZZ_SECONDS, default 60); it checks every build of the scans this
# processor can run on each input. Each build checks the core's preconditions (LUMARO_ASSERTS).
# Build directories under build-check-core/ (the presets sanitize, tsan and fuzz in
# CMakePresets.json).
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
cmake --preset fuzz
cmake --build --preset fuzz --parallel "$jobs" --target DictionaryFuzz
corpus="$build/fuzz/corpus"
mkdir -p "$corpus"
# Seeds: a search text length byte, a text, and the sample dictionaries.
for dictionary in data/*.TXT; do
    [ -f "$dictionary" ] && { printf '\003ab:'; head -c 4000 "$dictionary"; } >"$corpus/seed-$(basename "$dictionary")"
done
"$build/fuzz/fuzz/DictionaryFuzz" -max_total_time="${FUZZ_SECONDS:-60}" -max_len=20000 \
    -print_final_stats=1 "$corpus"
