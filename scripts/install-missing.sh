#!/usr/bin/env bash
# Installs the named Debian packages that are not installed yet (sudo when not root). apt's and
# dpkg's account of it goes to a log, shown when the install fails.
#   scripts/install-missing.sh PACKAGE...
set -euo pipefail
missing=()
for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
log=$(mktemp)
trap 'rm -f "$log"' EXIT
echo "install-missing.sh: installing ${missing[*]} and what they need" >&2
if ! { $sudo apt-get update -qq &&
       DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
           "${missing[@]}"; } >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "install-missing.sh: apt-get could not install ${missing[*]}" >&2
    exit 1
fi
echo "install-missing.sh: $(grep -c '^Setting up ' "$log" || true) packages installed" >&2
