# Wall times of commands, for the benchmark scripts, which source it with LC_ALL=C exported
# (EPOCHREALTIME with a decimal point).

# Median of numbers, one a line, with three decimals.
median() { sort -n | awk '{t[NR] = $1} END {printf "%.3f", t[int((NR + 1) / 2)]}'; }

# Median wall time of a command in milliseconds, over RUNS runs after one warm-up.
#   median_ms RUNS COMMAND...
median_ms() {
    local runs=$1 start end i
    shift
    "$@" >/dev/null
    for ((i = 0; i < runs; i++)); do
        start=$EPOCHREALTIME
        "$@" >/dev/null
        end=$EPOCHREALTIME
        echo "$((${end/./} - ${start/./}))"
    done | median | awk '{printf "%.3f", $1 / 1000}'
}
