#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A flood of pointer motion during a drag of the inventory: the window is
# where the last motion put it soon after the flood, and SIGTERM in the middle
# of one ends the game within half a second. The screen shrinks under the
# menu (RandR, as xrandr --fb does): the menu moves just onto the new screen
# and its buttons answer there. Runs on a screen of 2112 x 1584.
GAME=$1 SHOTS=$2
source "$(dirname "$0")/../support/real_window.sh"
start_window_manager openbox

start_game --scale 1
menu=$(open_menu)
placed_at "$menu" 736 552 || fail "the menu is not centred at first: $(window_place "$menu")"
shrink_screen_to 800x600
wait_for "the menu to move onto the 800 x 600 screen (it is at $(window_place "$menu"))" \
    placed_at "$menu" 160 120
click_window "$menu" menu_new_game # where the player can reach it
room=$(window_named "DLN Demo")
echo "the screen shrunk under the menu: it moved to 160,120, and the room is at $(window_place "$room")"

# Six floods at once: as many motions as the game would take in as many
# seconds, each over the inventory's title bar with the button held.
click_window "$room" room_inventory
inventory=$(window_named "^Inventory$")
read -r x y <<<"$(window_place "$inventory")"
read -r grab_x grab_y <<<"$(screen_point "$inventory" inventory_title_bar)"
points=()
for step in $(seq 15000); do
    points+=($((grab_x + step % 50)) $((grab_y - step % 40)))
done
# Starts the floods; flooders holds them.
flooders=()
flood() {
    flooders=()
    for _ in 1 2 3 4 5 6; do
        move_pointer_through "${points[@]}" &
        flooders+=($!)
    done
}
hold_button_at "$grab_x" "$grab_y"
flood
wait "${flooders[@]}"
release_button $((grab_x + 30)) $((grab_y - 20))
last_ms=$(now_ms)
wait_for "the inventory to follow the last motion (it is at $(window_place "$inventory"))" \
    placed_at "$inventory" $((x + 30)) $((y - 20))
echo "90000 motions during a drag: the inventory was in place $(($(now_ms) - last_ms)) ms after the last"

read -r x y <<<"$(window_place "$inventory")"
read -r grab_x grab_y <<<"$(screen_point "$inventory" inventory_title_bar)"
hold_button_at "$grab_x" "$grab_y"
flood
moved_away() { ! placed_at "$inventory" "$x" "$y"; }
wait_for "the inventory did not follow the flood" moved_away
from=$(now_ms)
kill -TERM "$game_pid"
expect_end_within_half_a_second "SIGTERM in a flood of motion" "$from"
kill "${flooders[@]}" 2>/dev/null || true
wait "${flooders[@]}" 2>/dev/null || true
release_button
echo PASS
