#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The game opens no input method and no locale: at start-up it reads no
# Compose table and no locale database (Xlib's or the C library's) and makes
# one connection to the X server. What counts as a key on the splash is what
# the layout types: on a German layout a dead key alone types nothing and
# leaves the splash be, AltGr+E types € and leaves it. Under a layout that is
# not Latin a Cyrillic letter is "any key" on the splash too, and space,
# Escape, Tab and Enter do in the menu what they always did.
GAME=$1 SHOTS=$2
source "$(dirname "$0")/../support/real_window.sh"
mkdir -p "$SHOTS"

# Under a UTF-8 locale, where libX11's input method would read half a
# megabyte of Compose table.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
if strace -o /dev/null true 2>/dev/null; then
    SDL_AUDIODRIVER=dummy strace -f -qq -e trace=openat,open,access,connect -o "$SHOTS/trace.txt" \
        "$GAME" --no-sound 2>"$SHOTS/stderr.txt" &
    tracer=$!
    first_game_window >/dev/null
    kill -TERM "$(pgrep -P "$tracer")"
    wait "$tracer" || true
    ! grep -i 'compose' "$SHOTS/trace.txt" || fail "the game read a Compose table"
    ! grep -E '/usr/share/X11/locale|/usr/lib/locale' "$SHOTS/trace.txt" | head -n 3 ||
        fail "the game read a locale database"
    # (Xvfb takes connections on the abstract socket, the first one tried.)
    connections=$(grep -c 'connect(.*X11-unix' "$SHOTS/trace.txt" || true)
    [ "$connections" -eq 1 ] || fail "the game made $connections connections to the X server"
else
    echo "no strace here (or no ptrace): the files and connections go unchecked"
fi

# Each from a fresh start: a key after a dead key composes with it, or
# cancels the two.
setxkbmap -layout de || fail "setxkbmap cannot set a German layout"
start_game --no-sound
splash=$(first_game_window)
press_key "$splash" dead_acute # the key right of ß, alone
holds_for 2 "a dead key alone left the splash" window_shown_and_alone "$splash"
kill -TERM "$game_pid"
expect_exit_status 0
start_game --no-sound
press_key "$(first_game_window)" ISO_Level3_Shift+e # AltGr+E: €
window_named "Test of the Skerry3D Game Engine" >/dev/null
kill -TERM "$game_pid"
expect_exit_status 0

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
