#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The game fits the monitors a desktop has, under openbox:
#   screen_fit.sh GAME SHOTS monitors     on a 2560 x 1024 screen
#   screen_fit.sh GAME SHOTS shrink       on a 1920 x 1080 screen
# monitors: the screen is two RandR monitors of 1280 x 1024 side by side
# (xrandr --setmonitor, as a dock or a projector makes them), the right one
# the primary: the menu is centred on that one, not across both.
# shrink: with the room at 2x (the size the game picks on 1920 x 1080), the
# screen shrinks to 1440 x 900, where 2x no longer fits: the room comes down
# to 1x on the screen and "Inventory" is reached there.
GAME=$1 SHOTS=$2 CASE=$3
source "$(dirname "$0")/../support/real_window.sh"

case "$CASE" in
monitors)
    # (Before any client: the server keeps them, running with -noreset.)
    xrandr --setmonitor left 1280/338x1024/270+0+0 screen
    xrandr --setmonitor '*right' 1280/338x1024/270+1280+0 none
    start_window_manager openbox
    start_game
    menu=$(open_menu)
    wait_until_placed "$menu"
    expect_size "$menu" 640 480
    placed_at "$menu" $((1280 + 320)) 272 ||
        fail "the menu is at $(window_place "$menu"), not centred on the primary monitor (at 1600,272)"
    ;;
shrink)
    start_window_manager openbox
    scale=2
    start_game
    room=$(open_room)
    wait_until_placed "$room"
    expect_size "$room" 1280 960
    shrink_screen_to 1440x900
    fits_at_1x() {
        local x y
        read -r x y <<<"$(window_place "$room")"
        [ "$(window_size "$room")" = "640 480" ] && [ "$x" -ge 0 ] && [ "$y" -ge 0 ] &&
            [ $((x + 640)) -le 1440 ] && [ $((y + 480)) -le 900 ]
    }
    wait_for "the room did not come down to 1x on the 1440 x 900 screen (it is $(window_size "$room" | tr ' ' x) at $(window_place "$room"))" \
        fits_at_1x
    scale=1
    click_window "$room" room_inventory
    wait_for "\"Inventory\" clicked on the 1440 x 900 screen opened no inventory" \
        window_shown "^Inventory$"
    inventory=$(window_named "^Inventory$")
    on_the_screen() {
        local x y width height
        read -r x y <<<"$(window_place "$inventory")"
        read -r width height <<<"$(window_size "$inventory")"
        [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + width)) -le 1440 ] && [ $((y + height)) -le 900 ]
    }
    wait_for "the inventory is not wholly on the 1440 x 900 screen (it is $(window_size "$inventory" | tr ' ' x) at $(window_place "$inventory"))" \
        on_the_screen
    echo "the screen shrunk under the room at 2x: the room is 640x480 at $(window_place "$room")," \
        "the inventory $(window_size "$inventory" | tr ' ' x) at $(window_place "$inventory")"
    ;;
*) fail "no case '$CASE'" ;;
esac
kill -TERM "$game_pid"
expect_exit_status 0
echo PASS
