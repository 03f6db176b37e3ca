#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The game needs no session bus and waits on none. With no bus to be had it
# starts none: a library asking libdbus for one would run dbus-launch (here a
# stand-in first on PATH that leaves a mark) to start a bus for the display,
# forking while the game's start-up threads run. With a bus that never
# accepts (its backlog full, so a connect() waits for good) or one that
# accepts and never answers, the first window still comes at once.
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

# A generous bound for "at once" on a loaded machine: a start held by the bus
# waits for good, or 25 s and more for libdbus's own reply timeout.
first_window_bound_ms=10000
for kind in full silent; do
    bus=$SHOTS/runtime/bus-$kind
    "$(test_tool silent_bus)" "$kind" "$bus" >"$SHOTS/bus-$kind.txt" &
    bus_pid=$!
    at_exit "kill $bus_pid 2>/dev/null"
    bus_holds() { grep -qx ready "$SHOTS/bus-$kind.txt"; }
    wait_for "the $kind bus did not start" bus_holds
    from_ms=$(now_ms)
    DBUS_SESSION_BUS_ADDRESS=unix:path=$bus start_game
    first_game_window >/dev/null
    took_ms=$(($(now_ms) - from_ms))
    echo "a session bus that is $kind: the first window after $took_ms ms"
    [ "$took_ms" -le "$first_window_bound_ms" ] ||
        fail "with a $kind session bus the first window took $took_ms ms"
    kill -TERM "$game_pid"
    expect_exit_status 0
    kill "$bus_pid"
    wait "$bus_pid" 2>/dev/null || true
done
echo PASS
