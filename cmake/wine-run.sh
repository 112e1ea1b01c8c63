#!/usr/bin/env bash
# Runs a Windows program under Wine's 64-bit loader, quietly and in a prefix of our own
# (never ~/.wine): $WINEPREFIX when set, else one per user under the temporary directory.
set -euo pipefail
loader=""
for candidate in /usr/lib/wine/wine64 "$(command -v wine64 || true)" "$(command -v wine || true)"; do
    if [ -n "$candidate" ] && [ -x "$candidate" ]; then loader=$candidate; break; fi
done
if [ -z "$loader" ]; then
    echo "wine-run.sh: Wine's 64-bit loader not found (Debian package wine64)" >&2
    exit 127
fi
server=$(dirname "$loader")/wineserver
[ -x "$server" ] || server=$(command -v wineserver || true)
export WINEPREFIX=${WINEPREFIX:-${TMPDIR:-/tmp}/lumaro-wineprefix-$(id -u)}
export WINEDEBUG=-all
# Wine names Unix files in the character set of the locale (LC_CTYPE); in the C or POSIX locale,
# a minimal system's or a container's, that is ASCII, and a Windows file name with any other
# letter cannot be made. There Wine runs in C.UTF-8, the C locale in UTF-8, which every Debian
# system has; a locale of the user's choosing is left as it is. The variable that decides
# LC_CTYPE is the first of these that is set, LANG when none is.
for variable in LC_ALL LC_CTYPE LANG; do
    [ -n "${!variable:-}" ] && break
done
case ${!variable:-} in
    "" | C | POSIX) export "$variable=C.UTF-8" ;;
esac
# The compiler's runtime DLLs (libstdc++, libgcc, winpthread), after what the caller put on the
# path (Qt's DLLs, say), as drive Z: paths.
runtime=()
for dll in libstdc++-6.dll libwinpthread-1.dll; do
    found=$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll" 2>/dev/null || true)
    if [ -f "$found" ]; then runtime+=("Z:$(dirname "$(realpath "$found")" | tr / '\\')"); fi
done
WINEPATH=$(IFS=';'; echo "${WINEPATH:+$WINEPATH;}${runtime[*]}")
export WINEPATH
# No Mono or Gecko: the programs need neither, and setup would look for them. No debugger
# either: a program that crashes ends at once, with an error status, rather than waiting in it.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winedbg.exe="

# Wine's background processes (its server, services, device drivers) keep the standard
# streams of the program that started them; started by a test, they would hold ctest's
# pipes open until they exit. So whoever finds no server starts one, with Wine's services,
# away from our streams (and from the lock), and creates the prefix on first use; the others
# wait for that.
mkdir -p "$WINEPREFIX"
exec 9>"$WINEPREFIX/.lumaro-lock"
flock 9
if "$server" -p30 </dev/null >/dev/null 2>&1 9>&-; then  # fails when a server already runs
    boot=()
    [ -f "$WINEPREFIX/.lumaro-ready" ] || boot=(--init)
    # A failed boot is reported, not fatal: the program's own run tells whether Wine works.
    if "$loader" wineboot "${boot[@]}" </dev/null >/dev/null 2>&1 9>&-; then
        touch "$WINEPREFIX/.lumaro-ready"
    else
        echo "wine-run.sh: wineboot ${boot[*]} exited with status $?" >&2
    fi
fi
exec 9>&-
exec "$loader" "$@"
