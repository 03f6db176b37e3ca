#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The splash, the menu, a Beta Error box and Exit, in real windows.
GAME=$1 SHOTS=$2
source "$(dirname "$0")/../support/real_window.sh"

start_game
splash=$(first_game_window)
read -r x y <<<"$(window_place "$splash")"
expect_size "$splash" 496 290
{ [ "$x" -eq $(((800 - 496) / 2)) ] && [ "$y" -eq $(((600 - 290) / 2)) ]; } || fail "splash at $x,$y, not centred"
settled_shot splash

press_key "$splash" space
menu=$(window_named "Test of the Skerry3D Game Engine")
only_window_showing() { [ -z "$(visible_game_windows | grep -vx "$1" || true)" ]; }
wait_for "the splash is still there" only_window_showing "$menu"
expect_placed_at "$menu" centred_on_800x600
settled_shot menu

click_window "$menu" menu_introduction
box=$(window_named "Beta Error")
settled_shot beta-error
press_key "$box" Return
wait_gone "Beta Error"

click_window "$menu" menu_exit
expect_exit_status 0
echo "PASS"
