#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The menu music goes wrong: its file empty, cut short, random bytes, 50 MB
# large, a song of nothing (only its end, only tempo events), a FIFO; no sound
# device or card; a soundfont that is missing, a FIFO or broken inside. Each time the
# game says so in one line on stderr (or plays), the menu and the room work as
# ever, leaving the menu and SIGTERM in the room each take under a second.
# Without /proc the menu still sounds.
# The program looks for mainmenu.mid beside itself first, so each case runs a
# copy of it with its own file beside it.
GAME_BUILT=$1 BASE=$2
SHOTS=$BASE
source "$(dirname "$0")/../support/real_window.sh"
start_window_manager openbox
good_music=$(dirname "$GAME_BUILT")/mainmenu.mid
[ -s "$good_music" ] || fail "no menu music beside $GAME_BUILT"

# The real sound path, into a file; SDL says twice that it writes one.
export SDL_AUDIODRIVER=disk

# Fails unless a check passes within a second: within_a_second WHAT COMMAND...
within_a_second() {
    local what=$1 from
    shift
    from=$(now_ms)
    until "$@"; do
        [ $(($(now_ms) - from)) -lt 1000 ] || fail "$what took more than a second"
        sleep 0.02
    done
}
game_ended() { ! game_running; }
# The recorded sound holds a sample that is not silence.
sounds() { [ -n "$(tr -d '\0' <"$1" 2>/dev/null | head -c 1)" ]; }

# Plays from the splash to the room and ends the game with SIGTERM; the game
# must have said `expected` on stderr, or nothing at all when it is empty.
play_expecting() {
    local expected=$1 menu
    start_game
    menu=$(open_menu)
    # The music starts with the menu; its soundfont loads meanwhile. Either
    # it sounds (the disk driver's file fills) or the game says why.
    if [ -z "$expected" ]; then
        wait_for "the music to sound" test -s "$SDL_DISKAUDIOFILE"
        [ -z "$(said)" ] || fail "stderr: $(said)"
    else
        wait_for "the game to say why there is no music" said_something
        [ "$(said | wc -l)" -eq 1 ] || fail "not one line on stderr: $(said)"
        [[ "$(said)" == "driftlantern: no menu music: $expected"* ]] ||
            fail "expected 'no menu music: $expected', got: $(said)"
    fi
    click_window "$menu" menu_new_game
    within_a_second "leaving the menu" window_shown "DLN Demo"
    kill -TERM "$game_pid"
    within_a_second "ending on SIGTERM" game_ended
    expect_exit_status 0
    echo "$(basename "$SHOTS"): $(said)"
    rm -f "$GAME" "$SHOTS/mainmenu.mid" "$SHOTS/audio.raw" # only what it said stays
}

# The copy itself plays its music quietly: it reads the file beside it.
program_copy good <"$good_music"
play_expecting ""

program_copy empty </dev/null
play_expecting "mainmenu.mid is empty"

size=$(stat -c %s "$good_music")
program_copy truncated < <(head -c $((size / 2)) "$good_music")
play_expecting "mainmenu.mid is not a standard MIDI file: "

program_copy random-bytes < <(head -c 4096 /dev/urandom)
play_expecting "mainmenu.mid is not a standard MIDI file: it has no MThd header"

# The real tune at its head, then zeros up to 50 MB.
program_copy fifty-megabytes <"$good_music"
truncate -s 50M "$SHOTS/mainmenu.mid"
play_expecting "mainmenu.mid is 52428800 bytes, too large for a MIDI file"

program_copy no-sound-device <"$good_music"
SDL_AUDIODRIVER=no-such-driver play_expecting "no sound device: "

# Without a sound card ALSA's own lines stay away: only the game's is seen.
if ! compgen -G "/dev/snd/pcmC*" >/dev/null; then
    program_copy no-sound-card <"$good_music"
    SDL_AUDIODRIVER=alsa play_expecting "no sound device: "
fi

# PipeWire's client library, where it is installed, keeps its own lines.
if ldconfig -p | grep -q 'libpipewire-0.3.so.0 '; then
    program_copy pipewire-without-a-server <"$good_music"
    SDL_AUDIODRIVER=pipewire play_expecting "no sound device: "
fi

# One track holding only its end: a valid file with nothing to play.
program_copy only-the-end < <(printf 'MThd\0\0\0\6\0\0\0\1\1\340MTrk\0\0\0\4\0\377\057\0')
play_expecting "mainmenu.mid holds no notes to play"

program_copy tempo-only < <(printf 'MThd\0\0\0\6\0\0\0\1\1\340MTrk\0\0\0\013\0\377\121\3\7\241\040\0\377\057\0')
play_expecting "mainmenu.mid holds no notes to play"

program_copy fifo </dev/null
rm "$SHOTS/mainmenu.mid"
mkfifo "$SHOTS/mainmenu.mid"
play_expecting "$SHOTS/mainmenu.mid is not a regular file"

# The game reads SDL_SOUNDFONTS itself and checks each soundfont named there
# before the synthesiser sees it.
program_copy no-soundfont <"$good_music"
SDL_SOUNDFONTS=$SHOTS/missing.sf2 play_expecting "no General MIDI soundfont in SDL_SOUNDFONTS: cannot open "

program_copy soundfont-fifo <"$good_music"
mkfifo "$SHOTS/fifo.sf2"
SDL_SOUNDFONTS=$SHOTS/fifo.sf2 play_expecting "no General MIDI soundfont in SDL_SOUNDFONTS: $SHOTS/fifo.sf2 is not a regular file"

# A right header and nothing sound behind it: found while the menu is shown.
program_copy broken-soundfont <"$good_music"
{ printf 'RIFF\4\1\0\0sfbk'; head -c 260 /dev/zero; } >"$SHOTS/broken.sf2"
SDL_SOUNDFONTS=$SHOTS/broken.sf2 play_expecting "cannot load the soundfont $SHOTS/broken.sf2"

# In a sandbox without /proc the synthesiser reads the soundfont from the
# descriptor the game opened, and the menu sounds. Without /proc the game
# looks for its music where it is installed, so the build's folder stands in
# there. (The sanitizers' runtime reads the stack's bounds from /proc.)
installed=${DL_INSTALLED_PROGRAM_DIR:?the installed program folder is not given}
if [[ "$(ldd "$GAME_BUILT")" == *libasan* ]]; then
    echo "SKIP no /proc: the sanitizers' runtime needs it"
elif ! [ -d "$installed" ] || ! unshare --mount true 2>/dev/null; then
    echo "SKIP no /proc: no mount namespace, or no $installed to stand in for"
else
    SHOTS=$BASE/no-proc
    mkdir -p "$SHOTS"
    export SDL_DISKAUDIOFILE=$SHOTS/audio.raw
    # shellcheck disable=SC2016 # a script for the shell it starts
    GAME=unshare start_game --mount sh -c 'mount --bind "$1" "$2" && mount -t tmpfs none /proc &&
        exec "$2/driftlantern"' sh "$(dirname "$GAME_BUILT")" "$installed"
    open_menu >/dev/null
    wait_for "the menu to sound without /proc" sounds "$SDL_DISKAUDIOFILE"
    [ -z "$(said)" ] || fail "without /proc: $(said)"
    kill -TERM "$game_pid"
    expect_exit_status 0
    echo "no /proc: the menu sounds"
fi
echo PASS
