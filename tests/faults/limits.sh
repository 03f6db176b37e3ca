#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The machine holds the game back: too little address space (prlimit --as at
# 64, 128, 256 and 383 MiB; at the floor of 384 it plays with its music), a small stack (64 KiB, where it plays with its
# music, and 32 KiB), four or five file descriptors, one process allowed, a
# session bus that takes the connection and never answers, or no /proc to
# find the program's folder by. Each
# time the game says so in one line, or goes on as it should, and never takes
# what it wants from the current directory.
GAME_BUILT=$1 BASE=$2
SHOTS=$BASE
source "$(dirname "$0")/../support/real_window.sh"
start_window_manager openbox

# The sound recorded so far holds a sample that is not silence.
sounded() { [ -n "$(tr -d '\0' <"$audio" 2>/dev/null | head -c 1)" ]; }

# From the splash to the end, the menu left once its music sounds: the game
# must have said nothing. The sound goes to the file record_audio named.
play_to_the_end_hearing_the_menu() {
    local what=$1 menu room
    menu=$(open_menu)
    wait_for "the menu's music $what" sounded
    click_window "$menu" menu_new_game
    room=$(window_named "DLN Demo")
    click_window "$room" room_doormat
    click_window "$room" room_inventory
    click_window "$(window_named "^Inventory$")" inventory_doormat
    press_key "$(window_named "Skerry3D System Message")" Return
    expect_exit_status 0
    [ -z "$(said)" ] || fail "$what: $(said)"
    export SDL_AUDIODRIVER=dummy
}

# The sanitizers' runtime alone reserves terabytes of address space.
if [[ "$(ldd "$GAME_BUILT")" == *libasan* ]]; then
    echo "SKIP the address space limits: the sanitizers' runtime needs terabytes of it"
else
    for mib in 64 128 256 383; do
        SHOTS=$BASE/address-space-$mib
        GAME=prlimit start_game --as=$((mib << 20)) "$GAME_BUILT"
        expect_exit_status 1
        [ "$(said | wc -l)" -eq 1 ] || fail "not one line with $mib MiB: $(said)"
        [[ "$(said)" == "driftlantern: out of memory: the address space is limited to $mib MiB"* ]] ||
            fail "not the real cause with $mib MiB: $(said)"
        echo "$mib MiB: $(said)"
    done

    SHOTS=$BASE/address-space-384
    record_audio audio.raw
    GAME=prlimit start_game --as=$((384 << 20)) "$GAME_BUILT"
    play_to_the_end_hearing_the_menu "at 384 MiB"
    echo "384 MiB: played to the end with the music"
fi

# Every thread has a stack of the game's choosing, whatever the limit, so
# at 64 KiB the main thread alone lives within it: the game plays to its end
# with its music. Below what the main thread needs it says so in one line.
# (The sanitizers' frames are larger, their runtime starts in the limit.)
if [[ "$(ldd "$GAME_BUILT")" == *libasan* ]]; then
    echo "SKIP the stack limits: the sanitizers' frames and runtime need more stack"
else
    SHOTS=$BASE/stack-64-kib
    record_audio audio.raw
    GAME=prlimit start_game --stack=65536 "$GAME_BUILT"
    play_to_the_end_hearing_the_menu "with a 64 KiB stack"
    echo "a 64 KiB stack: played to the end with the music"

    SHOTS=$BASE/stack-32-kib
    GAME=prlimit start_game --stack=32768 "$GAME_BUILT"
    expect_exit_status 1
    [ "$(said)" = "driftlantern: the stack is limited to 32 KiB (ulimit -s), and the game needs 64 KiB" ] ||
        fail "not the real cause with a 32 KiB stack: $(said)"
    echo "a 32 KiB stack: $(said)"
fi

# With only the standard streams open (as from a terminal) and N
# descriptors in all: start_with_descriptors N
start_with_descriptors() {
    # shellcheck disable=SC2016 # a script for the shell it starts
    GAME=bash start_game -c 'for fd in /proc/$$/fd/*; do
            [ "${fd##*/}" -gt 2 ] && eval "exec ${fd##*/}>&-"
        done
        ulimit -n "$1" && exec "$0"' "$GAME_BUILT" "$1"
}

