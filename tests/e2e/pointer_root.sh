#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Keys under PointerRoot focus, on a bare X server (as vtwm and evilwm leave
# the focus): with the pointer over a window of the game, a key counts there
# whoever last asked for the focus. Return leaves the splash, Return closes a
# Beta Error box, and Return presses the menu's button that has the focus.
GAME=$1 SHOTS=$2
source "$(dirname "$0")/../support/real_window.sh"

# The player points at the window and presses the key, the keys following
# the pointer.
press_under_pointer_root() {
    point_at_middle "$1"
    focus_follows_pointer_root
    focus_is_pointer_root || fail "the focus is not PointerRoot"
    press_keys "$2"
}

start_game
splash=$(first_game_window)
press_under_pointer_root "$splash" Return
menu=$(window_named "Test of the Skerry3D Game Engine")
click_window "$menu" menu_introduction
box=$(window_named "Beta Error")
press_under_pointer_root "$box" Return
wait_gone "Beta Error"
press_under_pointer_root "$menu" Tab
press_under_pointer_root "$menu" Return # Begin a New Game
window_named "DLN Demo" >/dev/null
kill -TERM "$game_pid"
expect_exit_status 0
echo PASS
