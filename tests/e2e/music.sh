#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The menu's music really sounds while the menu is open and stops with it.
# SDL's disk audio driver writes what the game plays to a file, in real time.
GAME=$1 SHOTS=$2
source "$(dirname "$0")/../support/real_window.sh"
record_audio menu-audio.raw

# How many of the samples (16-bit, as the mixer writes them) are not silent.
loud_samples() { od -An -v -t d2 -w2 "$1" | awk '$1 > 300 || $1 < -300 { n++ } END { print n + 0 }'; }

one_second=$((44100 * 4)) # bytes of 16-bit stereo

start_game
press_key "$(first_game_window)" space
menu=$(window_named "Test of the Skerry3D Game Engine")
# The soundfont loads while the menu is shown; the music follows.
sounds() { [ "$(loud_samples "$audio")" -gt 10000 ]; }
wait_for "the menu music is (nearly) silent" sounds
loud=$(loud_samples "$audio")

click_window "$menu" menu_new_game # the menu goes, the music fades with it
window_named "DLN Demo" >/dev/null
room_shown=$(audio_size)
# Once the tune has faded the sound device closes.
wait_for "the sound device stayed open in the room" audio_stopped
late=$(tail -c +$((room_shown + one_second / 4 + 1)) "$audio" >"$SHOTS/room-audio.raw" &&
    loud_samples "$SHOTS/room-audio.raw")
[ "$late" -eq 0 ] || fail "audio still plays in the room: $late loud samples after the fade"
grep -q "no menu music" "$SHOTS/stderr.txt" && fail "$(cat "$SHOTS/stderr.txt")"
kill -TERM "$game_pid"
expect_exit_status 0
echo "PASS ($loud loud samples while the menu was open)"
