# What the Windows package's tests share, sourced by each with its arguments
# <cpack> <build dir> <probe plugin> in $cpack, $build and $probe: $wine, the path of
# cmake/wine-run.sh; a work folder $work, removed at the end with the display and Wine's
# processes; fail(); skip_without, which ends the test as skipped where a tool is missing;
# make_packages, which has cpack make packages into $work/cpack; and start_wine_session, which
# starts a virtual X display and a Wine prefix of the test's own on it (Wine's desktop keeps the
# display of the program that first made a window in the prefix).
wine=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/../../../cmake/wine-run.sh
work=$(mktemp -d)
xvfb="" own_prefix=""
cleanup() {
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    if [ -n "$own_prefix" ]; then /usr/lib/wine/wineserver -k 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

skip_without() {
    local tool
    for tool; do command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }; done
}

# make_packages GENERATORS, such as "ZIP;NSIS".
make_packages() {
    "$cpack" -G "$1" --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" ||
        { cat "$work/cpack.log"; fail "cpack -G $1"; }
}

start_wine_session() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    xvfb=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || fail "Xvfb did not start"
    DISPLAY=:$(cat "$work/display")
    export DISPLAY
    export WINEPREFIX=$work/wineprefix
    own_prefix=yes
    "$wine" cmd /c exit 0 >/dev/null 2>&1 || true
}
