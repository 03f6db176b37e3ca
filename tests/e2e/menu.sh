#!/usr/bin/env bash
# The splash, the menu, a Beta Error box and Exit, in real windows.
GAME=$1 SHOTS=$2
source "$(dirname "$0")/lib.sh"

start_game
splash=$(first_game_window)
read -r x y <<<"$(window_place "$splash")"
eval "$(xdotool getwindowgeometry --shell "$splash")"
[ "$WIDTH" -eq 496 ] && [ "$HEIGHT" -eq 290 ] || fail "splash is ${WIDTH}x${HEIGHT}"
[ "$x" -eq $(((800 - 496) / 2)) ] && [ "$y" -eq $(((600 - 290) / 2)) ] || fail "splash at $x,$y, not centred"
screenshot splash

press_key "$splash" space
menu=$(window_named "Test of the Skerry3D Game Engine")
only_window_showing() { [ -z "$(visible_game_windows | grep -vx "$1" || true)" ]; }
wait_for "the splash is still there" only_window_showing "$menu"
read -r x y <<<"$(window_place "$menu")"
[ "$x" -eq 80 ] && [ "$y" -eq 60 ] || fail "menu at $x,$y, expected 80,60"
sleep 0.5
screenshot menu

click_at $((80 + 64)) $((60 + 448)) # Introduction
box=$(window_named "Beta Error")
screenshot beta-error
press_key "$box" Return
wait_gone "Beta Error"

click_at $((80 + 520 + 56)) $((60 + 448)) # Exit Driftlantern
expect_exit_status 0
echo "PASS"