# The sanitizers' runtime needs descriptors and threads of its own.
if [[ "$(ldd "$GAME_BUILT")" != *libasan* ]]; then
    SHOTS=$BASE/four-descriptors
    start_with_descriptors 4
    expect_exit_status 1
    [ "$(said)" = "driftlantern: cannot open a window: Too many open files (too few file descriptors are allowed for the display)" ] ||
        fail "not the real cause with four descriptors: $(said)"
    echo "four descriptors: $(said)"

    # The display opens, fontconfig cannot: the game's line is the only one.
    SHOTS=$BASE/five-descriptors
    start_with_descriptors 5
    expect_exit_status 1
    [ "$(said)" = "driftlantern: cannot look for the font Arial: Too many open files" ] ||
        fail "not the game's one line with five descriptors: $(said)"
    echo "five descriptors: $(said)"

    # A user of their own, since root may start processes beyond any limit.
    SHOTS=$BASE/one-process
    if [ "$(id -u)" -eq 0 ] && setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$GAME_BUILT"; then
        GAME=setpriv start_game --reuid=65534 --regid=65534 --clear-groups \
            prlimit --nproc=1 "$GAME_BUILT"
        open_menu >/dev/null
        wait_for "the game to say why there is no music" test -s "$SHOTS/stderr.txt"
        [ "$(said)" = "driftlantern: no menu music: no thread to play it on: Resource temporarily unavailable" ] ||
            fail "not the real cause with one process allowed: $(said)"
        kill -TERM "$game_pid"
        expect_exit_status 0
        echo "one process allowed: $(said)"
    else
        echo "SKIP one process allowed: no other user can run $GAME_BUILT here"
    fi
fi

# A session bus that never answers: the first window still shows at once
# (libdbus alone would wait for the bus for minutes).
GAME=$GAME_BUILT SHOTS=$BASE/silent-bus
mkdir -p "$SHOTS"
rm -f "$SHOTS/bus"
perl -MIO::Socket::UNIX -e '
    my $bus = IO::Socket::UNIX->new(Type => SOCK_STREAM(), Local => $ARGV[0], Listen => 5) or die;
    my @callers;
    while (my $caller = $bus->accept) { push @callers, $caller }
' "$SHOTS/bus" &
silent_bus=$!
wait_for "the silent bus to listen" test -S "$SHOTS/bus"
from=$(now_ms)
DBUS_SESSION_BUS_ADDRESS=unix:path=$SHOTS/bus start_game
first_game_window >/dev/null
took=$(($(now_ms) - from))
kill "$silent_bus"
echo "a silent session bus: the first window showed after $took ms"
[ "$took" -lt 5000 ] || fail "the first window waited $took ms for a silent session bus"
kill -TERM "$game_pid"
expect_exit_status 0

# Without /proc the game finds its folder where it was installed, never in
# the current directory: a file named mainmenu.mid there is not read. (The
# sanitizers' runtime reads the stack's bounds from /proc.)
if [[ "$(ldd "$GAME_BUILT")" == *libasan* ]]; then
    echo "SKIP no /proc: the sanitizers' runtime needs it"
elif unshare --mount true 2>/dev/null; then
    SHOTS=$BASE/no-proc
    mkdir -p "$SHOTS/elsewhere"
    head -c 4096 /dev/urandom >"$SHOTS/elsewhere/mainmenu.mid"
    cd "$SHOTS/elsewhere"
    # shellcheck disable=SC2016 # a script for the shell it starts
    GAME=unshare start_game --mount sh -c 'mount -t tmpfs none /proc && exec "$0"' "$GAME_BUILT"
    open_menu >/dev/null
    wait_for "the game to say where it looked for its music" test -s "$SHOTS/stderr.txt"
    [[ "$(said)" == "driftlantern: no menu music: mainmenu.mid is in neither /"* ]] ||
        fail "the music was looked for elsewhere: $(said)"
    kill -TERM "$game_pid"
    expect_exit_status 0
    echo "no /proc: $(said)"
    cd - >/dev/null
else
    echo "SKIP no /proc: no mount namespace can be had here"
fi
echo PASS
