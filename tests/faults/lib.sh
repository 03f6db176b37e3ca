# Helpers for the fault scripts: the end-to-end and window-manager helpers;
# each script starts a real window manager (openbox) on its virtual X server,
# so that close requests, focus and stacking go through a window manager as
# they do on a desktop.
# The caller sets GAME (the program) and SHOTS (where its files go).

source "$(dirname "${BASH_SOURCE[0]}")/../wm/lib.sh"

# Asks the window manager to close a window, as its close box or Alt+F4
# would: openbox sends the window WM_DELETE_WINDOW.
request_close() { wmctrl -i -c "$1"; }

# A copy of the program (GAME_BUILT) in a folder of its own under BASE,
# named by the case, with the music file the case gives it on standard
# input; its sound goes to audio.raw there. Sets SHOTS and GAME.
program_copy() {
    SHOTS=$BASE/$1
    rm -rf "$SHOTS"
    mkdir -p "$SHOTS"
    cp "$GAME_BUILT" "$SHOTS/driftlantern"
    cat >"$SHOTS/mainmenu.mid"
    GAME=$SHOTS/driftlantern
    export SDL_DISKAUDIOFILE=$SHOTS/audio.raw
}

# The splash, the first window and the only one at start-up. Prints its id.
splash_window() { first_game_window; }

# Any key on the splash leads to the menu. Prints the menu's id.
open_menu() {
    press_key "$(splash_window)" space
    window_named "Test of the Skerry3D Game Engine"
}

# A click at a point of a window's client area (the game's windows are all
# borderless to the window manager, so the client area is the whole window).
click_window() {
    local x y
    read -r x y <<<"$(window_place "$1")"
    click_at $((x + $2)) $((y + $3))
}

# A click at a point of the inventory's client area, below the frame and the
# small title bar that the game draws itself.
click_inventory() { click_window "$1" $((3 + $2)) $((18 + $3)); }

# Up to the room, from start-up. Prints the room's id.
open_room() {
    local menu
    menu=$(open_menu)
    click_window "$menu" 192 448 # Begin a New Game
    window_named "DLN Demo"
}

# Fails unless the game ends with status 0 and says nothing.
# From start-up to the closing message: the doormat, the Inventory, the key.
play_to_the_closing_message() {
    local room
    room=$(open_room)
    click_window "$room" 235 375 # the doormat
    click_window "$room" 590 460 # Inventory
    click_inventory "$(window_named "^Inventory$")" 40 28 # the key
    window_named "Skerry3D System Message"
}

expect_clean_end() {
    expect_exit_status 0
    [ -s "$SHOTS/stderr.txt" ] && fail "stderr: $(cat "$SHOTS/stderr.txt")"
    return 0
}

# Fails unless the game still runs.
expect_running() { kill -0 "$game_pid" 2>/dev/null || fail "the game ended: $1"; }

# Fails unless the window is still shown.
expect_shown() {
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || fail "'$1' is not shown: $2"
}

# What the game said on stderr, without the disk audio driver's own lines.
said() { grep -v '^CRITICAL: ' "$SHOTS/stderr.txt" || true; }
said_something() { [ -n "$(said)" ]; }

# Milliseconds since the epoch.
now_ms() { date +%s%3N; }

# Waits for the game to end, from FROM_MS; the game is killed after 5 s.
# Fails unless it ended within half a second with status 0, having said
# nothing but EXPECTED_LINE (when given).
#   expect_end_within_half_a_second WHAT FROM_MS [EXPECTED_LINE]
expect_end_within_half_a_second() {
    local what=$1 from_ms=$2 expected_line=${3:-} status=0 took guard
    (sleep 5 && kill -KILL "$game_pid" 2>/dev/null) &
    guard=$!
    wait "$game_pid" || status=$?
    took=$(($(now_ms) - from_ms))
    kill "$guard" 2>/dev/null || true
    wait "$guard" 2>/dev/null || true
    echo "$(basename "$SHOTS"): $what: ended in $took ms, status $status"
    [ "$status" -eq 0 ] || fail "$what: exit status $status"
    [ "$took" -lt 500 ] || fail "$what: the game took $took ms to end"
    [ "$(said)" = "$expected_line" ] || fail "$what: stderr: $(said)"
}
