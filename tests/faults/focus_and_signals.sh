#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The focus taken away in the middle of the walk: the walk goes on, and the
# speech at the door comes and goes on time. SIGTERM during the walk, under a
# Beta Error box and under the closing message: a clean end, exit status 0.
GAME=$1 SHOTS=$2
source "$(dirname "$0")/../support/real_window.sh"
start_window_manager openbox

# Milliseconds since the walk began.
since_click() { echo $(($(now_ms) - clicked_ms)); }
has_focus_elsewhere() { [ "$(active_window)" = "$other" ]; }

start_game
room=$(open_room)
standing_area=$(area_of "$room" room_standing_area)
at_door_area=$(area_of "$room" room_at_door_area)
speech_area=$(area_of "$room" room_speech_area)
settled_shot standing-before "$standing_area"
screenshot door-before "$at_door_area"
screenshot speech-before "$speech_area"
# Another program's window, ready to take the focus; the player's click on
# the door activates the room and starts the walk.
xmessage -geometry +0+0 "Somewhere else" &
other_pid=$!
other=$(window_named "^xmessage$")
click_window "$room" room_door
move_pointer_to 400 590 # off the room, so that no tool tip shows
activate_other_window "$other"
[ "$(since_click)" -lt 1500 ] || fail "the focus moved only $(since_click) ms after the click"
# The speech shows from 1800 to 3800 ms after the click: seen in that time,
# gone after it (a tenth of a second allowed for the click's own way).
wait_for "no speech at the door" area_changed speech-before "$speech_area" 100
shown_at=$(since_click)
has_focus_elsewhere || fail "the game took the focus back"
{ [ "$shown_at" -ge 1700 ] && [ "$shown_at" -lt 3800 ]; } || fail "the speech was first seen at $shown_at ms"
wait_for "the speech is still there $(since_click) ms after the click" shows_again speech-before "$speech_area"
gone_at=$(since_click)
{ [ "$gone_at" -ge 3700 ] && [ "$gone_at" -le 5000 ]; } || fail "the speech was gone at $gone_at ms"
echo "the speech at the door was seen at $shown_at ms and gone at $gone_at ms after the click"
screenshot standing-after "$standing_area"
screenshot door-after "$at_door_area"
has_focus_elsewhere || fail "the game took the focus back"
[ "$(differing_pixels standing-before standing-after)" -gt 500 ] || fail "the character still stands at the start"
[ "$(differing_pixels door-before door-after)" -gt 500 ] || fail "the character did not reach the door"
kill "$other_pid"
request_close "$room"
expect_clean_end

start_game
room=$(open_room)
settled_shot standing-before "$(area_of "$room" room_standing_area)"
click_window "$room" room_door
wait_for "the walk did not begin" area_changed standing-before "$(area_of "$room" room_standing_area)"
kill -TERM "$game_pid"
expect_clean_end

start_game
click_window "$(open_menu)" menu_introduction
window_named "Beta Error" >/dev/null
kill -TERM "$game_pid"
expect_clean_end

start_game
play_to_the_closing_message >/dev/null
kill -TERM "$game_pid"
expect_clean_end
echo PASS
