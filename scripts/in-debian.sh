#!/usr/bin/env bash
# Runs a command in a copy of this tree inside a minimal Debian of another release, as a new
# user's machine has it: debootstrap --variant=minbase with git added, no locale set.
#   scripts/in-debian.sh [--user] SUITE COMMAND...
#   scripts/in-debian.sh trixie scripts/test.sh
# The command runs as root, or with --user as an ordinary user who may use sudo, in a clone of
# this tree at /build/lumaro, with the changes not committed yet copied over it (the files git
# tracks or would track).
# The release comes from the mirror of the machine's own apt sources, with its updates
# and security suites where the machine has them for its own release. Cached between runs, under
# ${XDG_CACHE_HOME:-~/.cache}/lumaro/debian-SUITE/: the bootstrapped system (a tarball, made
# once), the packages apt downloads, and the Qt for Windows built there. Each run unpacks the
# system afresh, so every run starts from a minimal system; its mounts are undone on every way
# out, and the system is removed only when nothing is mounted below it.
set -euo pipefail
cd "$(dirname "$0")/.."
as_user=false
if [ "${1:-}" = --user ]; then as_user=true; shift; fi
[ $# -ge 2 ] || { echo "usage: scripts/in-debian.sh [--user] SUITE COMMAND..." >&2; exit 2; }
suite=$1
shift
[ "$(id -u)" -eq 0 ] || { echo "in-debian.sh: needs root (chroot and mounts)" >&2; exit 1; }
scripts/install-missing.sh debootstrap util-linux tar >&2

cache=${XDG_CACHE_HOME:-$HOME/.cache}/lumaro/debian-$suite
mkdir -p "$cache/archives" "$cache/qt"

# The machine's Debian sources, as apt reads them: the mirror of its own release, and which of
# that release's suites (-updates, -security) it follows; the other release's are named after them.
own=$(. /etc/os-release && echo "$VERSION_CODENAME")
# shellcheck disable=SC2016  # apt's own $(FIELD) placeholders
entries=$(apt-get indextargets --no-release-info --format '$(REPO_URI) $(RELEASE)' \
              'Identifier: Packages' | sed 's|/ | |' | sort -u |
          grep -E " $own(-updates|-security)?$" || true)
mirror=$(awk -v s="$own" '$2 == s { print $1; exit }' <<<"$entries")
[ -n "$mirror" ] || { echo "in-debian.sh: no entry for $own in the machine's apt sources" >&2; exit 1; }
sources="deb $mirror $suite main"
while read -r uri name; do
    case $name in
        "$own"-updates) sources+=$'\n'"deb $uri $suite-updates main" ;;
        "$own"-security) sources+=$'\n'"deb $uri $suite-security main" ;;
    esac
done <<<"$entries"

base=$cache/base-$(sha256sum <<<"$suite $mirror" | cut -c1-12).tar
exec 8>"$cache/base.lock"
flock 8
if [ ! -f "$base" ]; then
    echo "in-debian.sh: debootstrap --variant=minbase $suite from $mirror" >&2
    staging=$(mktemp -d "$cache/.base.XXXXXX")
    trap 'rm -rf "$staging"' EXIT
    debootstrap --variant=minbase --include=git,ca-certificates "$suite" "$staging/root" \
        "$mirror" >"$staging/debootstrap.log" 2>&1 ||
        { tail -n 30 "$staging/debootstrap.log" >&2; echo "in-debian.sh: debootstrap failed" >&2; exit 1; }
    printf '%s\n' "$sources" >"$staging/root/etc/apt/sources.list"
    rm -f "$staging/root/var/cache/apt/archives/"*.deb
    tar -C "$staging/root" --numeric-owner -cf "$staging/base.tar" .
    mv "$staging/base.tar" "$base"
    rm -rf "$staging"
    trap - EXIT
fi
flock -u 8

root=$(mktemp -d "${TMPDIR:-/var/tmp}/lumaro-$suite.XXXXXX")
mounted=()
mount_in() {  # mount_in TARGET MOUNT-ARGUMENTS...
    mkdir -p "$root$1"
    mount "${@:2}" "$root$1"
    mounted=("$root$1" "${mounted[@]}")
}
# The mounts, newest first; a process still running inside holds them, so it is ended first.
# The system is removed only when nothing is mounted below it any more.
clean_up() {
    local status=$?
    trap - EXIT INT TERM
    for process in /proc/[0-9]*; do
        [ "$(readlink "$process/root" 2>/dev/null)" = "$root" ] && kill -KILL "${process#/proc/}" 2>/dev/null
    done
    for how in -l ""; do cp -n $how "$root/var/cache/apt/archives/"*.deb "$cache/archives/" 2>/dev/null && break; done
    for target in "${mounted[@]}"; do
        umount -R "$target" 2>/dev/null || umount -R -l "$target" 2>/dev/null || true
    done
    if findmnt -rn -o TARGET | grep -qF "$root"; then
        echo "in-debian.sh: still mounted below $root, left in place:" >&2
        findmnt -rn -o TARGET | grep -F "$root" >&2
    else
        rm -rf "$root"
    fi
    exit "$status"
}
trap clean_up EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The system's root a mount of its own, as on a machine: a new mount namespace inside (unshare
# --mount) makes its mounts private from "/" down, which must be a mount point for that.
mount --bind "$root" "$root"
mounted=("$root")
tar -C "$root" -xf "$base"
# The machine's name server and host names, so that programs (sudo among them) resolve its name.
for file in /etc/resolv.conf /etc/hosts; do cp "$file" "$root$file" 2>/dev/null || true; done
mount_in /proc -t proc proc
mount_in /sys --rbind /sys
mount --make-rslave "$root/sys"
mount_in /dev --rbind /dev
mount --make-rslave "$root/dev"
# apt's downloads: the cached ones linked in, the new ones linked back when done, so that runs
# side by side share them without sharing apt's lock.
for how in -l ""; do cp $how "$cache/archives/"*.deb "$root/var/cache/apt/archives/" 2>/dev/null && break; done

home=/root
if $as_user; then
    home=/home/builder
    chroot "$root" sh -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends sudo >/dev/null &&
        useradd --create-home --shell /bin/bash builder &&
        echo "builder ALL=(ALL) NOPASSWD: ALL" >/etc/sudoers.d/builder'
fi
mount_in "$home/.cache/lumaro" --bind "$cache/qt"

git clone -q --no-hardlinks "$PWD" "$root/build/lumaro"
git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    tar --null --files-from=- -cf - | tar -xmf - -C "$root/build/lumaro"
if $as_user; then chroot "$root" chown -R builder: /build "$home"; fi

# The environment of a login with no locale: only what a terminal passes on, and CI's flags.
variables=(HOME="$home" PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
           TERM="${TERM:-dumb}")
for name in CI LUMARO_JOBS FUZZ_SECONDS; do
    [ -n "${!name+set}" ] && variables+=("$name=${!name}")
done
command=$(printf '%q ' "$@")
user=root
$as_user && user=builder
echo "in-debian.sh: $suite as $user: $command" >&2
# In the background (with no standard input), so that a signal to this script is acted on at
# once, not when the command ends.
chroot --userspec="$user:$user" "$root" env -i "${variables[@]}" bash -c "cd /build/lumaro && $command" &
wait $!
