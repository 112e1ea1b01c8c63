#!/usr/bin/env bash
# Builds the Debian package from debian/ with dpkg-buildpackage, as Debian builds it, and
# checks it as a distribution would:
# - lintian --pedantic finds no error and no warning; the AppStream metadata, the desktop
#   entry and the manual page pass their validators; the program is hardened and has a
#   debug-symbol package; the dictionaries are conffiles in /etc/lumaro, linked from beside
#   the program;
# - two builds from two copies of the tree in different folders are byte for byte the same;
# - installed with dpkg into an empty throwaway root, the program starts and shows both
#   dictionaries and `man lumaro` finds its page; a dictionary the administrator edited
#   survives an upgrade to a newer version, and the program lists its entries; removing
#   keeps the conffiles, purging leaves nothing behind;
# - the package's autopkgtest passes on this machine, where it may install the package.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# What the README has a user run before dpkg-buildpackage, which finds its build dependencies met.
scripts/install-build-deps.sh
# The probe that reads the installed program's window is built with the tests; configure the
# folder only where they have not.
[ -f build/CMakeCache.txt ] || cmake --preset default
cmake --build --preset default --parallel "$(nproc)" --target InstallProbe

fail() { echo "check-package: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# What a clean clone holds, with the changes not committed yet: the files git tracks or would
# track, without build folders. Extracted with the time of extraction, as a clone has it.
copy_tree() {
    mkdir -p "$1"
    git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
        tar --null --files-from=- -cf - | tar -xmf - -C "$1"
}
# dpkg-buildpackage leaves the packages beside the tree; its log goes there too.
build_package() {
    (cd "$1" && DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc -b \
        >../build.log 2>&1) || { tail -n 40 "$1/../build.log"; fail "dpkg-buildpackage failed in $1"; }
}

# Three builds side by side: two of this tree in folders of different names and depths, and
# one of a newer version (a changelog entry more) to upgrade to.
copy_tree "$work/first/lumaro"
sleep 1  # the second copy's files are a second younger
copy_tree "$work/second/elsewhere/lumaro-copy"
copy_tree "$work/newer/lumaro"
changelog=$work/newer/lumaro/debian/changelog
version=$(dpkg-parsechangelog -l debian/changelog -SVersion)
newer=$(awk -F. '{ print $1 "." $2 "." $3 + 1 }' <<<"$version")
released=$(dpkg-parsechangelog -l debian/changelog -STimestamp)
{
    printf 'lumaro (%s) unstable; urgency=medium\n\n  * A newer version to upgrade to.\n\n' "$newer"
    printf ' -- Lumaro Team <team@lumaro.invalid>  %s\n\n' "$(LC_ALL=C date -uR -d "@$((released + 86400))")"
    cat debian/changelog
} >"$changelog.new"
mv "$changelog.new" "$changelog"
echo "check-package: dpkg-buildpackage -us -uc -b of $version (twice) and of $newer"
pids=()
for tree in "$work/first/lumaro" "$work/second/elsewhere/lumaro-copy" "$work/newer/lumaro"; do
    build_package "$tree" &
    pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || fail "a package build failed"; done

deb=$work/first/lumaro_${version}_amd64.deb
dbgsym=$work/first/lumaro-dbgsym_${version}_amd64.deb
[ -f "$deb" ] && [ -f "$dbgsym" ] || fail "the build made no $deb and $dbgsym"

echo "check-package: lintian --pedantic"
# Judged from its report: lintian 2.116 fails on an overridden error it is asked to show.
lintian --pedantic --info --show-overrides --fail-on none \
    "$work/first/lumaro_${version}_amd64.changes" 2>&1 | grep -v '^running with root privileges' |
    tee "$work/lintian.log"
! grep -q '^[EW]: ' "$work/lintian.log" || fail "lintian reports errors or warnings"

echo "check-package: the same bytes from two folders"
for package in "$deb" "$dbgsym"; do
    name=$(basename "$package")
    cmp "$package" "$work/second/elsewhere/$name" ||
        fail "$name differs between the two builds (diffoscope shows where)"
    sha256sum "$package" "$work/second/elsewhere/$name"
done

contents=$(dpkg-deb --contents "$deb" | awk '{ print $6, $7, $8 }' | sed 's/ *$//')
id=invalid.lumaro.lumaro
for entry in "./usr/bin/lumaro -> ../lib/lumaro/Lumaro" ./usr/lib/lumaro/Lumaro \
             "./usr/lib/lumaro/LUMARO1.TXT -> ../../../etc/lumaro/LUMARO1.TXT" \
             "./usr/lib/lumaro/LUMARO2.TXT -> ../../../etc/lumaro/LUMARO2.TXT" \
             ./etc/lumaro/LUMARO1.TXT ./etc/lumaro/LUMARO2.TXT \
             ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
             ./usr/share/icons/hicolor/scalable/apps/lumaro.svg \
             ./usr/share/icons/hicolor/48x48/apps/lumaro.png \
             ./usr/share/man/man1/lumaro.1.gz \
             ./usr/share/doc/lumaro/copyright ./usr/share/doc/lumaro/changelog.gz; do
    grep -qxF "$entry" <<<"$contents" || fail "$deb lacks $entry"
done
conffiles=$(dpkg-deb --info "$deb" conffiles)
[ "$conffiles" = $'/etc/lumaro/LUMARO1.TXT\n/etc/lumaro/LUMARO2.TXT' ] ||
    fail "the conffiles are not the two dictionaries: $conffiles"
# The packages of Qt's libraries are named after this release's ABI (libqt6core6 on Debian 12,
# libqt6core6t64 on 13): those that hold the libraries here.
depends=$(dpkg-deb --field "$deb" Depends)
qt_packages=$(for library in Core Gui Widgets; do
                  dpkg-query -S "libQt6$library.so.6" | sed -n 's/^\([^:,]*\):.*/\1/p' | head -n 1
              done)
for package in $qt_packages qt6-qpa-plugins; do
    grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "$deb does not depend on $package"
done

# Debian's flags: PIE, the stack protector, RELRO and BIND_NOW. Fortify Source is on, but is not
# required to read "yes": a checked call needs a buffer size the compiler knows, and the
# program's buffers (read, memcpy, memmove, memset, readlink) are sized at run time, so only
# calls elsewhere (the core's assertion message) may be checked ones. Control flow integrity
# reads "yes" only where every object linked carries the CET note, which Debian 12's flags do not
# ask for and the C library's start files lack. Debian 13's hardening-check adds Branch
# Protection, the BTI and PAC of AArch64, which no amd64 program has: skipped where it is known.
dpkg-deb --extract "$deb" "$work/unpacked"
program=$work/unpacked/usr/lib/lumaro/Lumaro
skip=(--nofortify --nocfprotection)
if grep -q -- nobranchprotection "$(command -v hardening-check)"; then
    skip+=(--nobranchprotection)
fi
hardening-check "${skip[@]}" "$program" || fail "the program lacks a hardening feature"
build_id=$(readelf --notes "$program" | sed -n 's/^ *Build ID: //p')
debug_file=./usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug
grep -qF " $debug_file" <<<"$(dpkg-deb --contents "$dbgsym")" || fail "$dbgsym lacks $debug_file"
file "$program" | grep -q ', stripped' || fail "$program is not stripped"
echo "check-package: $(basename "$dbgsym") holds $debug_file"

# An empty root with a dpkg database of its own: the package is installed there alone, and
# the program runs with this machine's libraries, which are what it depends on.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# --path-include: the whole package, also where this machine's dpkg leaves out man pages or docs.
in_root() { dpkg --root="$root" --log=/dev/null --force-not-root --path-include='/*' "$@"; }
install_in_root() {
    in_root --force-depends --install "$1" >"$work/dpkg.log" 2>&1 </dev/null ||
        { cat "$work/dpkg.log"; fail "dpkg --install $1 failed"; }
    [ "$(in_root --status lumaro | sed -n 's/^Status: //p')" = "install ok installed" ] ||
        fail "lumaro is not installed in $root"
}
install_in_root "$deb"
usr=$root/usr

[[ $(gzip -dc "$usr/share/doc/lumaro/changelog.gz" | sed -n 1p) == "lumaro ($version) "* ]] ||
    fail "the changelog's newest entry is not version $version"
grep -q "^\.TH LUMARO 1 .* \"Lumaro $version\"" <<<"$(gzip -dc "$usr/share/man/man1/lumaro.1.gz")" ||
    fail "the manual page is not that of version $version"
# The program's version against its metadata and changelog: tests/packaging/install-test.sh.
diff <(sed -n '/^Permission/,$p' LICENSE) \
     <(sed -n '/^ Permission/,$p' "$usr/share/doc/lumaro/copyright" | sed 's/^ //; s/^\.$//') ||
    fail "the licence in the copyright file is not that of LICENSE"

appstreamcli validate --pedantic --no-net "$usr/share/metainfo/$id.metainfo.xml" ||
    fail "the AppStream metadata is not valid"
desktop-file-validate "$usr/share/applications/$id.desktop" || fail "the desktop entry is not valid"
page=$usr/share/man/man1/lumaro.1.gz
lint=$(gzip -dc "$page" | mandoc -T lint 2>&1; gzip -dc "$page" | groff -man -ww -z 2>&1)
[ -z "$lint" ] || fail "the manual page has faults: $lint"
grep -q '^\.IR /etc/lumaro ,' <<<"$(gzip -dc "$page")" || fail "the manual page does not name /etc/lumaro"

probe=build/tests/packaging/libInstallProbe.so
tests/packaging/install-test.sh --prefix "$usr" "$probe"

# man finds pages beside the programs on PATH: ../share/man of $usr/bin.
found=$(env -u MANPATH PATH="$usr/bin:$PATH" man -w lumaro) || fail "man lumaro finds no page"
[ "$found" = "$page" ] || fail "man lumaro finds $found instead of $page"
shown=$(env -u MANPATH PATH="$usr/bin:$PATH" MANWIDTH=80 man --warnings lumaro 2>"$work/man.err")
[ ! -s "$work/man.err" ] || fail "man lumaro warns: $(cat "$work/man.err")"
grep -q "lumaro - view and search two plain-text dictionaries" <<<"$shown" ||
    fail "man lumaro shows no NAME line: $shown"
echo "check-package: man lumaro shows $found"

# The administrator's own entry, first in the file, survives the upgrade: dpkg keeps a
# conffile changed here and not in the package, without asking.
edited=$root/etc/lumaro/LUMARO1.TXT
{ echo "Aardvark:an entry of the administrator's"; cat "$edited"; } >"$work/edited.txt"
cp "$work/edited.txt" "$edited"
install_in_root "$work/newer/lumaro_${newer}_amd64.deb"
[ "$(in_root --status lumaro | sed -n 's/^Version: //p')" = "$newer" ] ||
    fail "the upgrade to $newer did not happen"
cmp "$edited" "$work/edited.txt" || fail "the upgrade to $newer replaced the edited $edited"
tests/packaging/install-test.sh --prefix "$usr" "$probe" | tee "$work/upgraded.log"
grep -qx 'Dict1 rows=[0-9]* first=Aardvark' "$work/upgraded.log" ||
    fail "after the upgrade the program does not list the edited entry first"
echo "check-package: the edited $edited survived the upgrade to $newer"

# What is left in the root besides dpkg's own database.
left() { (cd "$root" && find . -mindepth 1 ! -path ./var ! -path ./var/lib ! -path './var/lib/dpkg*' |
          LC_ALL=C sort); }
in_root --remove lumaro >/dev/null
[ "$(left)" = $'./etc\n./etc/lumaro\n./etc/lumaro/LUMARO1.TXT\n./etc/lumaro/LUMARO2.TXT' ] ||
    fail "removing the package did not leave exactly its conffiles: $(left)"
in_root --purge lumaro >/dev/null
[ -z "$(left)" ] || fail "purging the package left $(left)"
echo "check-package: removing keeps the dictionaries in /etc/lumaro, purging leaves nothing"

# The autopkgtest installs the package into this machine, so it runs where that is allowed
# (root, or sudo) and the machine has no lumaro of its own that it would replace.
if dpkg-query -W -f='${Status}' lumaro 2>/dev/null | grep -q 'ok installed'; then
    echo "check-package: SKIP the autopkgtest: lumaro is installed on this machine"
else
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    echo "check-package: autopkgtest on this machine"
    status=0
    autopkgtest ${sudo:+--gain-root=sudo} --output-dir "$work/autopkgtest" "$deb" "$work/first/lumaro" \
        -- null >"$work/autopkgtest.log" 2>&1 || status=$?
    $sudo dpkg --purge lumaro >/dev/null 2>&1 || true
    [ "$status" -eq 0 ] || { cat "$work/autopkgtest.log"; fail "the autopkgtest failed"; }
    grep -E '^installed-program ' "$work/autopkgtest/summary"
fi
echo "check-package: $(basename "$deb") builds reproducibly, is clean, installs and upgrades"
