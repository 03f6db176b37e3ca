#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A close request from the window manager to each of the game's windows:
# on the splash the game ends, on the menu it ends as Exit does, on the room
# it ends, on the inventory nothing happens, and a message box is dismissed.
GAME=$1 SHOTS=$2
source "$(dirname "$0")/../support/real_window.sh"
start_window_manager openbox

start_game
request_close "$(splash_window)"
expect_clean_end

start_game
request_close "$(open_menu)"
expect_clean_end

start_game
room=$(open_room)
click_window "$room" room_inventory
inventory=$(window_named "^Inventory$")
request_close "$inventory"
holds_for 1 "the game ended after a close request on the inventory" game_running
expect_shown "^Inventory$" "after a close request on it"
request_close "$room"
expect_clean_end

# A Beta Error box goes, and the menu stays.
start_game
menu=$(open_menu)
click_window "$menu" menu_introduction
request_close "$(window_named "Beta Error")"
wait_gone "Beta Error"
expect_running "after a close request on a Beta Error box"
expect_shown "Test of the Skerry3D Game Engine" "after its Beta Error box was closed"
click_window "$menu" menu_exit
expect_clean_end

# The closing message goes, and with it the game.
start_game
request_close "$(play_to_the_closing_message)"
expect_clean_end
echo PASS
