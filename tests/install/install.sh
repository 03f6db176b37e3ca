#!/usr/bin/env bash
# Installs a built tree into a throw-away root and checks what the desktop
# and a software centre get.
#   install.sh BUILD_DIR
source "$(dirname "$0")/checks.sh"
BUILD=$1

root=$(mktemp -d)
trap 'rm -rf "$root" "$root.compose" "$root.compose.log"' EXIT
output=$(DESTDIR=$root cmake --install "$BUILD" --prefix /usr 2>&1) || {
    echo "$output" >&2
    fail "cmake --install failed"
}
check_installed "$root/usr" "$BUILD"
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli rejects the installed tree"
check_software_centre "$root" "$root.compose"
echo PASS
