#!/usr/bin/env bash
# Makes the Windows zip, checks what it holds, unzips it into a folder whose path has blanks and
# letters outside the ANSI code page (Cyrillic, Japanese), and starts Lumaro.exe from another
# current directory under Wine, on a virtual X display, with the probe plugin loaded: the window
# must show both dictionaries and the first value, in its frame's place, with the settings of its
# manifest. Then again without LUMARO2.TXT: the error box, titled "Lumaro", must name its full
# Windows path. Last from a folder whose path is longer than 260 characters.
#   package-test.sh <cpack> <build dir> <probe plugin> <Qt version>
set -euo pipefail
cpack=$1 build=$2 probe=$3 qt=$4
# shellcheck source=wine-session.sh
. "$(dirname "$0")/wine-session.sh"
skip_without Xvfb unzip

make_packages ZIP
zips=("$work"/cpack/Lumaro-*-win64.zip)
[ -f "${zips[0]}" ] || fail "no Lumaro-<version>-win64.zip"
zip=${zips[0]}
folder=$(basename "$zip" .zip)
echo "$(basename "$zip"): $(stat -c %s "$zip") bytes"

# Exactly what the program loads, in one folder. Qt's Windows style is windowsvista up to Qt 6.6,
# modernwindows from 6.7.
style=qmodernwindowsstyle
[ "$(printf '%s\n' "$qt" 6.7 | sort -V | head -n 1)" = 6.7 ] || style=qwindowsvistastyle
expected="LICENSE.txt LUMARO1.TXT LUMARO2.TXT Lumaro.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll
README.txt libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll
licenses/GCC-RUNTIME-LIBRARY-EXCEPTION-3.1.txt licenses/GPL-3.txt licenses/LGPL-3.txt
licenses/MinGW-w64.txt licenses/Qt-third-party.txt platforms/qwindows.dll
styles/$style.dll"
listed=$(unzip -Z1 "$zip" | grep -v '/$' | LC_ALL=C sort)
wanted=$(tr ' ' '\n' <<<"$expected" | sed "s|^|$folder/|" | LC_ALL=C sort)
[ "$listed" = "$wanted" ] || fail "the zip holds:"$'\n'"$listed"
# Every DLL that a program or library in it imports is in it or is one of Windows' own.
unzip -q "$zip" -d "$work/unzipped"
shipped=$(cd "$work/unzipped/$folder" && find . -iname '*.dll' -printf '%f\n' | tr '[:upper:]' '[:lower:]')
for binary in $(cd "$work/unzipped/$folder" && find . -iname '*.exe' -o -iname '*.dll'); do
    for import in $(x86_64-w64-mingw32-objdump -p "$work/unzipped/$folder/$binary" |
                    sed -n 's/^\s*DLL Name: //p' | tr '[:upper:]' '[:lower:]'); do
        grep -qxF "$import" <<<"$shipped" && continue
        case $import in api-ms-win-*|ext-ms-win-*) continue ;; esac  # Windows' API sets
        [ -f "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/$import" ] ||
            [ -f "/usr/lib/wine/x86_64-windows/$import" ] || fail "$binary imports $import"
        case $import in qt6*|lib*) fail "$binary imports $import, not shipped" ;; esac
    done
done
grep -q 'LUMARO1.TXT' "$work/unzipped/$folder/README.txt" || fail "README.txt"
# The README names the Qt the package carries, and the Debian source it was built from.
readme=$(tr -d '\r' <"$work/unzipped/$folder/README.txt" | tr '\n' ' ')
grep -qF "Qt $qt (the Qt6 DLLs" <<<"$readme" || fail "README.txt does not name Qt $qt"
grep -q "Debian's qt6-base package, version $qt+[^ ]*;" <<<"$readme" ||
    fail "README.txt does not name Debian's qt6-base $qt"
# Each licence holds the terms it is named for, in Notepad's line ends.
while read -r file phrase; do
    grep -qF "$phrase" "$work/unzipped/$folder/$file" || fail "$file lacks '$phrase'"
    if grep -qv $'\r$' "$work/unzipped/$folder/$file"; then fail "$file has a line end without CR"; fi
