#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test: the viewer's, the
# Windows cross build's, and the check of the Debian package.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
werror=OFF
[ "${CI:-}" = true ] && werror=ON
cmake --preset default -DLUMARO_WERROR=$werror
cmake --build --preset default --parallel "$(nproc)"
ctest --preset default --parallel "$(nproc)"
scripts/test-windows.sh
scripts/check-package.sh
