#!/usr/bin/env bash
# Installs what dpkg-buildpackage needs to build the Debian package from debian/, where missing:
# build-essential and the Build-Depends of debian/control, as apt-get build-dep reads them
# (through sudo when not run as root).
#   scripts/install-build-deps.sh && dpkg-buildpackage -us -uc -b
set -euo pipefail
cd "$(dirname "$0")/.."
if command -v dpkg-checkbuilddeps >/dev/null && dpkg-checkbuilddeps 2>/dev/null &&
    dpkg-query -W -f='${Status}' build-essential 2>/dev/null | grep -q "ok installed"; then
    exit 0
fi
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
log=$(mktemp)
trap 'rm -f "$log"' EXIT
echo "install-build-deps.sh: installing build-essential and debian/control's Build-Depends" >&2
if ! { $sudo apt-get update -qq &&
       DEBIAN_FRONTEND=noninteractive $sudo apt-get build-dep -y -qq --no-install-recommends ./; } \
    >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "install-build-deps.sh: apt-get build-dep could not install them" >&2
    exit 1
fi