done <<'LICENCES'
LICENSE.txt Permission is hereby granted, free of charge
licenses/LGPL-3.txt GNU LESSER GENERAL PUBLIC LICENSE
licenses/GPL-3.txt GNU GENERAL PUBLIC LICENSE
licenses/GCC-RUNTIME-LIBRARY-EXCEPTION-3.1.txt GCC RUNTIME LIBRARY EXCEPTION
licenses/MinGW-w64.txt mingw-w64-libraries/winpthreads/*
licenses/MinGW-w64.txt Permission is hereby granted, free of charge
licenses/Qt-third-party.txt The FreeType Project LICENSE
licenses/Qt-third-party.txt HarfBuzz is licensed under the so-called "Old MIT" license
LICENCES
# The version information Explorer shows.
grep -qx "$(cut -d- -f2 <<<"$folder")" <<<"$(strings -el "$work/unzipped/$folder/Lumaro.exe")" ||
    fail "Lumaro.exe has no version information"

start_wine_session

# The user's folder: C:\users\Public\Lumaro Wörterbuch Словарь 辞書.
target="$WINEPREFIX/drive_c/users/Public/Lumaro Wörterbuch Словарь 辞書"
windows_target='C:\users\Public\Lumaro Wörterbuch Словарь 辞書'
rm -rf "$target"
mv "$work/unzipped/$folder" "$target"
mkdir "$work/cwd"
mkdir "$target/generic"
cp "$probe" "$target/generic/"

# Runs the program at Windows path $2; its report is in $work/report.
run() {
    rm -f "$work/report"
    local status=0
    (cd "$work/cwd" && WINEQT_QPA_GENERIC_PLUGINS=lumaroprobe \
        LUMARO_PROBE_REPORT="Z:$(tr / '\\' <<<"$work/report")" \
        timeout 120 "$wine" "$2") >"$work/out" 2>&1 || status=$?
    [ "$status" -eq 0 ] || { cat "$work/out"; fail "Lumaro.exe exited with status $status"; }
    [ -f "$work/report" ] || { cat "$work/out"; fail "the probe wrote no report"; }
    echo "--- $1"
    cat "$work/report"
}
# What the window shows of a dictionary: all its keys, and the first value.
# The shipped files are in UTF-8.
keys() { echo "$1 keys=$(cut -d: -f1 "$2" | tr -d '\r' | paste -sd '|')"; }
value() { echo "$1 value=$(head -n 1 "$2" | cut -d: -f2- | tr -d '\r')"; }
cp "$target/LUMARO1.TXT" "$target/LUMARO2.TXT" "$work/"

run "both dictionaries" "$windows_target\\Lumaro.exe"
! grep -q '^box ' "$work/report" || fail "a box was shown"
# The frame where it was laid out, as Windows reports it (and Wine draws it in its own desktop);
# "Stay on top" switches the native window's flag, and the window stays shown and in place.
frame="frame=2,107 459x263 visible=1"
manifest="manifest supportedOS={8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
manifest+=" dpiAwareness=PerMonitorV2, PerMonitor longPathAware=true common-controls=6.0.0.0"
for line in "title=Quorvel" "$manifest" "dpi awareness=per monitor" \
            "$(keys Dict1 "$work/LUMARO1.TXT")" \
            "$(value Dict1 "$work/LUMARO1.TXT")" "$(keys Dict2 "$work/LUMARO2.TXT")" \
            "$frame topmost=0" "stay on top on: $frame topmost=1" \
            "stay on top off: $frame topmost=0"; do
    grep -qxF "$line" "$work/report" || fail "expected '$line'"
done
[ -z "$(ls -A "$work/cwd")" ] || fail "the run wrote into the current directory"

rm "$target/LUMARO2.TXT"
run "without LUMARO2.TXT" "$windows_target\\Lumaro.exe"
box="box Cannot open file $windows_target\\LUMARO2.TXT."
[ "$(grep -c '^box ' "$work/report")" -eq 1 ] || fail "expected one box"
grep -qxF "$box" "$work/report" || fail "expected '$box'"
grep -qxF "box-title=Lumaro" "$work/report" || fail "expected the box titled 'Lumaro'"
for line in "title=Quorvel" "$(keys Dict1 "$work/LUMARO1.TXT")" "$(value Dict1 "$work/LUMARO1.TXT")"; do
    grep -qxF "$line" "$work/report" || fail "expected '$line' after the box"
done

# A folder beyond the 260 characters of Windows' plain paths: both dictionaries, and the error
# box names such a path whole.
cp "$work/LUMARO2.TXT" "$target/"
long="$(printf 'd%.0s' $(seq 120))/$(printf 'ü%.0s' $(seq 120))/Lumaro"
windows_long="$windows_target\\$(tr / '\\' <<<"$long")"
mv "$target" "$work/folder"
mkdir -p "$(dirname "$target/$long")"
mv "$work/folder" "$target/$long"
# Windows' limit counts UTF-16 units; ${#...} would count bytes in the C locale.
units=$(($(printf %s "$windows_long" | iconv -f UTF-8 -t UTF-16LE | wc -c) / 2))
[ "$units" -gt 260 ] || fail "the long folder is only $units characters"
run "in a long folder" "$windows_long\\Lumaro.exe"
for line in "$(keys Dict1 "$work/LUMARO1.TXT")" "$(keys Dict2 "$work/LUMARO2.TXT")"; do
    grep -qxF "$line" "$work/report" || fail "expected '$line' in the long folder"
done
rm "$target/$long/LUMARO1.TXT"
run "in a long folder without LUMARO1.TXT" "$windows_long\\Lumaro.exe"
grep -qxF "box Cannot open file $windows_long\\LUMARO1.TXT." "$work/report" ||
    fail "expected the box to name $windows_long\\LUMARO1.TXT"

echo "PASS"
