#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Two million pointer motions at the X server's own speed during a title-bar
# drag of the inventory, with no window manager (the game moves the window
# itself) or under one (WM, as start_window_manager knows it): the game stays
# alive, its memory stays flat, and the window is where the last motion put
# it soon after it.
#   drag_flood.sh GAME SHOTS [WM]
GAME=$1 SHOTS=$2 WM=${3:-none}
source "$(dirname "$0")/../support/real_window.sh"
flood_tool=$(test_tool motion_flood)
[ -x "$flood_tool" ] || { echo "SKIP: no motion_flood (built only with libxcb-xtest0-dev)"; exit 0; }

# Generous correctness bounds, not a measure of speed: a game that coalesces
# the motions is in place within a frame and grows by nothing; one that does
# not is seconds late and grows by hundreds of MiB. The bounds leave room
# for a sanitizer build on a loaded machine.
late_bound_ms=5000 growth_bound_kib=$((64 * 1024))

start_window_manager "$WM"
start_game
room=$(open_room)
click_window "$room" room_inventory
inventory=$(window_named "^Inventory$")
wait_until_placed "$inventory"
read -r x y <<<"$(window_place "$inventory")"
read -r grab_x grab_y <<<"$(screen_point "$inventory" inventory_title_bar)"
before_kib=$(resident_kib "$game_pid")

# The resident size, sampled through the flood until told to stop.
: >"$SHOTS/resident.txt"
rm -f "$SHOTS/flood-done"
(while [ ! -e "$SHOTS/flood-done" ]; do resident_kib "$game_pid" >>"$SHOTS/resident.txt"; sleep 0.05; done) &
sampler=$!
hold_button_at "$grab_x" "$grab_y"
"$flood_tool" 2000000 "$grab_x" $((grab_y - 40)) 50 40 $((grab_x + 30)) $((grab_y - 20)) ||
    fail "the flood did not reach the X server"
last_ms=$(now_ms)
release_button
touch "$SHOTS/flood-done"
wait "$sampler"
wait_for "the inventory to follow the last motion to $((x + 30)),$((y - 20)) (it is at $(window_place "$inventory"))" \
    placed_at "$inventory" $((x + 30)) $((y - 20))
late_ms=$(($(now_ms) - last_ms))
expect_running "in the flood"
peak_kib=$(sort -n "$SHOTS/resident.txt" | tail -n1)
[ -n "$peak_kib" ] || fail "no reading of the game's memory during the flood"
growth_kib=$((peak_kib - before_kib))
echo "2000000 motions during a drag: in place $late_ms ms after the last; resident" \
    "$((before_kib / 1024)) MiB before, at most $((peak_kib / 1024)) MiB during"
[ "$late_ms" -le "$late_bound_ms" ] ||
    fail "the inventory came to the last motion's place $late_ms ms after it (bound $late_bound_ms ms)"
# AddressSanitizer's allocator keeps memory of its own for every block the X
# library hands over and frees (the flood grows a sanitized game by 100 MiB
# and more on either backend, a release build by 1 or 2): there the figure
# is not the game's.
if grep -q libasan "/proc/$game_pid/maps"; then
    echo "a sanitized build: its memory is AddressSanitizer's, not checked"
else
    [ "$growth_kib" -le "$growth_bound_kib" ] ||
        fail "the flood grew the game by $((growth_kib / 1024)) MiB (bound $((growth_bound_kib / 1024)) MiB)"
fi
kill -TERM "$game_pid"
expect_exit_status 0
echo PASS
