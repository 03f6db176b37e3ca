#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The X server refuses a picture's memory (BadAlloc on a pixmap or a shared
# segment): once the splash at 2x shows, its address space is held to 1 MiB
# more than it has, too little for the menu's picture (4.7 MiB). The game
# either goes on, drawing the menu by another way, whose buttons then answer,
# or ends saying why in one line of its own, never with Xlib's four-line
# report; the server itself lives on.
# Runs on a screen of 1920 x 1080.
GAME=$1 SHOTS=$2
source "$(dirname "$0")/../support/real_window.sh"
scale=2

prlimit --pid "$XVFB_PID" --as=unlimited ||
    { echo "SKIP: prlimit cannot limit the X server's memory here"; exit 0; }

start_game
splash=$(first_game_window)
wait_for_keys "$splash"
server_kib=$(awk '/^VmSize:/ { print $2 }' "/proc/$XVFB_PID/status")
prlimit --pid "$XVFB_PID" --as=$(((server_kib + 1024) * 1024))
press_keys space
menu_or_end() { window_shown "Test of the Skerry3D Game Engine" || ! game_running; }
wait_for "neither a menu nor an end" menu_or_end
if game_running; then
    menu=$(window_named "Test of the Skerry3D Game Engine")
    echo "the menu's picture refused: the game went on, stderr: $(said)"
    ! grep -q 'X Error of failed request' "$SHOTS/stderr.txt" || fail "Xlib's report of the refusal"
    click_window "$menu" menu_exit
    expect_exit_status 0
else
    status=0
    wait "$game_pid" || status=$?
    echo "the menu's picture refused: the game ended with status $status, saying: $(said)"
    one_line_of_its_own() { [ "$(said | wc -l)" -eq 1 ] && said | grep -q '^driftlantern: '; }
    one_line_of_its_own || fail "the game ended with status $status saying: $(said)"
fi
kill -0 "$XVFB_PID" 2>/dev/null || fail "the X server ended: the refusal was not the game's to meet"
echo PASS
