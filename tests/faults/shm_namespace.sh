#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Shared memory across IPC namespaces: the game in a sandbox of its own (an
# IPC namespace of its own, given the X socket), the X server in another
# namespace whose first segments, left by another program, are magenta and
# have the very ids the game's own segments get. The room at 2x, large enough
# to go through shared memory, shows its own pixels, the same as on a server
# that shares the game's memory, and the game lives on: with the other
# program's segments larger than the game's and with them smaller.
# Runs on a screen of 1920 x 1080.
GAME=$1 SHOTS=$2
source "$(dirname "$0")/../support/real_window.sh"
unshare --ipc true 2>/dev/null || { echo "SKIP: unshare --ipc is not permitted here"; exit 0; }
scale=2

# The room settled at 2x, the pointer off it, in a screenshot NAME.
room_shot() {
    local room
    start_game
    room=$(open_room)
    wait_until_placed "$room"
    move_pointer_to 0 0
    settled_shot "$1" "$(window_area "$room")"
    expect_running "with the room shown"
}

# A count as ImageMagick writes it (1.2288e+06), as a whole number.
whole() {
    local first
    read -r first _ <<<"$1"
    printf '%.0f' "$first"
}
# Magenta pixels in a screenshot.
magenta_pixels() {
    whole "$(convert "$SHOTS/$1.png" -fill black +opaque '#FF00FF' -fill white -opaque '#FF00FF' \
        -format '%[fx:mean*w*h]' info:)"
}

room_shot own-memory
kill -TERM "$game_pid"
expect_exit_status 0

# The game as its sandbox starts it.
game_alone=$GAME
printf '#!/bin/sh\nexec unshare --ipc "%s" "$@"\n' "$game_alone" >"$SHOTS/sandboxed"
chmod +x "$SHOTS/sandboxed"
for bytes in $((16 * 1024 * 1024)) 4096; do
    printf '#!/bin/sh\n"%s" 4 %s >/dev/null || exit 1\nexec "$@"\n' "$(test_tool shm_squatter)" "$bytes" \
        >"$SHOTS/squatted-server"
    chmod +x "$SHOTS/squatted-server"
    XVFB_LAUNCHER="unshare --ipc $SHOTS/squatted-server" start_x_server 1920x1080x24
    GAME=$SHOTS/sandboxed
    room_shot "squatted-$bytes"
    differ=$(whole "$(differing_pixels own-memory "squatted-$bytes")")
    echo "segments of $bytes bytes in the server's namespace: $differ pixels differ from the room" \
        "in shared memory of its own, $(magenta_pixels "squatted-$bytes") of them magenta"
    [ "$differ" -eq 0 ] || fail "the room shows $differ pixels not its own ($bytes-byte segments at the server)"
    kill -TERM "$game_pid"
    expect_exit_status 0
    GAME=$game_alone
done
echo PASS
