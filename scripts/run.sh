#!/usr/bin/env bash
# Installs what is missing, builds the viewer and opens it on the sample dictionaries.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default
cmake --build --preset default --parallel "$(nproc)" --target Lumaro
exec build/Lumaro/Lumaro
