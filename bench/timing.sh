# Wall times of commands, for the benchmark scripts, which source it with LC_ALL=C exported
# (EPOCHREALTIME with a decimal point).

# Median of numbers, one a line, with three decimals.
median() { sort -n | awk '{t[NR] = $1} END {printf "%.3f", t[int((NR + 1) / 2)]}'; }

# Wall time of one run of a command in milliseconds.
#   wall_ms COMMAND...
wall_ms() {
    local start end
    start=$EPOCHREALTIME
    "$@" >/dev/null
    end=$EPOCHREALTIME
    awk -v us="$((${end/./} - ${start/./}))" 'BEGIN {printf "%.3f", us / 1000}'
}

# Median wall time of a command in milliseconds, over RUNS runs after one warm-up.
#   median_ms RUNS COMMAND...
median_ms() {
    local runs=$1 i
    shift
    "$@" >/dev/null
    for ((i = 0; i < runs; i++)); do
        wall_ms "$@"
        echo
    done | median
}
