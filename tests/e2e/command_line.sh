#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The command line: help, version and refusals answer without a display;
# --no-sound plays the menu with no sound device opened and nothing said.
GAME=$1 SHOTS=$2
source "$(dirname "$0")/../support/real_window.sh"
mkdir -p "$SHOTS"

# answer EXPECTED_STATUS ARGUMENT...: runs the game with no display at all;
# its output lands in $SHOTS/out.txt and $SHOTS/err.txt.
answer() {
    local expected=$1 status=0
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY "$GAME" "$@" >"$SHOTS/out.txt" 2>"$SHOTS/err.txt" || status=$?
    [ "$status" -eq "$expected" ] || fail "'$*' ended with $status, expected $expected: $(cat "$SHOTS/err.txt")"
}

answer 0 --version
{ grep -qF '0.01' "$SHOTS/out.txt" && grep -qF 'Beta Release' "$SHOTS/out.txt"; } ||
    fail "--version says '$(cat "$SHOTS/out.txt")'"
answer 0 --help
grep -q '^Usage: driftlantern' "$SHOTS/out.txt" || fail "--help says '$(cat "$SHOTS/out.txt")'"
[ ! -s "$SHOTS/err.txt" ] || fail "--help complained: $(cat "$SHOTS/err.txt")"
answer 2 --fullscreen
{ [ "$(wc -l <"$SHOTS/err.txt")" -eq 1 ] && [ ! -s "$SHOTS/out.txt" ]; } ||
    fail "an unknown option gave '$(cat "$SHOTS/out.txt" "$SHOTS/err.txt")'"

record_audio menu-audio.raw
start_game --no-sound
splash=$(first_game_window)
# Focus follows the pointer on a bare X server: the player points at the
# splash and presses a key.
point_at_middle "$splash"
press_key "$splash" space
menu=$(window_named "Test of the Skerry3D Game Engine")
# The time in which the music would have begun.
holds_for 2 "the disk audio driver wrote a file" test ! -e "$audio"
click_window "$menu" menu_exit
expect_exit_status 0
[ ! -s "$SHOTS/stderr.txt" ] || fail "the game said: $(cat "$SHOTS/stderr.txt")"
echo PASS
