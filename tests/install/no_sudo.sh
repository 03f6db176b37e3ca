#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The scripts as a user who is not root, on a system without sudo (a minimal
# Debian has none): one line naming every missing package and the one
# command that installs them as root, and status 1. With sudo, sudo is asked.
#   no_sudo.sh SOURCE_DIR WORK
source "$(dirname "$0")/checks.sh"
SOURCE=$1 WORK=$2
missing=(cmake timgm6mb-soundfont)

# A PATH of the few tools the scripts use before they install, an `id` of an
# ordinary user and a dpkg-query that knows every package but the missing.
stubs=$WORK/bin
rm -rf "$WORK"
mkdir -p "$stubs"
for tool in dirname realpath grep sort cat mkdir; do
    ln -s "$(command -v "$tool")" "$stubs/$tool"
done
# shellcheck disable=SC2016 # the stub's own script
printf '#!%s\n[ "$1" = -u ] && echo 1000 || echo "uid=1000(player)"\n' "$BASH" >"$stubs/id"
cat >"$stubs/dpkg-query" <<STUB
#!$BASH
for package in ${missing[*]}; do [ "\${!#}" = "\$package" ] && exit 1; done
printf 'install ok installed'
STUB
chmod +x "$stubs/id" "$stubs/dpkg-query"

expected="2 Debian packages are missing; as root, run: apt-get install ${missing[*]}"
for script in play.sh test.sh bench.sh tools/build-deb.sh; do
    status=0
    env -i PATH="$stubs" HOME="$WORK" "$BASH" "$SOURCE/$script" >"$WORK/out" 2>"$WORK/err" ||
        status=$?
    [ "$status" -eq 1 ] || fail "$script without sudo: status $status: $(cat "$WORK/err")"
    [ "$(cat "$WORK/out" "$WORK/err")" = "${script##*/}: $expected" ] ||
        fail "$script without sudo said: $(cat "$WORK/out" "$WORK/err")"
done

# With sudo, the scripts ask it first (here it refuses, and they stop).
printf '#!%s\necho "$*" >>"%s"\nexit 1\n' "$BASH" "$WORK/sudo-asked" >"$stubs/sudo"
chmod +x "$stubs/sudo"
env -i PATH="$stubs" HOME="$WORK" "$BASH" "$SOURCE/play.sh" >"$WORK/out" 2>&1 &&
    fail "play.sh went on after sudo refused"
[ "$(cat "$WORK/sudo-asked" 2>/dev/null)" = -v ] || fail "play.sh did not ask sudo: $(cat "$WORK/out")"
echo PASS
