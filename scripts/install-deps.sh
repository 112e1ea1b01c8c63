#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the package check need, where missing.
set -euo pipefail
exec "$(dirname "$0")/install-missing.sh" \
    cmake g++ make qt6-base-dev libgtest-dev googletest libbenchmark-dev \
    xvfb xauth clang libclang-rt-14-dev \
    desktop-file-utils dpkg-dev file locales
