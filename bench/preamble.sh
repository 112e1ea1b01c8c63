# What the benchmark scripts share, sourced first: strict mode; LC_ALL=C, so that EPOCHREALTIME
# has a decimal point; $repo, the tree's top; the packages the benchmarks build with, those the
# script names besides, and python3; the timing helpers (timing.sh) and bench_file.
#
#   source "$(dirname "$0")/preamble.sh" [PACKAGE...]
set -euo pipefail
export LC_ALL=C
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$repo/scripts/install-missing.sh" cmake g++ make libbenchmark-dev qt6-base-dev "$@"
command -v python3 >/dev/null || "$repo/scripts/install-missing.sh" python3
source "$repo/bench/timing.sh"

# The absolute path of the dictionary FILE, made by scripts/make-gcide.sh (with its further
# arguments) when missing.
#   bench_file FILE [TARGET_BYTES [VARY_KEYS]]
bench_file() {
    local file=$1
    shift
    [ -f "$file" ] || "$repo/scripts/make-gcide.sh" "$file" "$@" >&2
    echo "$(cd "$(dirname "$file")" && pwd)/$(basename "$file")"
}
