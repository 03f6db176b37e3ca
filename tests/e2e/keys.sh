#!/usr/bin/env bash
# The game opens no input method: it reads the Compose table of no locale and
# keeps to SDL's own connections to the X server, and its keys still work,
# under a layout that is not Latin too: a Cyrillic letter is "any key" on the
# splash, and space, Escape, Tab and Enter do in the menu what they always did.
GAME=$1 SHOTS=$2
source "$(dirname "$0")/../support/real_window.sh"
mkdir -p "$SHOTS"

# Under a UTF-8 locale, where libX11's input method would read half a
# megabyte of Compose table.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
if strace -o /dev/null true 2>/dev/null; then
    SDL_AUDIODRIVER=dummy strace -f -qq -e trace=openat,connect -o "$SHOTS/trace.txt" \
        "$GAME" --no-sound 2>"$SHOTS/stderr.txt" &
    tracer=$!
    first_game_window >/dev/null
    kill -TERM "$(pgrep -P "$tracer")"
    wait "$tracer" || true
    ! grep -i 'compose' "$SHOTS/trace.txt" || fail "the game read a Compose table"
    connections=$(grep -c 'connect(.*X11-unix' "$SHOTS/trace.txt" || true)
    # SDL's two: one for the events, one to wake its event wait.
    [ "$connections" -le 2 ] || fail "the game made $connections connections to the X server"
else
    echo "no strace here (or no ptrace): the files and connections go unchecked"
fi

setxkbmap -layout ru || fail "setxkbmap cannot set a Russian layout"
start_game --no-sound
press_key "$(first_game_window)" Cyrillic_ef
menu=$(window_named "Test of the Skerry3D Game Engine")
press_key "$menu" space # on Introduction
window_named "Beta Error" >/dev/null
press_key "$(window_named "Beta Error")" Escape
wait_gone "Beta Error"
press_key "$menu" Tab
press_keys Return # Begin a New Game
window_named "DLN Demo" >/dev/null
kill -TERM "$game_pid"
expect_exit_status 0
echo PASS
