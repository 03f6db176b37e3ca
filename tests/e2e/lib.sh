# Helpers for driving the real game in a real X window (run on a virtual X server).
# The caller sets GAME (the program) and SHOTS (where screenshots go).

set -euo pipefail

fail() {
    echo "FAIL: $*" >&2
    if [ -n "${game_pid:-}" ]; then
        describe_game >&2
        kill "$game_pid" 2>/dev/null
    fi
    exit 1
}

# What a failure needs beside its message: whether the game still runs, what
# it said, and which of its windows exist and how.
describe_game() {
    if kill -0 "$game_pid" 2>/dev/null; then
        echo "the game (pid $game_pid) is running: $(ps -o etime=,time= -p "$game_pid" | xargs) (elapsed, cpu)"
        command -v gdb >/dev/null &&
            gdb -p "$game_pid" -batch -ex "thread apply all bt" 2>&1 | grep -E '^(Thread|#)' | head -n 60
    else
        local status=0
        wait "$game_pid" 2>/dev/null || status=$?
        echo "the game (pid $game_pid) has ended with status $status"
    fi
    [ -s "$SHOTS/stderr.txt" ] && { echo "its standard error:"; tail -n 20 "$SHOTS/stderr.txt"; }
    local window
    for window in $(xdotool search --class driftlantern 2>/dev/null); do
        echo "window $window: $(xwininfo -id "$window" 2>/dev/null | grep -E 'Map State|geometry' | xargs)" \
            "$(xprop -id "$window" _NET_WM_USER_TIME 2>/dev/null)"
    done
    echo "the keys are in window $(xdotool getwindowfocus 2>/dev/null);" \
        "$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null)"
    import -window root "$SHOTS/at-failure.png" 2>/dev/null || true
}

# In the sanitizer build memory errors still stop the game, but leaks are
# looked for by the headless tests and the valgrind run: the real program's
# system libraries (D-Bus, the X and sound plugins SDL loads) keep memory
# to the end that is not the game's.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# How many tenths of a second a wait for the game gives it before failing.
# Each wait ends as soon as its check holds, so only a failure waits this
# long; the whole suite runs at once beside the compilers on a test machine,
# where the game can take many times its usual quarter second to start.
patience=300

# start_game [ARGUMENT...]: the game in the background, its output in SHOTS.
start_game() {
    mkdir -p "$SHOTS"
    SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$GAME" "$@" >"$SHOTS/stdout.txt" 2>"$SHOTS/stderr.txt" &
    game_pid=$!
}

# Fluxbox's style sets a wallpaper through ImageMagick, which fails on a
# virtual screen: the message saying so, a window of another program, takes
# the keys from the game's window (and may lie over it) at a random moment.
#   fluxbox_without_wallpaper HOME      (the HOME fluxbox runs with)
fluxbox_without_wallpaper() {
    mkdir -p "$1/.fluxbox"
    echo 'background: none' >"$1/.fluxbox/overlay"
}

# The id of the visible window whose title matches.
window_named() {
    local id
    for _ in $(seq "$patience"); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) || true
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    fail "no window named '$1'"
}

# The game's visible windows (it names every one, some with an empty title).
visible_game_windows() { xdotool search --onlyvisible --class driftlantern 2>/dev/null || true; }

# The first of the game's windows to show.
first_game_window() {
    local id
    for _ in $(seq "$patience"); do
        id=$(visible_game_windows | head -n1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    fail "no game window showed"
}

wait_gone() {
    for _ in $(seq "$patience"); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "window '$1' did not go away"
}

# "X Y" of a window's top-left pixel on the screen, inside any border a window
# manager gave it (xwininfo's corner is the border's; xdotool's own answer
# counts the window's place inside a window manager's frame twice).
window_place() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
                             /Border width/ { border = $NF } END { print x + border, y + border }'
}
placed_at() { [ "$(window_place "$1")" = "$2 $3" ]; }

click_at() {
    xdotool mousemove "$1" "$2"
    sleep 0.2
    xdotool click 1
    sleep 0.3
}

# Waits until a check passes: wait_for DESCRIPTION COMMAND...
wait_for() {
    local what=$1
    shift
    for _ in $(seq "$patience"); do
        "$@" && return 0
        sleep 0.1
    done
    fail "$what"
}

# The first window is the second, or a frame of the window manager's that
# holds it.
is_or_frames() {
    [ "$1" = "$2" ] || xwininfo -children -id "$1" 2>/dev/null | grep -q "^ *$(printf '0x%x' "$2") "
}
# The keyboard focus is on the window.
has_focus() {
    local focus
    focus=$(xdotool getwindowfocus -f 2>/dev/null) || return 1
    is_or_frames "$focus" "$1"
}

# press_key WINDOW KEY: a key pressed as a player presses it, once the window
# shows that it has the keys; the game gives them to its window itself, and
# the pointer stays wherever the player left it.
press_key() {
    wait_for "$(xdotool getwindowname "$1" 2>/dev/null) does not have the keys" has_focus "$1"
    xdotool key "$2"
}

# The whole screen, or with a geometry such as 640x480+80+60 just that part.
screenshot() {
    if [ $# -gt 1 ]; then
        import -window root -crop "$2" +repage "$SHOTS/$1.png"
    else
        import -window root "$SHOTS/$1.png"
    fi
}

# Waits for the game to end and checks its exit status.
expect_exit_status() {
    local status=0
    for _ in $(seq "$patience"); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game_pid" 2>/dev/null && fail "the game did not end"
    wait "$game_pid" || status=$?
    [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"
}

# From start-up to the room with single clicks only: the splash's frame (beside
# its pictures), then "Begin a New Game". Prints the room's id.
click_through_to_room() {
    local splash menu x y
    splash=$(first_game_window)
    sleep 0.5
    read -r x y <<<"$(window_place "$splash")"
    click_at $((x + 20)) $((y + 12)) >&2
    menu=$(window_named "Test of the Skerry3D Game Engine")
    sleep 0.5
    read -r x y <<<"$(window_place "$menu")"
    click_at $((x + 192)) $((y + 448)) >&2
    window_named "DLN Demo"
}
