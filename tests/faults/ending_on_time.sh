#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Told to end, the game ends within half a second, with status 0 and nothing
# said, whatever it is busy with: a song far too dense to play in real time
# (refused in one line; the menu stays idle) or the densest it plays, a
# large SF3 soundfont still loading (SIGTERM, SIGINT, the close box, Exit:
# within a quarter of a second, the soundfont's loading abandoned), an X
# server that has stopped (at start-up and at the menu).
GAME_BUILT=$1 BASE=$2
SHOTS=$BASE
source "$(dirname "$0")/../support/real_window.sh"
start_window_manager openbox
[ -n "${XVFB_PID:-}" ] || fail "no X server to stop (XVFB_PID is not set)"

export SDL_AUDIODRIVER=disk

# The clock ticks of CPU (hundredths of a second) the game uses in the next
# two seconds.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }
cpu_ticks_in_two_seconds() {
    local before
    before=$(cpu_ticks)
    sleep 2
    echo $(($(cpu_ticks) - before))
}
# The game has a socket open: it is on its way to the X server.
connecting() { [[ "$(ls -l "/proc/$game_pid/fd" 2>/dev/null)" == *socket:* ]]; }

# COUNT note-ons of one key at time 0 in a song of a tenth of a second; about
# 1.4 million make 4 MB, under the reader's size limit.
chord_song() {
    perl -e '
        my $notes = shift;
        my $track = "\0\x90\x3c\x64" . ("\0\x3c\x64" x ($notes - 1)) . "\x60\x80\x3c\0\0\xff\x2f\0";
        print "MThd", pack("NnnnN", 6, 0, 1, 480, 0x4D54726B), pack("N", length $track), $track;
    ' "$1"
}
refused="driftlantern: no menu music: mainmenu.mid asks for"
for ending in SIGTERM Exit; do
    program_copy "dense-$ending" < <(chord_song 1398000)
    start_game
    menu=$(open_menu)
    wait_for "the game to refuse the dense song" said_something
    [[ "$(said)" == "$refused "*" more than can be played in real time (300)" ]] ||
        fail "expected the refusal, got: $(said)"
    line=$(said)
    used=$(cpu_ticks_in_two_seconds)
    echo "dense song: the menu used $used ticks of CPU in 2 s"
    [ "$used" -le 20 ] || fail "the menu used $used of 200 ticks of CPU in 2 s"
    if [ "$ending" = SIGTERM ]; then
        from=$(now_ms)
        kill -TERM "$game_pid"
    else
        click_window "$menu" menu_exit
        from=$clicked_ms
    fi
    expect_end_within_half_a_second "$ending at the menu" "$from" "$line"
    rm -f "$GAME"
done

# The densest song the reader lets through, 299 notes at once ten times a
# second, sounds without starving the callback and keeps the menu light.
program_copy densest-played < <(chord_song 299)
start_game
open_menu >/dev/null
wait_for "the densest song to sound" test -s "$SHOTS/audio.raw"
used=$(cpu_ticks_in_two_seconds)
echo "densest song played: the menu used $used ticks of CPU in 2 s"
[ "$used" -le 50 ] || fail "the densest song took $used of 200 ticks of CPU in 2 s"
from=$(now_ms)
kill -TERM "$game_pid"
expect_end_within_half_a_second "SIGTERM at the menu" "$from"
rm -f "$GAME" "$SHOTS/audio.raw"

# A large SF3 soundfont takes seconds to load, and the game ends meanwhile.
sf3=/usr/share/sounds/sf3/MuseScore_General.sf3
if [ -s "$sf3" ]; then
    for ending in SIGTERM SIGINT close Exit; do
        program_copy "sf3-$ending" <"$(dirname "$GAME_BUILT")/mainmenu.mid"
        # A read refused halfway through a compressed sample leaves
        # FluidSynth 2.3 a sample of unknown length, for which it asks
        # malloc for 2^64 - 2 bytes and gives up on the null it gets; the
        # sanitizer's allocator, which stops the program there instead, is
        # made to answer as the system's does.
        SDL_SOUNDFONTS=$sf3 ASAN_OPTIONS=$ASAN_OPTIONS:allocator_may_return_null=1 start_game
        menu=$(open_menu)
        case $ending in
        SIGTERM | SIGINT)
            from=$(now_ms)
            kill "-${ending#SIG}" "$game_pid"
            ;;
        close)
            from=$(now_ms)
            request_close "$menu"
            ;;
        Exit)
            click_window "$menu" menu_exit
            from=$clicked_ms
            ;;
        esac
        expect_end_within_half_a_second "$ending while the soundfont loads" "$from"
        # Measured again after the check above: never less than the end took.
        took=$(($(now_ms) - from))
        [ "$took" -lt 250 ] || fail "$ending while the soundfont loads: ended after $took ms"
        rm -f "$GAME"
    done
else
    echo "SKIP the SF3 soundfont: $sf3 is missing (musescore-general-soundfont-small)"
fi

# The X server stops: at start-up, before the first window, and at the menu.
# It goes on again whatever happens, the window manager's own end after it.
# shellcheck disable=SC2016 # run at the end, when XVFB_PID still names the server
at_exit 'kill -CONT "$XVFB_PID"'
GAME=$GAME_BUILT SHOTS=$BASE/stopped-server
kill -STOP "$XVFB_PID"
start_game
wait_for "the game did not reach for the X server" connecting
from=$(now_ms)
kill -TERM "$game_pid"
expect_end_within_half_a_second "SIGTERM at start-up, the X server stopped" "$from"
kill -CONT "$XVFB_PID"

start_game
open_menu >/dev/null
kill -STOP "$XVFB_PID"
from=$(now_ms)
kill -TERM "$game_pid"
expect_end_within_half_a_second "SIGTERM at the menu, the X server stopped" "$from"
kill -CONT "$XVFB_PID"
echo PASS
