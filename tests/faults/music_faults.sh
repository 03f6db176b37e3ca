#!/usr/bin/env bash
# The menu music goes wrong: its file empty, cut short, random bytes or 50 MB
# large; no sound device; no soundfont. Each time the game says so in one line
# on stderr, and the menu and the room work as ever.
# The program looks for mainmenu.mid beside itself first, so each case runs a
# copy of it with its own file beside it.
GAME_BUILT=$1 BASE=$2
SHOTS=$BASE
source "$(dirname "$0")/lib.sh"
start_window_manager
good_music=$(dirname "$GAME_BUILT")/mainmenu.mid
[ -s "$good_music" ] || fail "no menu music beside $GAME_BUILT"

# A copy of the program in its own directory, with the music file the case
# gives it on standard input.
program_copy() {
    SHOTS=$BASE/$1
    rm -rf "$SHOTS"
    mkdir -p "$SHOTS"
    cp "$GAME_BUILT" "$SHOTS/driftlantern"
    cat >"$SHOTS/mainmenu.mid"
    GAME=$SHOTS/driftlantern
}

# Plays from the splash to the room and closes it; the game must have said
# `expected` on stderr, or nothing at all when it is empty.
play_expecting() {
    local expected=$1 menu room
    start_game
    menu=$(open_menu)
    sleep 1 # the music starts with the menu
    if [ -z "$expected" ]; then
        [ -s "$SHOTS/stderr.txt" ] && fail "stderr: $(cat "$SHOTS/stderr.txt")"
    else
        [ "$(wc -l <"$SHOTS/stderr.txt")" -eq 1 ] || fail "not one line on stderr: $(cat "$SHOTS/stderr.txt")"
        grep -q "^driftlantern: no menu music: $expected" "$SHOTS/stderr.txt" ||
            fail "expected 'no menu music: $expected', got: $(cat "$SHOTS/stderr.txt")"
    fi
    click_window "$menu" 192 448 # Begin a New Game
    room=$(window_named "DLN Demo")
    request_close "$room"
    expect_exit_status 0
    echo "$(basename "$SHOTS"): $(cat "$SHOTS/stderr.txt")"
    rm -f "$GAME" "$SHOTS/mainmenu.mid" # only what it said stays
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

# The game reads SDL_SOUNDFONTS itself and checks each soundfont named there
# before SDL_mixer sees it, so no SDL_FORCE_SOUNDFONTS is needed.
program_copy no-soundfont <"$good_music"
SDL_SOUNDFONTS=$SHOTS/missing.sf2 play_expecting "no General MIDI soundfont in SDL_SOUNDFONTS: "
echo PASS
