#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The whole demo as a player plays it: splash, menu, the walk to the door, the
# doormat, the inventory, the key, the open door and the closing message.
GAME=$1 SHOTS=$2
source "$(dirname "$0")/../support/real_window.sh"

start_game
press_key "$(first_game_window)" space
menu=$(window_named "Test of the Skerry3D Game Engine")
wait_for_keys "$menu"
click_window "$menu" menu_new_game
room=$(window_named "DLN Demo")
window_shown "Test of the Skerry3D" && fail "the menu is still shown"
expect_placed_at "$room" centred_on_800x600
room_area=$(window_area "$room")
settled_shot room-load "$room_area"
screenshot standing "$(area_of "$room" room_standing_area)"
screenshot speech "$(area_of "$room" room_speech_area)"

click_window "$room" room_door # the walk begins
wait_for "the character did not leave his place" area_changed standing "$(area_of "$room" room_standing_area)"
screenshot room-walk "$room_area"
# He is at the door and speaks (from 1800 to 3800 ms after the click).
wait_for "the character said nothing at the door" area_changed speech "$(area_of "$room" room_speech_area)" 100
screenshot room-door "$room_area"

click_window "$room" room_doormat
click_window "$room" room_inventory
inventory=$(window_named "^Inventory$")
expect_placed_at "$inventory" inventory_on_800x600

# The tool window moves by its title bar, also with no window manager: a
# drag at a player's pace.
read -r x y <<<"$(screen_point "$inventory" inventory_title_bar)"
drag_from "$x" "$y" 0 -100 5 0.05
wait_for "the dragged inventory did not come to 80,363" placed_at "$inventory" 80 363

screenshot doorway "$(area_of "$room" room_doorway_area)"
click_window "$inventory" inventory_doormat # a key!
wait_for "the door did not open" area_changed doorway "$(area_of "$room" room_doorway_area)"
screenshot room-open 800x600+0+0
box=$(window_named "Skerry3D System Message")
settled_shot closing-message 800x600+0+0
press_key "$box" Return
expect_exit_status 0
echo PASS
