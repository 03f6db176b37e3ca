#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Plays the README's commands on fresh minimal Debian systems, as a new
# player's machine would have them, in chroots made by debootstrap:
#  - every README command in the README's order, as root, on a system with
#    nothing installed yet: `tools/build-deb.sh`, `apt install` of the package
#    it made; the game started from its desktop entry's command and as
#    /usr/games/driftlantern, its menu music heard and the autopkgtest played
#    to its end (with what the autopkgtest asks for installed, as its harness
#    would); `./play.sh` (here with `--version`, as there is no display),
#    `apt purge`, `./test.sh`;
#  - the source package built by dpkg-buildpackage, with its build-time
#    tests, by a user who is not root, with no network, on a system that
#    has only the build dependencies.
# Run it by hand as root; it downloads the systems and takes a while.
#   tools/check-fresh-debian.sh [RELEASE...]    12 (bookworm), 13 (trixie), unstable (sid);
#                                               default all three
# A snapshot of unstable's mirror may carry a Release file past its
# Valid-Until: apt is told to allow that for unstable, and only there.
# WORK_DIR (default /var/tmp/driftlantern-fresh) keeps each minimal system
# once, as WORK_DIR/<release>/base.tar; every run unpacks it anew and copies
# in the committed tree (git archive HEAD). Everything runs on the cores
# CPUS names (a taskset list, default 0-5) of a machine others share; runs
# side by side take a list each.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=${WORK_DIR:-/var/tmp/driftlantern-fresh}
cpus=${CPUS:-0-5}
[ "$(id -u)" -eq 0 ] || { echo "run as root (debootstrap and chroot need it)" >&2; exit 1; }
[ $# -gt 0 ] || set -- 12 13 unstable

root=
unmount_all() {
    local point
    [ -n "$root" ] || return 0
    for point in dev/pts dev/shm dev proc sys tmp; do
        if mountpoint -q "$root/$point"; then umount -l "$root/$point"; fi
    done
    return 0
}
trap unmount_all EXIT
trap 'exit 130' INT TERM

# fresh_system CODENAME NAME: a new chroot WORK_DIR/CODENAME/NAME from the
# minimal system, with the committed tree in /home/player/driftlantern.
fresh_system() {
    local codename=$1 base=$work/$1/base.tar
    if [ ! -f "$base" ]; then
        echo "== Making a minimal Debian $codename (log: $work/$codename/debootstrap.log)"
        rm -rf "$work/$codename/base"
        mkdir -p "$work/$codename"
        debootstrap --variant=minbase "$codename" "$work/$codename/base" \
            >"$work/$codename/debootstrap.log" 2>&1
        tar -C "$work/$codename/base" -cf "$base.part" .
        mv "$base.part" "$base"
        rm -rf "$work/$codename/base"
    fi
    unmount_all
    root=$work/$codename/$2
    # Never into what may still be mounted from the host.
    rm -rf --one-file-system "$root"
    mkdir -p "$root"
    tar -C "$root" -xf "$base"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    if [ "$codename" = sid ]; then
        sed -i 's/^deb /deb [check-valid-until=no] /' "$root/etc/apt/sources.list"
    fi
    mount -t proc proc "$root/proc"
    mount -t sysfs sys "$root/sys"
    mount --bind /dev "$root/dev"
    mount -t devpts devpts "$root/dev/pts"
    mount -t tmpfs shm "$root/dev/shm"
    mount -t tmpfs tmp "$root/tmp"
    chroot "$root" useradd --create-home player
    mkdir -p "$root/home/player/driftlantern"
    git -C "$source_dir" archive HEAD | tar -C "$root/home/player/driftlantern" -xf -
    chroot "$root" chown -R player: /home/player/driftlantern
}

# as_root / as_player COMMAND: a shell command in the chroot, in the tree,
# on the cores CPUS names, in a plain environment. (They are called through
# step, and by name in the shell without a network.)
# shellcheck disable=SC2317,SC2329
in_chroot() {
    local user=$1
    shift
    taskset -c "$cpus" chroot "$root" setpriv --reuid="$user" --regid="$user" \
        --init-groups /usr/bin/env -i HOME="$(eval echo ~"$user")" TERM="${TERM:-dumb}" \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        bash -c "cd /home/player/driftlantern && $*"
}
# shellcheck disable=SC2317,SC2329
as_root() { in_chroot root "$@"; }
# shellcheck disable=SC2317,SC2329
as_player() { in_chroot player "$@"; }

# step WHAT COMMAND...: one command of the check; a failure is told and
# counted, and the check goes on to show what else passes.
failed=()
step() {
    local what=$1
    shift
    echo ">> $what"
    "$@" || {
        echo ">> FAILED: $what"
        failed+=("$what")
    }
}

check_release() {
    local codename=$1 number=$2
    failed=()
    echo "== Debian $number ($codename): the README's commands as root, from a fresh system"
    fresh_system "$codename" readme
    step "tools/build-deb.sh" as_root 'tools/build-deb.sh'
    # shellcheck disable=SC2016 # a script run in the chroot
    step "apt install ./build-deb/driftlantern_*.deb, started as the desktop entry says" as_root '
set -euo pipefail
apt install -y -q ./build-deb/driftlantern_*.deb >/tmp/install.log 2>&1 ||
    { cat /tmp/install.log; exit 1; }
command=$(sed -n "0,/^Exec=/s/^Exec=//p" /usr/share/applications/net.skerrymoor.Driftlantern.desktop)
PATH=$PATH:/usr/games "$command" --version
/usr/games/driftlantern --version >/dev/null'
    # What the autopkgtest's harness would install first (its Depends).
    # shellcheck disable=SC2016 # a script run in the chroot
    step "the autopkgtest's own needs installed" as_root \
        'DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
            $(sed -n "s/^Depends://p" debian/tests/control | tr -d , | sed "s/\bdriftlantern\b//") \
            >/tmp/test-depends.log 2>&1 || { cat /tmp/test-depends.log; exit 1; }'
    step "the installed game's menu music" as_root 'tests/support/on_xvfb.sh 800x600x24 \
        bash tests/e2e/music.sh /usr/games/driftlantern /tmp/music'
    # shellcheck disable=SC2016 # a script run in the chroot
    step "the autopkgtest" as_root '
set -euo pipefail
AUTOPKGTEST_TMP=$(mktemp -d) debian/tests/play-through >/tmp/autopkgtest.log 2>&1 ||
    { cat /tmp/autopkgtest.log; exit 1; }
echo "the autopkgtest played the installed game to its end"'
    step "./play.sh --version" as_root './play.sh --version'
    # shellcheck disable=SC2016 # a script run in the chroot
    step "apt purge driftlantern" as_root '
set -euo pipefail
apt purge -y -q driftlantern >/tmp/purge.log 2>&1 || { cat /tmp/purge.log; exit 1; }
left=$(ls -d /usr/games/driftlantern /usr/share/games/driftlantern /usr/share/doc/driftlantern \
    2>/dev/null || true)
[ -z "$left" ] || { echo "left after the purge: $left"; exit 1; }
echo "purged cleanly"'
    step "./test.sh" as_root './test.sh'

    echo "== Debian $number ($codename): dpkg-buildpackage as a user, with no network"
    fresh_system "$codename" source-package
    step "the build dependencies alone installed" as_root 'apt-get update -q >/tmp/apt.log 2>&1 &&
        DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
            build-essential dpkg-dev fakeroot >>/tmp/apt.log 2>&1 &&
        DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -q --no-install-recommends . \
            >>/tmp/apt.log 2>&1 || { cat /tmp/apt.log; exit 1; }'
    # A network namespace of its own has nothing but an unconnected loopback.
    step "tools/build-deb.sh as a user, with no network" \
        unshare --net -- bash -c "$(declare -f in_chroot as_player); root='$root' cpus=$cpus
        as_player 'tools/build-deb.sh ../packages && ls ../packages/*.deb ../packages/*.dsc'"
    if [ ${#failed[@]} -gt 0 ]; then
        echo "== On a fresh Debian $number ($codename) ${#failed[@]} failed:" \
            "$(printf '%s; ' "${failed[@]}")"
        return 1
    fi
    echo "== Every command passed on a fresh Debian $number ($codename)"
}

status=0
for release in "$@"; do
    case "$release" in
    12 | bookworm) check_release bookworm 12 || status=1 ;;
    13 | trixie) check_release trixie 13 || status=1 ;;
    unstable | sid) check_release sid unstable || status=1 ;;
    *) echo "unknown release '$release': 12 (bookworm), 13 (trixie) or unstable (sid)" >&2; exit 2 ;;
    esac
done
exit "$status"
