#!/usr/bin/env bash
# The menu's music really sounds while the menu is open and stops with it.
# SDL's disk audio driver writes what the game plays to a file, in real time.
GAME=$1 SHOTS=$2
source "$(dirname "$0")/lib.sh"
mkdir -p "$SHOTS"
audio=$SHOTS/menu-audio.raw
rm -f "$audio"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$audio

# How many of the samples (16-bit, as the mixer writes them) are not silent.
loud_samples() { od -An -v -t d2 -w2 "$1" | awk '$1 > 300 || $1 < -300 { n++ } END { print n + 0 }'; }
size_of() { stat -c %s "$audio" 2>/dev/null || echo 0; }

# Waits for `test` to hold, as patiently as the other waits.
await() {
    for _ in $(seq $((patience * 2))); do
        eval "$1" && return 0
        sleep 0.05
    done
    return 1
}
one_second=$((44100 * 4)) # bytes of 16-bit stereo

start_game
press_key "$(first_game_window)" space
window_named "Test of the Skerry3D Game Engine" >/dev/null
# The soundfont loads while the menu is shown; the music follows.
await '[ "$(loud_samples "$audio")" -gt 10000 ]' || fail "the menu music is (nearly) silent"
loud=$(loud_samples "$audio")

click_at $((80 + 192)) $((60 + 448)) # Begin a New Game: the menu goes, the music fades with it
window_named "DLN Demo" >/dev/null
room_shown=$(size_of)
# Once the tune has faded the sound device closes and the file stops growing
# (the driver writes every 46 ms while it is open).
stopped() {
    local size
    size=$(size_of)
    sleep 0.2
    [ "$(size_of)" -eq "$size" ]
}
await stopped || fail "the sound device stayed open in the room"
late=$(tail -c +$((room_shown + one_second / 4 + 1)) "$audio" >"$SHOTS/room-audio.raw" &&
    loud_samples "$SHOTS/room-audio.raw")
[ "$late" -eq 0 ] || fail "audio still plays in the room: $late loud samples after the fade"
grep -q "no menu music" "$SHOTS/stderr.txt" && fail "$(cat "$SHOTS/stderr.txt")"
kill -TERM "$game_pid"
expect_exit_status 0
echo "PASS ($loud loud samples while the menu was open)"
