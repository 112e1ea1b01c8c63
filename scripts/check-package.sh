#!/usr/bin/env bash
# Builds the Debian package and checks it as a distribution would: lintian finds no error
# and no warning, the AppStream metadata, the desktop entry and the manual page pass their
# validators, and the package, its changelog, its metadata and the program name one
# version. Then installs it with dpkg into an empty throwaway root and checks there that
# the program starts and shows both dictionaries, that `man lumaro` finds its page, and
# that removing the package leaves nothing behind.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# The tests build the same folder first; configure it only where they have not.
[ -f build/CMakeCache.txt ] || cmake --preset default
cmake --build --preset default --parallel "$(nproc)"
rm -rf build/package
cpack --config build/CPackConfig.cmake -B build/package
deb=$(echo build/package/lumaro_*.deb)

fail() { echo "check-package: $*" >&2; exit 1; }
echo "check-package: lintian $deb"
lintian --fail-on error,warning --display-info --show-overrides "$deb" ||
    fail "lintian reports errors or warnings"

contents=$(dpkg-deb --contents "$deb" | awk '{ print $6, $7, $8 }' | sed 's/ *$//')
id=invalid.lumaro.lumaro
for entry in "./usr/bin/lumaro -> ../lib/lumaro/Lumaro" \
             ./usr/lib/lumaro/Lumaro ./usr/lib/lumaro/LUMARO1.TXT ./usr/lib/lumaro/LUMARO2.TXT \
             ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
             ./usr/share/icons/hicolor/scalable/apps/lumaro.svg \
             ./usr/share/icons/hicolor/48x48/apps/lumaro.png \
             ./usr/share/man/man1/lumaro.1.gz \
             ./usr/share/doc/lumaro/copyright ./usr/share/doc/lumaro/changelog.gz \
             ./usr/share/lintian/overrides/lumaro; do
    grep -qxF "$entry" <<<"$contents" || fail "$deb lacks $entry"
done
depends=$(dpkg-deb --field "$deb" Depends)
for package in libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins; do
    grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "$deb does not depend on $package"
done

# An empty root with a dpkg database of its own: the package is installed there alone, and
# the program runs with this machine's libraries, which are what it depends on.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# --path-include: the whole package, also where this machine's dpkg leaves out man pages or docs.
in_root() { dpkg --root="$root" --log=/dev/null --force-not-root --path-include='/*' "$@"; }
in_root --force-depends --install "$deb" >"$work/dpkg.log" 2>&1 ||
    { cat "$work/dpkg.log"; fail "dpkg --install failed"; }
[ "$(in_root --status lumaro | sed -n 's/^Status: //p')" = "install ok installed" ] ||
    fail "lumaro is not installed in $root"
usr=$root/usr

version=$(dpkg-deb --field "$deb" Version)
[[ $(gzip -dc "$usr/share/doc/lumaro/changelog.gz" | sed -n 1p) == "lumaro ($version) "* ]] ||
    fail "the changelog's newest entry is not version $version"
gzip -dc "$usr/share/man/man1/lumaro.1.gz" | grep -q "^\.TH LUMARO 1 .* \"Lumaro $version\"" ||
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

tests/packaging/install-test.sh --prefix "$usr" build/tests/packaging/libInstallProbe.so

# man finds pages beside the programs on PATH: ../share/man of $usr/bin.
found=$(env -u MANPATH PATH="$usr/bin:$PATH" man -w lumaro) || fail "man lumaro finds no page"
[ "$found" = "$page" ] || fail "man lumaro finds $found instead of $page"
shown=$(env -u MANPATH PATH="$usr/bin:$PATH" MANWIDTH=80 man --warnings lumaro 2>"$work/man.err")
[ ! -s "$work/man.err" ] || fail "man lumaro warns: $(cat "$work/man.err")"
grep -q "lumaro - view and search two plain-text dictionaries" <<<"$shown" ||
    fail "man lumaro shows no NAME line: $shown"
echo "check-package: man lumaro shows $found"

in_root --remove lumaro >/dev/null
left=$(cd "$root" && find . -mindepth 1 ! -path ./var ! -path ./var/lib ! -path './var/lib/dpkg*')
[ -z "$left" ] || fail "removing the package left $left"
echo "check-package: $deb is complete, clean and installs"
