#!/usr/bin/env bash
# The inventory dragged by its title bar, under one window manager (or none):
#   title_bar_drag.sh WM GAME SHOTS        WM: none, openbox, xfwm4, metacity, icewm, fluxbox
# A drag at a player's pace and one with pointer motion 1 ms apart each end
# with the window's corner exactly where the pointer says; after the window
# manager itself moves the window, the next drag starts from where it is.
# Exits 77 (skipped) when the window manager is not installed.
WM=$1 GAME=$2 SHOTS=$3
source "$(dirname "$0")/../e2e/lib.sh"

start_window_manager() {
    local command
    case "$WM" in
    none) return 0 ;;
    openbox) command=(openbox --sm-disable) ;;
    xfwm4) command=(dbus-run-session -- xfwm4 --compositor=off --sm-client-disable) ;;
    metacity) command=(metacity --sm-disable --no-composite) ;;
    icewm) command=(icewm) ;;
    fluxbox) command=(fluxbox -rc "$SHOTS/fluxbox-init") ;;
    *) fail "unknown window manager $WM" ;;
    esac
    command -v "$WM" >/dev/null || { echo "SKIP: $WM is not installed"; exit 77; }
    mkdir -p "$SHOTS"
    : >"$SHOTS/fluxbox-init"
    fluxbox_without_wallpaper "$SHOTS"
    HOME=$SHOTS XDG_CONFIG_HOME=$SHOTS/xdg-config XDG_CACHE_HOME=$SHOTS/xdg-cache \
        XDG_DATA_HOME=$SHOTS/xdg-data "${command[@]}" >"$SHOTS/wm.log" 2>&1 &
    wm_pid=$!
    trap 'kill "$wm_pid" 2>/dev/null || true' EXIT
    for _ in $(seq 100); do
        wmctrl -m >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    fail "$WM did not start: $(cat "$SHOTS/wm.log")"
}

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
    local name=$1 dx=$2 dy=$3 steps=$4 pause=$5 x y grab_x grab_y moves=() step
    read -r x y <<<"$(window_place "$inventory")"
    grab_x=$((x + 200)) grab_y=$((y + 8))
    xdotool mousemove "$grab_x" "$grab_y"
    sleep 0.3
    xdotool mousedown 1
    sleep 0.2
    for step in $(seq "$steps"); do
        moves+=(mousemove $((grab_x + dx * step / steps)) $((grab_y + dy * step / steps)) sleep "$pause")
    done
    xdotool "${moves[@]}"
    xdotool mouseup 1
    local expected_x=${6:-$((x + dx))} expected_y=${7:-$((y + dy))} ended_x ended_y
    read -r ended_x ended_y <<<"$(corner_settles_at "$inventory" "$expected_x" "$expected_y")"
    echo "$WM $name: ended at $ended_x,$ended_y, expected $expected_x,$expected_y," \
        "off by $((ended_x - expected_x)),$((ended_y - expected_y)) px"
    [ "$ended_x $ended_y" = "$expected_x $expected_y" ] || fail "$name drag ended off its place"
    [ $# -gt 5 ] && return 0
    eval "$(xdotool getmouselocation --shell)"
    [ "$X $Y" = "$((ended_x + 200)) $((ended_y + 8))" ] ||
        fail "after the $name drag the pointer is at $X,$Y on the window's $((X - ended_x)),$((Y - ended_y))"
}

start_window_manager
start_game
room=$(click_through_to_room)
sleep 0.5
read -r x y <<<"$(window_place "$room")"
click_at $((x + 590)) $((y + 460)) # Inventory
inventory=$(window_named "^Inventory$")
sleep 0.5

drag_by paced -60 -200 10 0.05
drag_by fast 60 120 120 0.001
# The window manager moves the window by its own means; the game's next drag
# starts from there.
xdotool windowmove "$inventory" 40 300
[ "$(corner_settles_at "$inventory" 40 300)" = "40 300" ] ||
    fail "the window manager did not move the inventory to 40,300"
sleep 0.3
drag_by "after-wm-move" 30 -40 6 0.02
# Flung far over the top edge: the title bar stays on the screen.
drag_by "over-the-top" 0 -2000 40 0.001 70 0
screenshot after-drags
kill -TERM "$game_pid"
expect_exit_status 0
echo PASS
