#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The whole demo by keys alone with --keyboard, Tab and Return and never a
# click, under a window manager (or none): the door has the focus as the room
# opens, Return walks the character to it, Tab goes on to the doormat and
# Return takes it, the focus goes on to "Inventory" and Return opens the
# inventory, whose doormat takes the focus, and Return there finds the key;
# Return on the closing message ends the game with status 0. With no speech
# service (silent) the game says nothing about it; with one (speaking) every
# text the player meets reaches it, in the order met:
#   keyboard_play.sh GAME SHOTS WM silent|speaking
GAME=$1 SHOTS=$2 WM=$3 SPEECH=$4
source "$(dirname "$0")/../support/real_window.sh"

if [ "$SPEECH" = speaking ]; then
    start_speech_service
else
    use_no_speech_service
fi
start_window_manager "$WM"
start_game --keyboard --no-sound
splash=$(first_game_window)
press_key "$splash" space
menu=$(window_named "Test of the Skerry3D Game Engine")
press_key "$menu" Tab # from Introduction to Begin a New Game
press_keys Return
room=$(window_named "DLN Demo")
wait_until_placed "$room"
standing_area=$(area_of "$room" room_standing_area)
speech_area=$(area_of "$room" room_speech_area)
doorway_area=$(area_of "$room" room_doorway_area)
settled_shot standing "$standing_area"
screenshot speech "$speech_area"

press_key "$room" Return # on the door, which has the focus
wait_for "Return on the door did not start the walk" area_changed standing "$standing_area"
wait_for "the character said nothing at the door" area_changed speech "$speech_area" 100
# Off the door: its frame goes with the focus.
settled_shot door-framed "$doorway_area"
press_key "$room" Tab
wait_for "Tab did not take the focus off the door" area_changed door-framed "$doorway_area" 50
screenshot door-plain "$doorway_area"
press_key "$room" Return # takes the doormat; the focus goes on to "Inventory"
press_key "$room" Return
inventory=$(window_named "^Inventory$")
wait_for "the inventory does not have the keys" has_focus "$inventory"
press_keys Return # on the doormat in the inventory: a key
wait_for "the door did not open" area_changed door-plain "$doorway_area"
box=$(window_named "Skerry3D System Message")
wait_for "the closing message does not have the keys" has_focus "$box"
press_keys Return
expect_clean_end
if [ "$SPEECH" = speaking ]; then
    spoken_in_order "Begin a New Game" "Door to Governor's Mansion" "Locked...What a surprise!" \
        "Doormat on the stoop" "Inventory" "Doormat in the inventory" "Hmm...A key!" \
        "Skerry3D System Message" "Congratulations - You've beaten the shortest demo" ||
        fail "the texts spoken were not those met, in order: $(spoken_texts)"
fi
echo PASS
