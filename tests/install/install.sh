#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs a built tree into a throw-away root and checks what the desktop
# and a software centre get.
#   install.sh BUILD_DIR
source "$(dirname "$0")/checks.sh"
BUILD=$1

root=$(mktemp -d)
trap 'rm -rf "$root" "$root.modes" "$root.compose" "$root.compose.log"' EXIT
# Whoever installs it, under whatever umask, players can read what it
# installs and only its owner can change it.
for umask in 0000 0077; do
    rm -rf "$root"
    output=$(umask $umask && DESTDIR=$root cmake --install "$BUILD" --prefix /usr 2>&1) || {
        echo "$output" >&2
        fail "cmake --install failed"
    }
    find "$root" -mindepth 1 -printf '%M %P\n' >"$root.modes"
    check_modes "$root.modes"
done
rm -f "$root.modes"
check_installed "$root/usr" "$BUILD"
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli rejects the installed tree"
check_software_centre "$root" "$root.compose"

# Installed by a prefix alone, the folders it makes on the way to the prefix
# are 0755 too; a folder that was there is left as it was.
rm -rf "$root"
mkdir -m 0700 "$root"
output=$(umask 0077 && cmake --install "$BUILD" --prefix "$root/made/on/the/way" 2>&1) || {
    echo "$output" >&2
    fail "cmake --install --prefix failed"
}
find "$root" -mindepth 1 -printf '%M %P\n' >"$root.modes"
check_modes "$root.modes"
[ "$(stat -c %a "$root")" = 700 ] || fail "the install changed the mode of a folder it did not make"
echo PASS
