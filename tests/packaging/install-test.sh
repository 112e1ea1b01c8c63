#!/usr/bin/env bash
# Installs the viewer into a temporary prefix, starts the installed bin/lumaro from
# another current directory with the probe preloaded, and checks that the window
# shows both installed dictionaries, that the run wrote nothing, and that the
# program, its metadata and its changelog name the same version and desktop entry.
#   install-test.sh <build dir> <probe library>
#   install-test.sh --prefix <installed prefix> <probe library>   (e.g. an unpacked .deb)
set -euo pipefail

if [ "$1" = --prefix ]; then
    prefix=$2 probe=$3 installed=yes
else
    prefix= probe=$2 installed=
fi
[ -f "$probe" ] || { echo "SKIP: no probe library at $probe"; exit 77; }
probe=$(realpath "$probe")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -z "$prefix" ]; then
    prefix=$work/prefix
    cmake --install "$1" --prefix "$prefix" >/dev/null
fi
mkdir "$work/cwd" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"

# Every path under a folder with its type, size, time of change and link target; links are
# followed, so that the files they name (a package's dictionaries in /etc) count too.
snapshot() { (cd "$1" && find -L . -printf '%p %y %s %C@ %l\n' | LC_ALL=C sort); }
# What the window should list first: the file's line count and its first key.
expected() { echo "$1 rows=$(awk 'END { print NR }' "$2") first=$(head -n 1 "$2" | cut -d: -f1)"; }

fail() { echo "FAIL: $*"; cat "$work/err" 2>/dev/null; exit 1; }
# bin/lumaro is a relative link into the program's own folder, where the dictionaries lie.
link=$(readlink "$prefix/bin/lumaro") || fail "bin/lumaro is not a link"
[[ $link != /* ]] || fail "bin/lumaro links to an absolute path: $link"
program_dir=$(dirname "$(realpath "$prefix/bin/lumaro")")
# What the run must leave as it is: a prefix of our own whole; of an installed one (/usr), the
# program's folder, as other programs may change the rest meanwhile.
watched=$prefix
[ -z "$installed" ] || watched=$program_dir

before=$(snapshot "$watched")
status=0
(cd "$work/cwd" && HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
    QT_QPA_PLATFORM=offscreen LD_PRELOAD="$probe" timeout 60 "$prefix/bin/lumaro") \
    >"$work/out" 2>"$work/err" || status=$?
report=$(sed -n 's/^probe: //p' "$work/out")
echo "$report"

[ "$status" -eq 0 ] || fail "lumaro exited with status $status"
[ "$(snapshot "$watched")" = "$before" ] || fail "the run changed $watched"
[ -z "$(ls -A "$work/cwd")" ] || fail "the run wrote into the current directory"
for folder in home runtime; do
    [ -z "$(ls -A "$work/$folder")" ] || fail "the run wrote into the $folder directory"
done
! grep -q '^box ' <<<"$report" || fail "a box was shown"
grep -qx 'icon 48x48' <<<"$report" || fail "the window has no 48 px icon"
for line in "$(expected Dict1 "$program_dir/LUMARO1.TXT")" \
            "$(expected Dict2 "$program_dir/LUMARO2.TXT")"; do
    grep -qxF "$line" <<<"$report" || fail "expected '$line'"
done

version=$(sed -n 's/^version //p' <<<"$report")
id=$(sed -n 's/^desktop //p' <<<"$report")
[ -n "$version" ] || fail "the program has no version"
[ -f "$prefix/share/applications/$id.desktop" ] || fail "no desktop entry $id.desktop"
metainfo=$prefix/share/metainfo/$id.metainfo.xml
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "$metainfo does not launch $id.desktop"
grep -qF "<release version=\"$version\"" "$metainfo" || fail "$metainfo has no release $version"
changelog=$prefix/share/doc/lumaro/changelog.gz
[[ $(gzip -dc "$changelog" | sed -n 1p) == "lumaro ($version) "* ]] ||
    fail "$changelog does not begin with version $version"
if [ -z "$installed" ]; then
    # The manual page names this prefix's folder, and installing again keeps what the user put
    # there in place of a sample.
    page=$prefix/share/man/man1/lumaro.1.gz
    # (grep -q at the end of a pipe would stop its writer, which pipefail counts as a failure)
    grep -qxF ".I $program_dir/LUMARO1.TXT" <<<"$(gzip -dc "$page" | sed 's/\\-/-/g')" ||
        fail "$page does not name $program_dir"
    echo "mine:the user's own entry" >"$program_dir/LUMARO1.TXT"
    cmake --install "$1" --prefix "$prefix" >/dev/null
    [ "$(cat "$program_dir/LUMARO1.TXT")" = "mine:the user's own entry" ] ||
        fail "installing again replaced the user's LUMARO1.TXT"
fi
echo "PASS"
