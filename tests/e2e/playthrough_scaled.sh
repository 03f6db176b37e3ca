#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The whole demo at twice its size on a 1920 x 1080 screen, played with the
# clicks of the 640 x 480 play-through at doubled coordinates: every window is
# twice as large, and every click lands where it did.
GAME=$1 SHOTS=$2
source "$(dirname "$0")/../support/real_window.sh"
scale=2

start_game --scale 2

splash=$(first_game_window)
expect_size "$splash" $((2 * 496)) $((2 * 290))
wait_for_keys "$splash"
click_window "$splash" splash_frame

menu=$(window_named "Test of the Skerry3D Game Engine")
expect_size "$menu" 1280 960
placed_at "$menu" 320 60 || fail "the menu is at $(window_place "$menu"), expected 320,60"
settled_shot menu 1280x960+320+60
click_window "$menu" menu_new_game

room=$(window_named "DLN Demo")
expect_size "$room" 1280 960
placed_at "$room" 320 60 || fail "the room is at $(window_place "$room"), expected 320,60"
settled_shot room-load 1280x960+320+60
screenshot speech "$(area_of "$room" room_speech_area)"
click_window "$room" room_door # the walk begins
# He is at the door and speaks (from 1800 to 3800 ms after the click).
wait_for "the character said nothing at the door" area_changed speech "$(area_of "$room" room_speech_area)" 400
screenshot room-door 1280x960+320+60

click_window "$room" room_doormat
click_window "$room" room_inventory
inventory=$(window_named "^Inventory$")
screenshot doorway "$(area_of "$room" room_doorway_area)"
click_window "$inventory" inventory_doormat # a key!
wait_for "the door did not open" area_changed doorway "$(area_of "$room" room_doorway_area)"
screenshot room-open 1280x960+320+60

box=$(window_named "Skerry3D System Message")
expect_size "$box" $((2 * 377)) $((2 * 115))
settled_shot closing-message
click_window "$box" closing_message_ok
expect_exit_status 0
echo PASS
