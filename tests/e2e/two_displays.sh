#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Two displays on one desktop joined by Xinerama (the primary 800 x 600, and
# 1024 x 768): the game places its windows on the primary display, not in the
# middle of the whole desktop. (The virtual server lays both displays from
# 0,0, so a primary display elsewhere is left to the headless tests.)
GAME=$1 SHOTS=$2
source "$(dirname "$0")/../support/real_window.sh"

desktop=$(xdpyinfo | awk '/dimensions:/ { print $2 }')
[ "$desktop" = 1024x768 ] || fail "the desktop is $desktop, expected 1024x768 over both displays"
start_game
room=$(click_through_to_room)
expect_placed_at "$room" centred_on_800x600
click_window "$room" room_inventory
expect_placed_at "$(window_named "^Inventory$")" inventory_on_800x600
screenshot two-displays
kill -TERM "$game_pid"
expect_exit_status 0
echo PASS
