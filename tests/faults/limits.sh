#!/usr/bin/env bash
# The machine holds the game back: too little address space (prlimit --as at
# 64, 96, 128 and 192 MiB), or no /proc to find the program's folder by. Each
# time the game says so in one line, or goes on as it should, and never takes
# what it wants from the current directory.
GAME_BUILT=$1 BASE=$2
SHOTS=$BASE
source "$(dirname "$0")/lib.sh"
start_window_manager openbox
said() { grep -v '^CRITICAL: ' "$SHOTS/stderr.txt" || true; }

# The sanitizers' runtime alone reserves terabytes of address space.
if [[ "$(ldd "$GAME_BUILT")" == *libasan* ]]; then
    echo "SKIP the address space limits: the sanitizers' runtime needs terabytes of it"
else
    for mib in 64 96 128 192; do
        SHOTS=$BASE/address-space-$mib
        GAME=prlimit start_game --as=$((mib << 20)) "$GAME_BUILT"
        expect_exit_status 1
        [ "$(said | wc -l)" -eq 1 ] || fail "not one line with $mib MiB: $(said)"
        [[ "$(said)" == "driftlantern: out of memory: the address space is limited to $mib MiB"* ]] ||
            fail "not the real cause with $mib MiB: $(said)"
        echo "$mib MiB: $(said)"
    done
fi

# Without /proc the game finds its folder where it was installed, never in
# the current directory: a file named mainmenu.mid there is not read.
if unshare --mount true 2>/dev/null; then
    SHOTS=$BASE/no-proc
    mkdir -p "$SHOTS/elsewhere"
    head -c 4096 /dev/urandom >"$SHOTS/elsewhere/mainmenu.mid"
    cd "$SHOTS/elsewhere"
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
