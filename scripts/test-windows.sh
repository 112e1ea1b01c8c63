#!/usr/bin/env bash
# Cross-builds the core and its tests for Windows with MinGW-w64 and runs them under Wine,
# in a Wine prefix of their own that is removed afterwards. Installs the cross tools where
# missing; skips, successfully, only when they cannot be installed.
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(cmake make googletest g++-mingw-w64-x86-64-posix wine64)
if ! scripts/install-missing.sh "${packages[@]}"; then
    echo "Windows tests skipped: could not install ${packages[*]}"
    exit 0
fi

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/lumaro-wine.XXXXXX")
export WINEPREFIX
server=/usr/lib/wine/wineserver
[ -x "$server" ] || server=$(command -v wineserver)
trap '"$server" -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT

werror=OFF
[ "${CI:-}" = true ] && werror=ON
cmake --preset windows -DLUMARO_WERROR=$werror
cmake --build --preset windows --parallel "$(nproc)"
ctest --preset windows --parallel "$(nproc)"
