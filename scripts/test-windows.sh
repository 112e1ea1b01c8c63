#!/usr/bin/env bash
# Cross-builds the whole viewer and every test for Windows with MinGW-w64, against a Qt built for
# it (scripts/build-qt-windows.sh, cached after the first run), runs the tests under Wine, in a
# Wine prefix of their own that is removed afterwards, and leaves the package
# build-windows/Lumaro-<version>-win64.zip. Installs the cross tools where missing; skips,
# successfully, only when they cannot be installed.
set -euo pipefail
cd "$(dirname "$0")/.."
# The cross compiler, Wine and what the tests use; the host Qt and the tools that build Qt for
# Windows from Debian's source.
packages=(cmake make googletest g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64
          python3 xvfb unzip fonts-liberation2 nsis locales
          qt6-base-dev qt6-base-dev-tools ninja-build dpkg-dev xz-utils perl)
if ! scripts/install-missing.sh "${packages[@]}"; then
    echo "Windows tests skipped: could not install ${packages[*]}"
    exit 0
fi
qt=$(scripts/build-qt-windows.sh)

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/lumaro-wine.XXXXXX")
export WINEPREFIX
server=/usr/lib/wine/wineserver
[ -x "$server" ] || server=$(command -v wineserver)
trap '"$server" -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT

werror=OFF
[ "${CI:-}" = true ] && werror=ON
# The windows preset configures with the toolchain file of that Qt, which loads ours.
export LUMARO_QT_WINDOWS=$qt
toolchain=$qt/lib/cmake/Qt6/qt.toolchain.cmake
# A folder configured for another toolchain (another Qt, or the core alone) starts afresh.
if [ -f build-windows/CMakeCache.txt ] &&
    ! grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$toolchain" build-windows/CMakeCache.txt; then
    rm -rf build-windows
fi
cmake --preset windows -DLUMARO_WERROR=$werror
cmake --build --preset windows --parallel "$(nproc)"
# A program started under Wine while many others start can, rarely, end at once without
# running (seen once in many runs, no output, and passing alone): a failing test runs once more,
# and fails only if it fails twice.
ctest --preset windows --parallel "$(nproc)" --repeat until-pass:2
(cd build-windows && cpack -G "ZIP;NSIS")
