#!/usr/bin/env bash
# With no session bus to be had, the game starts none: SDL asks libdbus for
# one, which would run dbus-launch (here a stand-in first on PATH that leaves
# a mark) to start a bus for the display, forking while the game's start-up
# threads run.
GAME=$1 SHOTS=$2
source "$(dirname "$0")/../support/real_window.sh"
mkdir -p "$SHOTS/bin" "$SHOTS/runtime"
rm -f "$SHOTS/launched"
printf '#!/bin/sh\ntouch "%s/launched"\n' "$SHOTS" >"$SHOTS/bin/dbus-launch"
chmod +x "$SHOTS/bin/dbus-launch"
unset DBUS_SESSION_BUS_ADDRESS
export XDG_RUNTIME_DIR=$SHOTS/runtime # holds no bus

PATH=$SHOTS/bin:$PATH start_game
first_game_window >/dev/null
[ ! -e "$SHOTS/launched" ] || fail "the game ran dbus-launch to start a session bus"
kill -TERM "$game_pid"
expect_exit_status 0
echo PASS
