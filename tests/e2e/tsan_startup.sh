#!/usr/bin/env bash
# A real start-up to the room in the ThreadSanitizer build, where all the
# game's threads meet: fontconfig's start and the first window's pictures
# beside the display's opening, the pictures decoded ahead, the music's
# worker with FluidSynth and the audio callback while the menu plays, and the
# thread that takes the signal to end. Any race it reports fails the test.
GAME=$1 SHOTS=$2
source "$(dirname "$0")/lib.sh"
mkdir -p "$SHOTS"
audio=$SHOTS/menu-audio.raw
rm -f "$audio"
# The disk driver calls the audio callback in real time, as a sound card does.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$audio

# The callback writes exact silence until the synthesiser sounds.
music_sounds() { [ -n "$(tr -d '\0' <"$audio" 2>/dev/null | head -c 1)" ]; }
audio_size() { stat -c %s "$audio" 2>/dev/null || echo 0; }
# The sound device closes once the menu's tune has faded.
audio_stopped() {
    local size
    size=$(audio_size)
    sleep 0.3
    [ "$(audio_size)" -eq "$size" ]
}
races_reported() { grep -q "WARNING: ThreadSanitizer" "$SHOTS/stderr.txt"; }

start_game
press_key "$(first_game_window)" space
menu=$(window_named "Test of the Skerry3D Game Engine")
wait_for "the menu music did not sound" music_sounds
read -r x y <<<"$(window_place "$menu")"
click_at $((x + 192)) $((y + 448)) # Begin a New Game
window_named "DLN Demo" >/dev/null
wait_for "the sound device stayed open in the room" audio_stopped
kill -TERM "$game_pid"
expect_exit_status 0
races_reported && fail "ThreadSanitizer reported a race"
echo PASS
