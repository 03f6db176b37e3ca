#!/usr/bin/env bash
# Plays the README's commands on a fresh minimal Debian 12, as a new player's
# machine would have it, in a chroot made by debootstrap: `./play.sh` (here
# with `--version`, as there is no display), `./test.sh`, and the package:
# built, installed, started from its desktop entry's command, and purged.
# Run it by hand as root; it downloads a system and takes a while.
#   tools/check-fresh-debian.sh [WORK_DIR]    (default /var/tmp/driftlantern-fresh)
# The minimal system is made once and kept as WORK_DIR/base.tar; every run
# unpacks it anew and copies in the committed tree (git archive HEAD).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-/var/tmp/driftlantern-fresh}
root=$work/root
[ "$(id -u)" -eq 0 ] || { echo "run as root (debootstrap and chroot need it)" >&2; exit 1; }

mkdir -p "$work"
if [ ! -f "$work/base.tar" ]; then
    echo "== Making a minimal Debian 12 (log: $work/debootstrap.log)"
    rm -rf "$work/base"
    debootstrap --variant=minbase bookworm "$work/base" >"$work/debootstrap.log" 2>&1
    tar -C "$work/base" -cf "$work/base.tar.part" .
    mv "$work/base.tar.part" "$work/base.tar"
    rm -rf "$work/base"
fi

unmount_all() {
    local point
    for point in dev/pts dev/shm dev proc sys tmp; do
        mountpoint -q "$root/$point" && umount -l "$root/$point"
    done
    return 0
}
trap unmount_all EXIT
trap 'exit 130' INT TERM
unmount_all
# Never into what may still be mounted from the host.
rm -rf --one-file-system "$root"
mkdir -p "$root"
tar -C "$root" -xf "$work/base.tar"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount -t sysfs sys "$root/sys"
mount --bind /dev "$root/dev"
mount -t devpts devpts "$root/dev/pts"
mount -t tmpfs shm "$root/dev/shm"
mount -t tmpfs tmp "$root/tmp"

mkdir -p "$root/root/driftlantern"
git -C "$source_dir" archive HEAD | tar -C "$root/root/driftlantern" -xf -

in_chroot() { chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"; }

echo "== ./play.sh --version"
in_chroot bash -c 'cd /root/driftlantern && ./play.sh --version'
echo "== ./test.sh"
in_chroot bash -c 'cd /root/driftlantern && ./test.sh'
echo "== The package: built, installed, started, purged"
in_chroot bash -c '
set -euo pipefail
cd /root/driftlantern
tools/build-deb.sh
apt-get install -y -q ./build-deb/driftlantern_0.01_*.deb >/tmp/install.log 2>&1 ||
    { cat /tmp/install.log; exit 1; }
command=$(sed -n "s/^Exec=//p" /usr/share/applications/net.skerrymoor.Driftlantern.desktop)
PATH=$PATH:/usr/games "$command" --version
apt-get purge -y -q driftlantern >/tmp/purge.log 2>&1 || { cat /tmp/purge.log; exit 1; }
left=$(ls -d /usr/games/driftlantern /usr/share/games/driftlantern /usr/share/doc/driftlantern \
    2>/dev/null || true)
[ -z "$left" ] || { echo "left after the purge: $left"; exit 1; }
echo "installed, started and purged cleanly"
'
echo "== Every command passed on a fresh Debian 12"
