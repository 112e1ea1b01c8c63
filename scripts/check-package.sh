#!/usr/bin/env bash
# Builds the Debian package, checks that it holds what a desktop installation needs
# and depends on the Qt libraries, then starts the viewer from the unpacked package.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build
cmake --build build --parallel "$(nproc)"
rm -rf build/package
cpack --config build/CPackConfig.cmake -B build/package
deb=$(echo build/package/lumaro_*.deb)

fail() { echo "check-package: $*" >&2; exit 1; }
contents=$(dpkg-deb --contents "$deb" | awk '{ print $6, $7, $8 }' | sed 's/ *$//')
for entry in "./usr/bin/lumaro -> ../lib/lumaro/Lumaro" \
             ./usr/lib/lumaro/Lumaro ./usr/lib/lumaro/LUMARO1.TXT ./usr/lib/lumaro/LUMARO2.TXT \
             ./usr/share/applications/lumaro.desktop \
             ./usr/share/icons/hicolor/scalable/apps/lumaro.svg \
             ./usr/share/icons/hicolor/48x48/apps/lumaro.png; do
    grep -qxF "$entry" <<<"$contents" || fail "$deb lacks $entry"
done
depends=$(dpkg-deb --field "$deb" Depends)
for package in libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins; do
    grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "$deb does not depend on $package"
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb --extract "$deb" "$root"
tests/packaging/install-test.sh --prefix "$root/usr" build/tests/packaging/libInstallProbe.so
echo "check-package: $deb is complete"
