#!/usr/bin/env bash
# Two displays side by side on one desktop (800 x 600, and 1024 x 768 beside
# it): the game places its windows on the primary display, the first, not in
# the middle of the whole desktop.
GAME=$1 SHOTS=$2
source "$(dirname "$0")/lib.sh"

eval "$(xdotool getdisplaygeometry --shell)"
echo "desktop $WIDTH x $HEIGHT"
start_game
room=$(click_through_to_room)
read -r x y <<<"$(window_place "$room")"
[ "$x $y" = "80 60" ] || fail "room at $x,$y, expected 80,60 on the 800 x 600 display"
read -r x y <<<"$(window_place "$room")"
click_at $((x + 590)) $((y + 460)) # Inventory
inventory=$(window_named "^Inventory$")
read -r x y <<<"$(window_place "$inventory")"
[ "$x $y" = "80 463" ] || fail "inventory at $x,$y, expected 80,463"
screenshot two-displays
kill -TERM "$game_pid"
expect_exit_status 0
echo PASS
