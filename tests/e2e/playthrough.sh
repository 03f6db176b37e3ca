#!/usr/bin/env bash
# The whole demo as a player plays it: splash, menu, the walk to the door, the
# doormat, the inventory, the key, the open door and the closing message.
GAME=$1 SHOTS=$2
source "$(dirname "$0")/lib.sh"
room_area=640x480+80+60

# Room client pixels to screen pixels: the room lies at 80, 60 on 800 x 600.
click_room() { click_at $((80 + $1)) $((60 + $2)); }

start_game
press_key "$(first_game_window)" space
menu=$(window_named "Test of the Skerry3D Game Engine")
sleep 0.3
click_at $((80 + 192)) $((60 + 448)) # Begin a New Game
room=$(window_named "DLN Demo")
xdotool search --onlyvisible --name "Test of the Skerry3D" >/dev/null 2>&1 && fail "the menu is still shown"
read -r x y <<<"$(window_place "$room")"
[ "$x" -eq 80 ] && [ "$y" -eq 60 ] || fail "room at $x,$y, expected 80,60"
sleep 0.3
screenshot room-load $room_area

click_room 187 250 # the door: the walk begins
sleep 0.8
screenshot room-walk $room_area
sleep 1.3 # the character is at the door and speaks (1800..3800 ms)
screenshot room-door $room_area

click_room 135 375 # the doormat, beside the character's feet
click_room 590 460 # Inventory
inventory=$(window_named "^Inventory$")
eval "$(xdotool getwindowgeometry --shell "$inventory")"
[ "$X" -eq 80 ] && [ "$Y" -eq 463 ] || fail "inventory at $X,$Y, expected its client area at 83,481"

# The tool window moves by its title bar, also with no window manager.
xdotool mousemove 300 470
sleep 0.2
xdotool mousedown 1
sleep 0.1
for step in 1 2 3 4 5; do
    xdotool mousemove 300 $((470 - 20 * step))
    sleep 0.05
done
xdotool mouseup 1
wait_for "the dragged inventory did not come to 80,363" placed_at "$inventory" 80 363

click_at $((83 + 40)) $((381 + 28)) # the doormat in the inventory: a key!
sleep 0.4
screenshot room-open 800x600+0+0
box=$(window_named "Skerry3D System Message")
screenshot closing-message 800x600+0+0
press_key "$box" Return
expect_exit_status 0
echo PASS
