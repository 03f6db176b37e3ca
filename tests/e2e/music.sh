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

start_game
sleep 1
press_key "$(visible_game_windows | head -n1)" space
window_named "Test of the Skerry3D Game Engine" >/dev/null
sleep 3
[ "$(size_of)" -gt 0 ] || fail "nothing was played while the menu was open"
loud=$(loud_samples "$audio")
[ "$loud" -gt 10000 ] || fail "the menu music is (nearly) silent: $loud loud samples"

click_at $((80 + 192)) $((60 + 448)) # Begin a New Game: the menu goes, the music with it
window_named "DLN Demo" >/dev/null
sleep 0.5
after_menu=$(size_of)
sleep 1.5
[ "$(size_of)" -eq "$after_menu" ] || fail "audio still plays in the room"
grep -q "no menu music" "$SHOTS/stderr.txt" && fail "$(cat "$SHOTS/stderr.txt")"
kill -TERM "$game_pid"
expect_exit_status 0
echo "PASS ($loud loud samples while the menu was open)"
