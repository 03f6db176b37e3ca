#!/usr/bin/env bash
# The whole demo at twice its size on a 1920 x 1080 screen, played with the
# clicks of the 640 x 480 play-through at doubled coordinates: every window is
# twice as large, and every click lands where it did.
GAME=$1 SHOTS=$2
source "$(dirname "$0")/lib.sh"

start_game --scale 2

# Client pixels of the design size to screen pixels of a window whose client
# area lies at $1, $2.
click_doubled() { click_at $(($1 + 2 * $3)) $(($2 + 2 * $4)); }

splash=$(first_game_window)
eval "$(xdotool getwindowgeometry --shell "$splash")"
[ "$WIDTH" -eq $((2 * 496)) ] && [ "$HEIGHT" -eq $((2 * 290)) ] ||
    fail "the splash is ${WIDTH}x$HEIGHT, expected twice 496x290"
sleep 0.5
click_doubled "$X" "$Y" 20 12 # the splash's frame, beside its pictures

menu=$(window_named "Test of the Skerry3D Game Engine")
eval "$(xdotool getwindowgeometry --shell "$menu")"
[ "$X $Y ${WIDTH}x$HEIGHT" = "320 60 1280x960" ] ||
    fail "the menu is ${WIDTH}x$HEIGHT at $X,$Y, expected 1280x960 at 320,60"
sleep 0.5
screenshot menu 1280x960+320+60
click_doubled 320 60 192 448 # Begin a New Game

room=$(window_named "DLN Demo")
eval "$(xdotool getwindowgeometry --shell "$room")"
[ "$X $Y ${WIDTH}x$HEIGHT" = "320 60 1280x960" ] ||
    fail "the room is ${WIDTH}x$HEIGHT at $X,$Y, expected 1280x960 at 320,60"
sleep 0.3
click_doubled 320 60 187 250 # the door: the walk begins
sleep 2.1                    # the character is at the door and speaks (1800..3800 ms)
screenshot room-door 1280x960+320+60

click_doubled 320 60 135 375 # the doormat, beside the character's feet
click_doubled 320 60 590 460 # Inventory
inventory=$(window_named "^Inventory$")
eval "$(xdotool getwindowgeometry --shell "$inventory")"
# The tool window's frame is 3 pixels wide and its title bar 15 high, twice over.
click_doubled $((X + 2 * 3)) $((Y + 2 * 18)) 40 28 # the doormat in the inventory: a key!
sleep 0.4
screenshot room-open 1280x960+320+60

box=$(window_named "Skerry3D System Message")
eval "$(xdotool getwindowgeometry --shell "$box")"
screenshot closing-message
# OK: centred, its bottom edge 12 pixels above the client area's, twice over.
click_at $((X + WIDTH / 2)) $((Y + HEIGHT - 2 * (3 + 12 + 11)))
expect_exit_status 0
echo PASS
