#!/usr/bin/env bash
# Runs the program unpacked from the Debian package (run on a virtual X server): its
# first window, a key to the menu, and "Exit Driftlantern" ends it cleanly.
#   run_unpacked.sh ROOT SHOTS
GAME=$1/usr/bin/driftlantern SHOTS=$2
source "$(dirname "$0")/../e2e/lib.sh"
menu_title='Driftlantern ß1 (Test of the Skerry3D Game Engine by Quennick)'

[ -x "$GAME" ] || fail "no unpacked program at $GAME"
start_game
first=
for _ in $(seq 100); do
    first=$(visible_game_windows | head -n1)
    [ -n "$first" ] && break
    sleep 0.1
done
[ -n "$first" ] || fail "no window at start-up: $(cat "$SHOTS/stderr.txt")"
screenshot first-window

press_key "$first" space
# xdotool matches titles as regular expressions on bytes that are not always
# UTF-8, so the menu is found by a plain part of its title and then compared.
menu=$(window_named 'Test of the Skerry3D Game Engine by Quennick')
[ "$(xdotool getwindowname "$menu")" = "$menu_title" ] ||
    fail "the menu is titled '$(xdotool getwindowname "$menu")'"
read -r x y <<<"$(window_place "$menu")"
[[ $x -eq 80 && $y -eq 60 ]] || fail "menu at $x,$y, expected 80,60"
screenshot menu

click_at $((80 + 576)) $((60 + 448)) # Exit Driftlantern
expect_exit_status 0

# Outside the package's root the music is not beside the program; if it was
# not found, the data directory the program looked in must be the package's.
if grep -q 'no menu music' "$SHOTS/stderr.txt"; then
    grep -q 'nor /usr/share/driftlantern$' "$SHOTS/stderr.txt" ||
        fail "the program looks for its music elsewhere: $(cat "$SHOTS/stderr.txt")"
fi
echo PASS
