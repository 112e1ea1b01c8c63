#!/usr/bin/env bash
# Makes the Windows installer and uses it as a user would, under Wine in a prefix of its own on a
# virtual X display, all silently: installs it and starts the program from its Start-menu entry;
# checks the entry in Settings' list of programs; installs again over a dictionary the user
# changed, which stays; uninstalls, which keeps that dictionary (and what else the user put
# there) and removes all the rest; then installs into a folder of the user's choosing, where a
# second, plain install goes too, and whose uninstall leaves nothing.
#   installer-test.sh <cpack> <build dir> <probe plugin> <Qt version>
set -euo pipefail
cpack=$1 build=$2 probe=$3 qt=$4
# shellcheck source=wine-session.sh
. "$(dirname "$0")/wine-session.sh"
skip_without makensis Xvfb unzip

make_packages "ZIP;NSIS"
installers=("$work"/cpack/Lumaro-*-win64.exe)
[ -f "${installers[0]}" ] || fail "no Lumaro-<version>-win64.exe"
installer=${installers[0]}
version=$(basename "$installer" -win64.exe | cut -d- -f2)
echo "$(basename "$installer"): $(stat -c %s "$installer") bytes"
# The files of the zip's folder, which the installer puts into its folder, and the samples.
zip=("$work"/cpack/Lumaro-*-win64.zip)
unzip -q "${zip[0]}" -d "$work/zip"
samples=$(echo "$work"/zip/Lumaro-*-win64)
shipped=$(cd "$samples" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
# The version information Explorer shows of the setup program; its copyright is the licence's.
copyright=$(grep -m1 '^Copyright (c) [0-9]\{4\} Lumaro Team' "$samples/LICENSE.txt" | tr -d '\r')
strings -el "$installer" >"$work/strings"
for text in "$version" "Lumaro" "Lumaro Team" "${copyright/(c)/(C)}"; do
    grep -qxF "$text" "$work/strings" || fail "the setup program's version information lacks '$text'"
done

start_wine_session

user=$(id -un)
drive=$WINEPREFIX/drive_c
default="$drive/users/$user/AppData/Local/Programs/Lumaro"
windows_default="C:\\users\\$user\\AppData\\Local\\Programs\\Lumaro"
programs="$drive/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
windows_programs="C:\\users\\$user\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumaro'

# A folder's files, one relative path a line.
files() { (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort); }
run_installer() {
    timeout 120 "$wine" "$installer" /S "$@" >/dev/null 2>&1 || fail "the installer $* failed"
}
# The uninstaller goes on from a copy of itself, and is done when the key is gone.
uninstall() {
    "$wine" "$1\\Uninstall.exe" /S >/dev/null 2>&1 || fail "the uninstaller in $1 failed"
    for _ in $(seq 120); do
        "$wine" reg query "$key" >/dev/null 2>&1 || return 0
        sleep 0.5
    done
    fail "the uninstaller in $1 did not finish"
}
value() { "$wine" reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *//p"; }
# The local path a shell link points to (its LinkInfo), in the ANSI code page.
link_target() {
    python3 - "$1" <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read()
flags, = struct.unpack_from("<I", data, 0x14)
offset = 0x4C
if flags & 1:  # HasLinkTargetIDList
    offset += 2 + struct.unpack_from("<H", data, offset)[0]
if not flags & 2:  # HasLinkInfo
    sys.exit("no LinkInfo")
local = offset + struct.unpack_from("<I", data, offset + 16)[0]
print(data[local:data.index(b"\0", local)].decode("cp1252"))
EOF
}

# --- A silent install into a fresh prefix.
run_installer
[ "$(files "$default")" = "$(LC_ALL=C sort <<<"$shipped"$'\n'"Uninstall.exe")" ] ||
    fail "installed, other than the zip's files and Uninstall.exe:"$'\n'"$(files "$default")"
# One Start-menu entry, directly in Programs, that points to the program.
[ "$(cd "$programs" && find . -iname '*lumaro*')" = "./Lumaro.lnk" ] ||
    fail "Start menu: $(cd "$programs" && find . -iname '*lumaro*')"
target=$(link_target "$programs/Lumaro.lnk")
[ "$target" = "$windows_default\\Lumaro.exe" ] || fail "the shortcut points to $target"
# Started from the shortcut, the program shows its window with the samples.
mkdir "$default/generic"
cp "$probe" "$default/generic/"
WINEQT_QPA_GENERIC_PLUGINS=lumaroprobe LUMARO_PROBE_REPORT="Z:$(tr / '\\' <<<"$work/report")" \
    timeout 120 "$wine" start "$windows_programs\\Lumaro.lnk" >"$work/out" 2>&1 ||
    { cat "$work/out"; fail "starting the shortcut failed"; }
# Started through the shell, the program runs on its own: done when the probe has reported the
# second dictionary and the program has quit.
for _ in $(seq 600); do
    grep -q '^Dict2 value=' "$work/report" 2>/dev/null &&
        ! ps -eo args | grep -xF "$windows_default\\Lumaro.exe" >/dev/null && break
    sleep 0.1
done
[ -f "$work/report" ] || { cat "$work/out"; fail "the probe wrote no report"; }
sample1=$(tr -d '\r' <"$samples/LUMARO1.TXT")
for line in "title=Quorvel" "Dict1 keys=$(cut -d: -f1 <<<"$sample1" | paste -sd '|')" \
            "Dict1 value=$(head -n 1 <<<"$sample1" | cut -d: -f2-)"; do
    grep -qxF "$line" "$work/report" || { cat "$work/report"; fail "expected '$line'"; }
done
! grep -q '^box ' "$work/report" || fail "a box was shown"
rm -r "$default/generic"
# As installed, to compare with later installs (a build's DLLs differ in their time stamps).
cp -r "$default" "$work/installed"

# --- The entry in Settings' list of programs.
installed_kib=$(du -sk --apparent-size --exclude=Uninstall.exe "$default" | cut -f1)
while read -r name type expected; do
    actual=$(value "$name")
    [ "$actual" = "$type    $expected" ] || fail "$name is '$actual', not '$type    $expected'"
done <<EOF
DisplayName REG_SZ Lumaro
DisplayVersion REG_SZ $version
Publisher REG_SZ Lumaro Team
DisplayIcon REG_SZ $windows_default\\Lumaro.exe
UninstallString REG_SZ "$windows_default\\Uninstall.exe"
InstallLocation REG_SZ $windows_default
NoModify REG_DWORD 0x1
NoRepair REG_DWORD 0x1
EOF
# Its support information names the Qt the program carries.
comments=$(value Comments)
[[ $comments == "REG_SZ    With Qt $qt (Debian's qt6-base $qt+"*")" ]] ||
    fail "Comments is '$comments', not naming Qt $qt"
size=$(value EstimatedSize)
[[ $size == "REG_DWORD    0x"* ]] || fail "EstimatedSize is '$size'"
size=$((${size#REG_DWORD    }))
[ $((size * 10)) -ge $((installed_kib * 9)) ] && [ $((size * 10)) -le $((installed_kib * 11)) ] ||
    fail "EstimatedSize is $size KiB, the files $installed_kib KiB"
"$wine" reg query 'HKCU\Software' 2>/dev/null | grep -i lumaro && fail "a key of ours in HKCU\\Software"

# --- Installed again over a dictionary the user changed and a file of the user's: both stay,
# and every file of the program is the shipped one again.
printf 'mine:my own entry\r\n' >"$default/LUMARO1.TXT"
echo "notes" >"$default/notes.txt"
echo "changed" >"$default/README.txt"
rm "$default/Qt6Core.dll"
run_installer
[ "$(cat "$default/LUMARO1.TXT")" = $'mine:my own entry\r' ] || fail "the reinstall replaced LUMARO1.TXT"
[ -f "$default/notes.txt" ] || fail "the reinstall removed notes.txt"
for file in LUMARO2.TXT README.txt Qt6Core.dll; do
    cmp -s "$work/installed/$file" "$default/$file" || fail "the reinstall did not put back $file"
done

# --- Uninstalled: what the user changed or added stays, nothing else does.
uninstall "$windows_default"
[ "$(files "$default")" = $'LUMARO1.TXT\nnotes.txt' ] ||
    fail "the uninstaller left:"$'\n'"$(files "$default")"
[ -z "$(find "$default" -mindepth 1 -type d)" ] || fail "the uninstaller left a folder"
[ ! -e "$programs/Lumaro.lnk" ] || fail "the uninstaller left the Start-menu entry"
"$wine" reg query 'HKCU\Software' 2>/dev/null | grep -i lumaro && fail "a key of ours is left"

# --- A folder of the user's choosing, remembered by a plain second install; uninstalled
# unchanged, nothing of it is left.
custom="$drive/users/Public/Some Folder"
windows_custom='C:\users\Public\Some Folder'
# NSIS takes the rest of its command line after /D= as the folder, blanks and all; Wine would
# quote an argument with a blank in it, so the folder goes as words.
read -ra folder_words <<<"/D=$windows_custom"
run_installer "${folder_words[@]}"
rm "$custom/Lumaro.exe"
run_installer
[ -f "$custom/Lumaro.exe" ] || fail "the second install did not go into $windows_custom"
[ "$(files "$default")" = $'LUMARO1.TXT\nnotes.txt' ] || fail "the second install went into $windows_default"
[ "$(value InstallLocation)" = "REG_SZ    $windows_custom" ] || fail "InstallLocation $(value InstallLocation)"
uninstall "$windows_custom"
[ ! -e "$custom" ] || fail "the uninstaller left $(files "$custom")"
[ -z "$(cd "$programs" && find . -iname '*lumaro*')" ] || fail "the uninstaller left the Start-menu entry"
echo "PASS"
