#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The inventory dragged by its title bar, under one window manager (or none):
#   title_bar_drag.sh GAME SHOTS WM        WM: none, or one that start_window_manager knows
# A drag at a player's pace and one with pointer motion 1 ms apart each end
# with the window's corner exactly where the pointer says; after the window
# manager itself moves the window, the next drag starts from where it is.
GAME=$1 SHOTS=$2 WM=$3
source "$(dirname "$0")/../support/real_window.sh"

# Waits until a window's corner is at X Y (up to 5 s); prints where it is.
corner_settles_at() {
    local at
    for _ in $(seq 50); do
        at=$(window_place "$1")
        [ "$at" = "$2 $3" ] && break
        sleep 0.1
    done
    echo "$at"
}

# Holds the button on the title bar, 200 px from the window's left edge, and
# moves the pointer by DX DY in STEPS steps of PAUSE seconds; checks that the
# window ends under the pointer, on the same spot of it, or with X Y given at
# EXPECTED_X EXPECTED_Y instead.
#   drag_by NAME DX DY STEPS PAUSE [EXPECTED_X EXPECTED_Y]
drag_by() {
    local name=$1 dx=$2 dy=$3 steps=$4 pause=$5 x y grab_x grab_y X Y
    read -r x y <<<"$(window_place "$inventory")"
    read -r grab_x grab_y <<<"$(screen_point "$inventory" inventory_title_bar)"
    drag_from "$grab_x" "$grab_y" "$dx" "$dy" "$steps" "$pause"
    local expected_x=${6:-$((x + dx))} expected_y=${7:-$((y + dy))} ended_x ended_y
    read -r ended_x ended_y <<<"$(corner_settles_at "$inventory" "$expected_x" "$expected_y")"
    echo "$WM $name: ended at $ended_x,$ended_y, expected $expected_x,$expected_y," \
        "off by $((ended_x - expected_x)),$((ended_y - expected_y)) px"
    # spectrwm (from 3.5 on) keeps a floating window below its own bar,
    # whatever its client asks for.
    if [ "$WM" = spectrwm ] && [ "$expected_y" -eq 0 ] && [ "$ended_y" -gt 0 ] &&
        [ "$ended_y" -le 32 ]; then
        echo "spectrwm keeps it below its bar, $ended_y px from the top"
        ended_y=0
    fi
    [ "$ended_x $ended_y" = "$expected_x $expected_y" ] || fail "$name drag ended off its place"
    [ $# -gt 5 ] && return 0
    read -r X Y <<<"$(pointer_place)"
    [ "$X $Y" = "$((ended_x + grab_x - x)) $((ended_y + grab_y - y))" ] ||
        fail "after the $name drag the pointer is at $X,$Y on the window's $((X - ended_x)),$((Y - ended_y))"
}

# fluxbox pulls a window it moves onto the edge of another within a few
# pixels of it (the inventory onto the room's left edge): its own rule for
# its players, set off here, where the drag must show where the pointer put
# the window.
if [ "$WM" = fluxbox ]; then
    mkdir -p "$SHOTS/home/.fluxbox"
    echo 'session.screen0.edgeSnapThreshold: 0' >"$SHOTS/home/.fluxbox/init"
fi
start_window_manager "$WM"
# Whether the window manager moves a window on request (_NET_MOVERESIZE_WINDOW)
# or runs a move itself (_NET_WM_MOVERESIZE): twm, vtwm and matchbox do
# neither, and the game moves the window itself there.
supported=$(xprop -root _NET_SUPPORTED 2>/dev/null | grep -oE '_NET_(WM_)?MOVERESIZE(_WINDOW)?' | sort | xargs || true)
echo "$WM supports: ${supported:-neither _NET_MOVERESIZE_WINDOW nor _NET_WM_MOVERESIZE}"
if wm_moves_windows; then
    echo "$WM moves the window itself"
else
    echo "$WM leaves the move to the game"
fi
start_game
room=$(click_through_to_room)
wait_until_placed "$room"
click_window "$room" room_inventory
inventory=$(window_named "^Inventory$")
wait_until_placed "$inventory"

drag_by paced -60 -200 10 0.05
drag_by fast 60 120 120 0.001
# The window manager moves the window by its own means (to 40,300, or there
# with the frame or border it draws); the game's next drag starts from there.
before=$(window_place "$inventory")
move_window_from_outside "$inventory" 40 300
moved_by_the_window_manager() { [ "$(window_place "$inventory")" != "$before" ]; }
wait_for "the window manager did not move the inventory" moved_by_the_window_manager
wait_until_placed "$inventory"
drag_by "after-wm-move" 30 -40 6 0.02
# Flung far over the top edge: the title bar stays on the screen. Where the
# window manager runs the move, it keeps the window on the screen by its own
# rule (openbox, xfwm4, metacity, icewm), or leaves it where the pointer
# holds it, stopped at the screen's top edge (herbstluftwm, fluxbox).
read -r x y <<<"$(window_place "$inventory")"
read -r _ grab_y <<<"$(screen_point "$inventory" inventory_title_bar)"
top=0
case $WM in
herbstluftwm | fluxbox) wm_moves_windows && top=$((y - grab_y)) ;;
esac
drag_by "over-the-top" 0 -2000 40 0.001 "$x" "$top"
screenshot after-drags
kill -TERM "$game_pid"
expect_exit_status 0
echo PASS
