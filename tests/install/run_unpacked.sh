#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the program unpacked from the Debian package as its desktop entry
# starts it (run on a virtual X server): its first window, a key to the menu,
# whose music plays from the package's data, and "Exit Driftlantern" ends it
# cleanly.
#   run_unpacked.sh ROOT SHOTS
ROOT=$1 SHOTS=$2
source "$(dirname "$0")/../support/real_window.sh"
menu_title='Driftlantern ß1 (Test of the Skerry3D Game Engine by Quennick)'

# The entry names the program in its first Exec line (its actions' follow);
# a player's PATH holds the games directory.
command=$(sed -n '0,/^Exec=/s/^Exec=//p' "$ROOT/usr/share/applications/net.skerrymoor.Driftlantern.desktop")
GAME=$(PATH=$ROOT/usr/games command -v "$command") ||
    fail "the desktop entry's command '$command' is not in the package's games directory"
record_audio menu-audio.raw
start_game
first=$(first_game_window)
screenshot first-window

press_key "$first" space
# xdotool matches titles as regular expressions on bytes that are not always
# UTF-8, so the menu is found by a plain part of its title and then compared.
menu=$(window_named 'Test of the Skerry3D Game Engine by Quennick')
[ "$(window_title "$menu")" = "$menu_title" ] ||
    fail "the menu is titled '$(window_title "$menu")'"
expect_placed_at "$menu" centred_on_800x600
screenshot menu

music_written() { [ "$(audio_size)" -gt 0 ]; }
wait_for "no music from the package's data" music_written

click_window "$menu" menu_exit
expect_exit_status 0
# (SDL's disk driver announces itself; the game's own lines are what count.)
grep 'driftlantern:' "$SHOTS/stderr.txt" && fail "the game complained"
echo PASS
