#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A real start-up to the room in the ThreadSanitizer build, where all the
# game's threads meet: fontconfig's start and the first window's pictures
# beside the display's opening, the pictures decoded ahead, the music's
# worker with FluidSynth and the audio callback while the menu plays, and the
# thread that takes the signal to end, also while the music loads. Any race
# it reports fails the test.
GAME=$1 SHOTS=$2
source "$(dirname "$0")/../support/real_window.sh"
# The disk driver calls the audio callback in real time, as a sound card does.
record_audio menu-audio.raw
# Once the game is ending, what it still waits on is abandoned when the grace
# runs out (the music's thread among it, when a loaded machine slows the
# ending down): ThreadSanitizer would call that thread leaked.
export TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}report_thread_leaks=0"

# The callback writes exact silence until the synthesiser sounds.
music_sounds() { [ -n "$(tr -d '\0' <"$audio" 2>/dev/null | head -c 1)" ]; }
races_reported() { grep -q "WARNING: ThreadSanitizer" "$SHOTS/stderr.txt"; }

# SIGTERM, as a desktop's logout sends it; the game ends cleanly.
end_game_without_a_race() {
    kill -TERM "$game_pid"
    expect_exit_status 0
    races_reported && fail "ThreadSanitizer reported a race $1"
    return 0
}

start_game
press_key "$(first_game_window)" space
menu=$(window_named "Test of the Skerry3D Game Engine")
wait_for "the menu music did not sound" music_sounds
click_window "$menu" menu_new_game
window_named "DLN Demo" >/dev/null
wait_for "the sound device stayed open in the room" audio_stopped
end_game_without_a_race "on the way to the room"

# Ended as soon as the menu shows, while its soundfont loads: the ending meets
# the music's worker at its work.
start_game
press_key "$(first_game_window)" space
window_named "Test of the Skerry3D Game Engine" >/dev/null
end_game_without_a_race "in an end while the music loads"
echo PASS
