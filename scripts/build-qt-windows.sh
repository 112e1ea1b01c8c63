#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (x86_64-w64-mingw32) from Debian's own qt6-base source, the
# same Qt as the Linux build (the version of the host's qt6-base-dev, 6.4 on Debian 12 and 6.8 on
# Debian 13), and prints the prefix it is installed in.
#   qt=$(scripts/build-qt-windows.sh)
# The prefix is a cache outside the checkout whose name carries the Qt version and a hash of
# the recipe, this script and the project's toolchain file (cmake/mingw-w64.cmake) that Qt is
# built with: reused when present, built anew when the recipe changes. A build goes to a
# temporary folder beside the cache and is renamed into place when complete, under a lock, so
# runs at the same time never see half a Qt and build it only once.
# Only what the viewer and its tests load: Core, Gui, Widgets, Test, the windows and offscreen
# platform plugins and the Windows style.
set -euo pipefail
cd "$(dirname "$0")/.."
toolchain=$PWD/cmake/mingw-w64.cmake
notices=$PWD/scripts/qt-third-party-notices.py
recipe=$(cat scripts/build-qt-windows.sh "$toolchain" "$notices" | sha256sum | cut -c1-12)

# Host Qt of the same version: its moc, rcc and uic serve the cross build.
scripts/install-missing.sh apt dpkg-dev xz-utils perl python3 cmake ninja-build \
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 qt6-base-dev qt6-base-dev-tools >&2
# The source of the host's Qt, whose tools the build uses: that exact version.
source_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
version=${source_version#*:}
version=${version%%[+~-]*}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/lumaro
prefix=$cache/qt-$version-mingw-$recipe

done_marker=$prefix/lib/cmake/Qt6/qt.toolchain.cmake
if [ -f "$done_marker" ]; then echo "$prefix"; exit 0; fi

mkdir -p "$cache"
exec 8>"$cache/qt-$version-mingw.lock"
flock 8
if [ -f "$done_marker" ]; then echo "$prefix"; exit 0; fi  # built while we waited
rm -rf "$cache"/.qt-"$version"-mingw-*  # what a build that was stopped left

work=$(mktemp -d "$cache/.qt-$version-mingw-$recipe.XXXXXX")
trap 'rm -rf "$work"' EXIT
log=$work/build.log
fail() {
    tail -n 60 "$log" >&2 || true
    echo "build-qt-windows.sh: $1 failed; the whole log was $log (removed)" >&2
    exit 1
}
started=$(date +%s)

# The source through a private apt setup that reads the machine's own sources, apt.conf and
# proxy settings but keeps its own lists: the machine's sources and lists stay untouched. Its
# source entries are those of the machine's package entries (a mirror, a proxy's address, their
# keys), the machine's own deb-src entries among them.
apt=$work/apt
mkdir -p "$apt/sources" "$apt/lists/partial" "$apt/cache/archives/partial"
eval "$(apt-config shell sourcelist Dir::Etc::sourcelist/f sourceparts Dir::Etc::sourceparts/d)"
# Each entry again as a source entry: apt itself then reads their options, keys and Enabled.
for list in "$sourcelist" "$sourceparts"*.list; do
    if [ -f "$list" ]; then
        sed -n 's/^[[:space:]]*deb\(-src\)\{0,1\}[[:space:]]/deb-src /p' "$list"
    fi
done >"$apt/sources/machine.list"
for stanzas in "$sourceparts"*.sources; do
    if [ -f "$stanzas" ]; then
        sed 's/^Types:.*/Types: deb-src/I' "$stanzas"
        echo
    fi
done >"$apt/sources/machine.sources"
grep -qi '^Types:' "$apt/sources/machine.sources" || rm "$apt/sources/machine.sources"
[ -s "$apt/sources/machine.list" ] || rm "$apt/sources/machine.list"
if [ -z "$(ls -A "$apt/sources")" ]; then
    echo "build-qt-windows.sh: no deb or deb-src entry in the machine's apt sources" \
         "($sourcelist, ${sourceparts}*.list, ${sourceparts}*.sources) to take Qt's source from" >&2
    exit 1
fi
apt_options=(-o Dir::Etc::sourcelist=/dev/null -o "Dir::Etc::sourceparts=$apt/sources"
             -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
             -o Dir::Etc::preferencesparts=/dev/null)
echo "build-qt-windows.sh: fetching qt6-base $source_version source" >&2
# A source that cannot be read (one of another vendor's with no deb-src, say) is only noted in
# the log: what counts is whether Qt's source is found.
apt-get "${apt_options[@]}" -qq update >"$log" 2>&1 || true
if ! (cd "$work" && apt-get "${apt_options[@]}" source --download-only "qt6-base=$source_version") \
    >>"$log" 2>&1; then
    cat "$log" >&2
    echo "build-qt-windows.sh: the source of qt6-base $source_version is not found through" \
         "the machine's apt sources ($sourcelist, $sourceparts), read as deb-src" >&2
    exit 1
fi
(cd "$work" && dpkg-source --no-check -x "qt6-base_${source_version#*:}.dsc" source) \
    >>"$log" 2>&1 || fail "dpkg-source"

# Tablet events off: Debian's source lacks the wintab header. DirectWrite 3 off, as before: the
# font database is GDI's on every Qt here. Direct2D stays on, as Qt 6.8's Windows font database needs it to
# compile; Direct2D 1.1 off, which only the Direct2D platform plugin needs, built for nothing. The
# bundled FreeType is what the offscreen platform plugin draws text with.
echo "build-qt-windows.sh: configuring Qt $version for MinGW-w64" >&2
mkdir "$work/build"
(cd "$work/build" && "$work/source/configure" -prefix "$prefix" \
    -release -shared -qt-host-path /usr -nomake examples -nomake tests \
    -no-opengl -no-dbus -no-feature-sql -no-feature-network -no-feature-xml \
    -no-feature-concurrent -no-feature-printsupport -no-feature-imageformatplugin \
    -qt-zlib -qt-libpng -no-libjpeg -no-gif -no-ico -qt-freetype -qt-harfbuzz -qt-pcre \
    -no-icu -no-zstd -no-pkg-config -no-feature-tabletevent -no-feature-direct2d1_1 \
    -no-feature-directwrite3 -no-feature-vulkan \
    -- -G Ninja "-DCMAKE_TOOLCHAIN_FILE=$toolchain" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake) >>"$log" 2>&1 || fail "configure"
configured=$(date +%s)

echo "build-qt-windows.sh: building Qt (a few minutes)" >&2
cmake --build "$work/build" --parallel "${LUMARO_JOBS:-$(nproc)}" >>"$log" 2>&1 || fail "build"
DESTDIR=$work/stage cmake --install "$work/build" >>"$log" 2>&1 || fail "install"
built=$(date +%s)

# The notices of the code of others that the shipped DLLs hold, for the Windows package, from
# Qt's own records of it (scripts/qt-third-party-notices.py), and the Debian version of the
# source, which the package names.
mkdir -p "$work/stage$prefix/licenses"
python3 "$notices" "$work/source" "$work/build" "$work/stage$prefix" \
    >"$work/stage$prefix/licenses/Qt-third-party.txt" 2>>"$log" ||
    fail "the notices of Qt's third-party code"
echo "$source_version" >"$work/stage$prefix/licenses/qt6-base-version.txt"

mv "$work/stage$prefix" "$prefix"
echo "build-qt-windows.sh: Qt $version for MinGW-w64 in $prefix" \
     "(fetch and configure $((configured - started)) s, build $((built - configured)) s)" >&2
echo "$prefix"
