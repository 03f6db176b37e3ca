#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The game's standard streams go wrong: stderr closed, stderr a pipe nobody
# reads, too few file descriptors. With a music file it cannot play (so that
# it has a line to say) it plays to its end all the same, or says the real
# cause in one line.
GAME_BUILT=$1 SHOTS=$2
source "$(dirname "$0")/../support/real_window.sh"
start_window_manager openbox
export SDL_AUDIODRIVER=dummy
cp "$GAME_BUILT" "$SHOTS/driftlantern"
: >"$SHOTS/mainmenu.mid" # empty: "no menu music: mainmenu.mid is empty"
GAME=$SHOTS/driftlantern

play_to_the_end() {
    play_to_the_closing_message >/dev/null
    press_key "$(window_named "Skerry3D System Message")" Return
    expect_exit_status 0
}

"$GAME" 2>&- >/dev/null &
game_pid=$!
play_to_the_end
echo "stderr closed: played to the end"

# A FIFO whose only reader goes once the game holds its write end.
rm -f "$SHOTS/unread"
mkfifo "$SHOTS/unread"
exec 5<>"$SHOTS/unread"
"$GAME" 2>"$SHOTS/unread" >/dev/null &
game_pid=$!
for _ in $(seq 100); do
    [ "$(readlink "/proc/$game_pid/fd/2" 2>/dev/null)" = "$SHOTS/unread" ] && break
    sleep 0.02
done
exec 5<&-
play_to_the_end
echo "stderr a pipe nobody reads: played to the end"

# The sanitizers' own runtime needs descriptors of its own.
if [[ "$(ldd "$GAME")" == *libasan* ]]; then
    echo PASS
    exit 0
fi
status=0
(ulimit -n 6 && exec "$GAME") 2>"$SHOTS/stderr.txt" >/dev/null || status=$?
[ "$status" -eq 1 ] || fail "exit status $status with six descriptors"
grep -q "Too many open files" "$SHOTS/stderr.txt" || fail "not the real cause: $(cat "$SHOTS/stderr.txt")"
echo "six descriptors: $(cat "$SHOTS/stderr.txt")"
echo PASS
