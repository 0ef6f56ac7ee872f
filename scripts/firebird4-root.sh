#!/usr/bin/env bash
# A minimal Debian 13 (trixie) root with Debian's Firebird 4.0 server and
# isql in it, made the way an administrator of a Debian 12 machine would:
# debootstrap from the Debian mirror that this machine's apt uses, then apt
# inside the root (as root, or by sudo: it mounts /proc there for a while). Made once and kept in a cache folder
# (FIREBIRD4_ROOT_CACHE, /var/cache/opening-balance by default), so a second
# run finds it at once. Prints the root's folder; a machine that cannot make
# it gets a message saying why and the exit code 1.
#
#   firebird4-root.sh
set -euo pipefail

cache=${FIREBIRD4_ROOT_CACHE:-/var/cache/opening-balance}
root=$cache/firebird4-trixie
packages=(firebird4.0-server firebird4.0-utils)
server=usr/lib/firebird/4.0/bin/firebird

fail() {
    echo "firebird4-root: no Debian 13 root with Firebird 4.0 in $root: $*" >&2
    exit 1
}

# The first Debian archive that apt's sources name (not its security one).
debian_mirror() {
    grep -h -o -E 'https?://[^ ]*' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
        /etc/apt/sources.list.d/*.sources 2>/dev/null | grep -E '/debian/?$' | head -1
}

make_root() {
    local mirror sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo -n)
    command -v debootstrap > /dev/null || fail "debootstrap is not installed"
    mirror=$(debian_mirror) || true
    [ -n "$mirror" ] || fail "apt's sources name no Debian archive"
    "${sudo[@]}" mkdir -p "$cache" || fail "cannot create $cache"
    "${sudo[@]}" rm -rf "$root.new"
    echo "firebird4-root: debootstrap trixie from $mirror into $root (once)" >&2
    "${sudo[@]}" debootstrap --variant=minbase trixie "$root.new" "$mirror" \
        > "$cache/debootstrap.log" 2>&1 || fail "debootstrap failed, see $cache/debootstrap.log"
    # debootstrap's own --include misses a dependency that another package
    # provides: apt inside the root installs the server. Its setup needs
    # /proc, and starts no service (policy-rc.d).
    printf '#!/bin/sh\nexit 101\n' | "${sudo[@]}" tee "$root.new/usr/sbin/policy-rc.d" > /dev/null
    "${sudo[@]}" chmod +x "$root.new/usr/sbin/policy-rc.d"
    "${sudo[@]}" mount -t proc proc "$root.new/proc" || fail "cannot mount /proc in the root"
    local status=0
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive chroot "$root.new" \
        apt-get install -y -q "${packages[@]}" >> "$cache/debootstrap.log" 2>&1 || status=$?
    "${sudo[@]}" umount "$root.new/proc"
    [ "$status" -eq 0 ] || fail "apt-get in the root failed, see $cache/debootstrap.log"
    [ -x "$root.new/$server" ] || fail "the root holds no /$server"
    "${sudo[@]}" rm -rf "$root"
    "${sudo[@]}" mv "$root.new" "$root"
}

[ -x "$root/$server" ] || make_root
echo "$root"
