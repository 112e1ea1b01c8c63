#!/usr/bin/env bash
# Installs what dpkg-buildpackage needs to build the Debian package from debian/, where missing:
# build-essential, then the Build-Depends of debian/control that dpkg-checkbuilddeps finds unmet
# (of alternatives, the first), through sudo when not run as root.
#   scripts/install-build-deps.sh && dpkg-buildpackage -us -uc -b
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-missing.sh build-essential
unmet=$({ dpkg-checkbuilddeps 2>&1 || true; } | sed -n 's/.*[Uu]nmet build dependencies: //p' |
        sed 's/([^)]*)//g; s/\[[^]]*\]//g; s/ *| *[^ ]*//g')
# shellcheck disable=SC2086  # a list of package names
[ -z "$unmet" ] || scripts/install-missing.sh $unmet
dpkg-checkbuilddeps
