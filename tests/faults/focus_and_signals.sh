#!/usr/bin/env bash
# The focus taken away in the middle of the walk: the walk goes on, and the
# speech at the door comes and goes on time. SIGTERM during the walk, under a
# Beta Error box and under the closing message: a clean end, exit status 0.
GAME=$1 SHOTS=$2
source "$(dirname "$0")/lib.sh"
start_window_manager openbox

# Milliseconds since the walk began.
since_click() { echo $((($(date +%s%N) - click_ns) / 1000000)); }
sleep_until() { sleep "$(awk -v ms=$(($1 - $(since_click))) 'BEGIN { print (ms > 0 ? ms : 0) / 1000 }')"; }
# A part of the room, in room pixels: name, width, height, left, top.
room_shot() { screenshot "$1" "$2x$3+$((room_x + $4))+$((room_y + $5))"; }
differing_pixels() { compare -metric AE "$SHOTS/$1.png" "$SHOTS/$2.png" null: 2>&1 || true; }

start_game
room=$(open_room)
read -r room_x room_y <<<"$(window_place "$room")"
sleep 0.5
room_shot standing-before 52 94 8 344   # picStandStill
room_shot door-before 50 94 160 304     # where picWalkUp will stand
room_shot speech-before 192 19 88 280   # lblDoorIsLocked
# Another program's window, ready to take the focus; the player's click on
# the door activates the room and starts the walk.
xmessage -geometry +0+0 "Somewhere else" &
other_pid=$!
other=$(window_named "^xmessage$")
xdotool mousemove $((room_x + 187)) $((room_y + 250)) click 1 # the door
click_ns=$(date +%s%N)
xdotool mousemove 400 590 # off the room, so that no tool tip shows
xdotool windowactivate --sync "$other"
[ "$(since_click)" -lt 1500 ] || fail "the focus moved only $(since_click) ms after the click"
sleep_until 2700 # the speech shows from 1800 to 3800 ms
room_shot speech-during 192 19 88 280
shot_at=$(since_click)
[ "$(xdotool getactivewindow)" = "$other" ] || fail "the game took the focus back"
sleep_until 5000
room_shot standing-after 52 94 8 344
room_shot door-after 50 94 160 304
room_shot speech-after 192 19 88 280
[ "$(xdotool getactivewindow)" = "$other" ] || fail "the game took the focus back"
[ "$(differing_pixels standing-before standing-after)" -gt 500 ] || fail "the character still stands at the start"
[ "$(differing_pixels door-before door-after)" -gt 500 ] || fail "the character did not reach the door"
[ "$(differing_pixels speech-before speech-during)" -gt 100 ] || fail "no speech at the door at $shot_at ms"
[ "$(differing_pixels speech-before speech-after)" -eq 0 ] || fail "the speech is still there 5 s after the click"
kill "$other_pid"
request_close "$room"
expect_clean_end

start_game
room=$(open_room)
click_window "$room" 187 250 # the door
sleep 0.5
kill -TERM "$game_pid"
expect_clean_end

start_game
click_window "$(open_menu)" 64 448 # Introduction
window_named "Beta Error" >/dev/null
kill -TERM "$game_pid"
expect_clean_end

start_game
play_to_the_closing_message >/dev/null
kill -TERM "$game_pid"
expect_clean_end
echo PASS
