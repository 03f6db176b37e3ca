# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# The one library of every test that drives the real program in real windows:
# a virtual X server, a window manager of the test's choice, the game started,
# its windows found, clicked and typed into as a player does, waits for a
# state, and a failure told in one line with what it needs beside it.
# A player only moves the pointer, clicks and types: nothing here gives a
# window the focus or clicks twice to be safe.
#
# A test sets GAME (the program) and SHOTS (where its screenshots and the
# game's output go) before it starts the game; game_pid is the game started
# last, wm_pid the window manager.

set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/x_server.sh"
source "$(dirname "${BASH_SOURCE[0]}")/game_points.sh"
source "$(dirname "${BASH_SOURCE[0]}")/image_compare.sh"

# How many times its design size the game is drawn (--scale).
scale=1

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

# One of the small programs the tests make trouble with (tests/support/x_tools),
# built beside the game.
test_tool() { echo "$(dirname "${GAME_BUILT:-$GAME}")/test-tools/$1"; }

# The resident size of a process in KiB (VmRSS), 0 once it has ended.
resident_kib() { awk '/^VmRSS:/ { print $2; found = 1 } END { if (!found) print 0 }' "/proc/$1/status" 2>/dev/null || echo 0; }

# --- Failures and the end of a test ---------------------------------------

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

# --- Waiting for a state --------------------------------------------------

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

# Fails unless a check holds throughout SECONDS, looked at ten times a second:
# holds_for SECONDS DESCRIPTION COMMAND...
holds_for() {
    local seconds=$1 what=$2
    shift 2
    for _ in $(seq $((seconds * 10))); do
        "$@" || fail "$what"
        sleep 0.1
    done
}

# Milliseconds since the epoch.
now_ms() { date +%s%3N; }

# --- Window managers ------------------------------------------------------

# How each window manager starts.
wm_command() {
    case "$1" in
    openbox) echo "openbox --sm-disable" ;;
    xfwm4) echo "xfwm4 --compositor=off" ;;
    metacity) echo "metacity --sm-disable --no-composite" ;;
    # (Its default font, "variable", is not on a bare X server.)
    evilwm) echo "evilwm -fn fixed" ;;
    matchbox) echo "matchbox-window-manager" ;;
    *) echo "$1" ;;
    esac
}

# Whether the window manager manages the screen: most say so the EWMH way
# (wmctrl -m); twm and vtwm mark the root window with their colours, and xmonad (with
# no configuration of its own) only takes the keyboard focus to the root.
wm_ready() {
    case "$1" in
    twm | vtwm) xprop -root _MIT_PRIORITY_COLORS 2>/dev/null | grep -q CARDINAL ;;
    xmonad) [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p' | xargs printf '%d')" ] ;;
    # herbstluftwm's start-up script sets its rules (among them, that a new
    # window takes the focus) after it says so.
    herbstluftwm) wmctrl -m >/dev/null 2>&1 && herbstclient list_rules 2>/dev/null | grep -q 'manage=off' ;;
    *) wmctrl -m >/dev/null 2>&1 ;;
    esac
}

# Whether the window manager minimises a window that asks for it (ICCCM's
# WM_CHANGE_STATE, as xdotool windowminimize sends it) in a way the game
# brings it back from: the tiling ones and dwm have nowhere to put it and
# leave it be, and so do vtwm (which takes no such request) and evilwm (which
# has no icons); twm turns it into an icon of its own, which the game's
# request to map the window again does not yet bring back.
wm_minimises() {
    case "$1" in
    none | dwm | herbstluftwm | xmonad | spectrwm | bspwm | twm | vtwm | evilwm) return 1 ;;
    esac
}

# Whether the window manager moves a window by the title bar its client
# draws when the client asks (EWMH's _NET_WM_MOVERESIZE, in the list of the
# window manager whose check window names itself), as the game asks it to.
wm_moves_windows() {
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*# //p')
    [ -n "$check" ] &&
        xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "# $check\$" &&
        xprop -root _NET_SUPPORTED 2>/dev/null | grep -qw _NET_WM_MOVERESIZE
}

# Whether the window manager leaves the keys to the pointer (PointerRoot
# focus): a window has the keys while the pointer is over it, and none is
# given them as it opens.
wm_keys_follow_pointer() {
    case "$1" in
    vtwm | evilwm) return 0 ;;
    esac
    return 1
}

# Fluxbox's style sets a wallpaper through ImageMagick, which fails on a
# virtual screen: the message saying so, a window of another program, takes
# the keys from the game's window (and may lie over it) at a random moment.
#   fluxbox_without_wallpaper HOME      (the HOME fluxbox runs with)
fluxbox_without_wallpaper() {
    mkdir -p "$1/.fluxbox"
    echo 'background: none' >"$1/.fluxbox/overlay"
}

# Starts the window manager (none: "none") and waits until it manages the
# screen; it is stopped when the test ends. Its settings and caches stay in
# SHOTS.
start_window_manager() {
    mkdir -p "$SHOTS/home"
    [ "$1" = none ] && return 0
    [ "$1" = fluxbox ] && fluxbox_without_wallpaper "$SHOTS/home"
    # xmonad runs its compiled configuration from there, under that name,
    # and with none of its own would try to build one; the default is itself.
    if [ "$1" = xmonad ]; then
        mkdir -p "$SHOTS/home/.cache/xmonad"
        ln -sf "$(command -v xmonad)" "$SHOTS/home/.cache/xmonad/xmonad-x86_64-linux"
    fi
    local wm_words session
    read -r -a wm_words <<<"$(wm_command "$1")"
    HOME=$SHOTS/home XDG_CONFIG_HOME=$SHOTS/home/.config XDG_CACHE_HOME=$SHOTS/home/.cache \
        XDG_DATA_HOME=$SHOTS/home/.local/share dbus-run-session -- "${wm_words[@]}" \
        >"$SHOTS/wm.log" 2>&1 &
    session=$!
    for _ in $(seq 150); do
        if wm_ready "$1"; then
            # The window manager itself, not the session bus wrapped round it
            # (by its command line: xmonad runs on under another name).
            wm_pid=$(pgrep -P "$session" -f "^[^ ]*$1" | head -n1)
            at_exit stop_window_manager
            return 0
        fi
        sleep 0.1
    done
    fail "$1 did not start: $(cat "$SHOTS/wm.log")"
}

# Fluxbox may hang in its own handler of the terminate signal (it talks to
# the X server from there, interrupting itself), and would outlive the test:
# a window manager still there after a second is killed outright.
stop_window_manager() {
    [ -n "${wm_pid:-}" ] || return 0
    kill -CONT "$wm_pid" 2>/dev/null
    kill "$wm_pid" 2>/dev/null || return 0
    for _ in $(seq 10); do
        kill -0 "$wm_pid" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -KILL "$wm_pid" 2>/dev/null || true
}

# Asks the window manager to close a window, as its close box or Alt+F4
# would: the window is sent WM_DELETE_WINDOW.
request_close() { wmctrl -i -c "$1"; }

# --- The screen -----------------------------------------------------------

# Shrinks the screen to WIDTHxHEIGHT, as a smaller monitor would (RandR, as
# xrandr --fb does).
shrink_screen_to() {
    local output
    output=$(xrandr -q | awk '/ connected/ { print $1; exit }')
    xrandr --newmode "$1" 0 "${1%x*}" 0 0 0 "${1#*x}" 0 0 0
    xrandr --addmode "$output" "$1"
    xrandr --output "$output" --mode "$1" --fb "$1"
}

# --- The game -------------------------------------------------------------

# start_game [ARGUMENT...]: the game in the background, its output in SHOTS.
# shellcheck disable=SC2120 # most tests start it with no arguments
start_game() {
    mkdir -p "$SHOTS"
    SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$GAME" "$@" >"$SHOTS/stdout.txt" 2>"$SHOTS/stderr.txt" &
    game_pid=$!
}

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

# The desktop's speech service is never the test's: the game speaks to a
# service of the tests' own (start_speech_service) or to none at all, and
# starts none itself.
use_no_speech_service() {
    export SPEECHD_ADDRESS=unix_socket:$SHOTS/no-speech-service SPEECHD_CMD=/nonexistent
}
start_speech_service() {
    mkdir -p "$SHOTS"
    "$(test_tool speech_service_double)" "$SHOTS/speech.socket" "$SHOTS/speech.txt" &
    at_exit "kill $! 2>/dev/null"
    wait_for "the speech service did not start" test -S "$SHOTS/speech.socket"
    export SPEECHD_ADDRESS=unix_socket:$SHOTS/speech.socket SPEECHD_CMD=/nonexistent
}
# Every text the game asked the service to say, in order, one a line.
spoken_texts() { sed -n 's/^say //p' "$SHOTS/speech.txt" 2>/dev/null || true; }
# Whether the texts said so far hold every one of TEXTS, in that order (several
# may have been said as one).
spoken_in_order() {
    local heard text
    heard=$(spoken_texts | tr '\n' ' ')
    for text in "$@"; do
        case $heard in
        *"$text"*) heard=${heard#*"$text"} ;;
        *) return 1 ;;
        esac
    done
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

# Fails unless the game ends with status 0 and says nothing.
expect_clean_end() {
    expect_exit_status 0
    [ -s "$SHOTS/stderr.txt" ] && fail "stderr: $(cat "$SHOTS/stderr.txt")"
    return 0
}

# Fails unless the game still runs.
expect_running() { kill -0 "$game_pid" 2>/dev/null || fail "the game ended: $1"; }
game_running() { kill -0 "$game_pid" 2>/dev/null; }

# What the game said on stderr, without the disk audio driver's own lines,
# nor the sanitizer's note that it gave a library a null for an impossible
# allocation (only where a test lets it, as the system's allocator does).
said() { grep -Ev '^(CRITICAL: |==[0-9]+==WARNING: AddressSanitizer failed to allocate )' "$SHOTS/stderr.txt" || true; }
said_something() { [ -n "$(said)" ]; }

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

# --- The game's sound ------------------------------------------------------

# record_audio NAME: from now on the game's sound goes to the file NAME in
# SHOTS, which SDL's disk audio driver writes in real time, as a sound card
# takes it. Sets `audio` to the file.
record_audio() {
    mkdir -p "$SHOTS"
    audio=$SHOTS/$1
    rm -f "$audio"
    export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$audio
}
audio_size() { stat -c %s "$audio" 2>/dev/null || echo 0; }
# The sound device has closed: the file stops growing (the driver writes
# every 23 ms while it is open).
audio_stopped() {
    local size
    size=$(audio_size)
    sleep 0.2
    [ "$(audio_size)" -eq "$size" ]
}

# --- Windows --------------------------------------------------------------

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
window_shown() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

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
        window_shown "$1" || return 0
        sleep 0.1
    done
    fail "window '$1' did not go away"
}

# The window is shown and no other window of the game is.
window_shown_and_alone() { [ "$(visible_game_windows)" = "$1" ]; }

# Fails unless the window is still shown.
expect_shown() { window_shown "$1" || fail "'$1' is not shown: $2"; }

# A window of that title exists, shown or not.
window_exists() { xdotool search --name "$1" >/dev/null 2>&1; }
# A window's title as its legacy property has it.
window_title() { xdotool getwindowname "$1"; }
# "WIDTH HEIGHT" of a window, without any frame.
window_size() {
    local WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(WIDTH|HEIGHT)=')"
    echo "$WIDTH $HEIGHT"
}
# Fails unless the window is WIDTH x HEIGHT: expect_size WINDOW WIDTH HEIGHT
expect_size() {
    [ "$(window_size "$1")" = "$2 $3" ] ||
        fail "$(window_title "$1") is $(window_size "$1" | tr ' ' x), expected $2x$3"
}
# The window that the window manager says is active.
active_window() { xdotool getactivewindow 2>/dev/null; }

viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
not_viewable() { ! viewable "$1"; }

# "X Y" of a window's top-left pixel on the screen, inside any border a window
# manager gave it (xwininfo's corner is the border's; xdotool's own answer
# counts the window's place inside a window manager's frame twice).
window_place() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
                             /Border width/ { border = $NF } END { print x + border, y + border }'
}
# placed_at WINDOW X Y, or placed_at WINDOW NAMED_PLACE.
placed_at() {
    if [ $# -eq 2 ]; then
        [ "$(window_place "$1")" = "$(scaled "$2")" ]
    else
        [ "$(window_place "$1")" = "$2 $3" ]
    fi
}
# Fails unless the window is at the named place (game_points.sh).
expect_placed_at() {
    placed_at "$1" "$2" || fail "$(xdotool getwindowname "$1") at $(window_place "$1"), expected ${!2}"
}

# The window has stayed where it is over a fifth of a second: the window
# manager has done placing it (the game puts some back where it wants them).
stays_put() {
    local place
    place=$(window_place "$1")
    sleep 0.2
    [ "$(window_place "$1")" = "$place" ]
}
wait_until_placed() { wait_for "$(xdotool getwindowname "$1") kept moving" stays_put "$1"; }

# The first window is the second, or a frame of the window manager's that
# holds it.
is_or_frames() {
    [ "$1" = "$2" ] || xwininfo -children -id "$1" 2>/dev/null | grep -q "^ *$(printf '0x%x' "$2") "
}
# The keys go to the window: the keyboard focus is on it, or the focus is
# PointerRoot (as vtwm and evilwm leave it) and the pointer is over it.
has_focus() {
    local focus
    if focus_is_pointer_root; then
        under_pointer "$1"
    else
        focus=$(xdotool getwindowfocus -f 2>/dev/null) || return 1
        is_or_frames "$focus" "$1"
    fi
}
# The pointer is over the window (or the frame that holds it).
under_pointer() {
    local WINDOW
    eval "$(xdotool getmouselocation --shell | grep '^WINDOW=')"
    is_or_frames "$WINDOW" "$1"
}
wait_for_keys() { wait_for "$(xdotool getwindowname "$1" 2>/dev/null) does not have the keys" has_focus "$1"; }

# --- Points, clicks and keys ----------------------------------------------

# The named point or area of game_points.sh at the game's scale.
scaled() {
    local value values=()
    for value in ${!1}; do
        values+=($((value * scale)))
    done
    echo "${values[*]}"
}

# "X Y" on the screen of a named point of a window.
screen_point() {
    local x y dx dy
    read -r x y <<<"$(window_place "$1")"
    read -r dx dy <<<"$(scaled "$2")"
    echo "$((x + dx)) $((y + dy))"
}

# A click at a point of the screen, the pointer moved there first and left a
# moment, as a player's hand does, so that the window under it (and a window
# manager that follows the pointer) has seen it arrive. clicked_ms is when
# the button went down.
click_at() {
    xdotool mousemove "$1" "$2"
    sleep 0.2
    # shellcheck disable=SC2034 # read by the tests that time a click
    clicked_ms=$(now_ms)
    xdotool click 1
}

# The pointer moved to a point of the screen, no button pressed (a player's
# hand putting it there, or out of the way).
move_pointer_to() { xdotool mousemove "$1" "$2"; }
# Where the pointer is on the screen: "X Y".
pointer_place() {
    local X Y
    eval "$(xdotool getmouselocation --shell | grep -E '^[XY]=')"
    echo "$X $Y"
}
# The pointer rested on the middle of a window, as a player points at it
# before typing where the keys follow the pointer.
point_at_middle() {
    local x y width height
    read -r x y <<<"$(window_place "$1")"
    read -r width height <<<"$(window_size "$1")"
    move_pointer_to $((x + width / 2)) $((y + height / 2))
    sleep 0.2
}

# hold_button_at X Y: the start of a drag, as a player's hand makes it: the
# pointer rests on the point a moment, the button goes down and is held, and
# the hand waits a moment more before it moves.
hold_button_at() {
    xdotool mousemove "$1" "$2"
    sleep 0.3
    xdotool mousedown 1
    sleep 0.2
}

# The pointer moved with the button held from X Y by DX DY in STEPS even
# steps, PAUSE seconds apart, all from one program, so that nothing but the
# pauses comes between the motions: move_held_by X Y DX DY STEPS PAUSE
move_held_by() {
    local x=$1 y=$2 dx=$3 dy=$4 steps=$5 pause=$6 step moves=()
    for step in $(seq "$steps"); do
        moves+=(mousemove $((x + dx * step / steps)) $((y + dy * step / steps)) sleep "$pause")
    done
    xdotool "${moves[@]}"
}
# The pointer moved through the points X1 Y1 X2 Y2 ... one motion each,
# as fast as the server takes them.
move_pointer_through() {
    local moves=()
    while [ $# -gt 1 ]; do
        moves+=(mousemove "$1" "$2")
        shift 2
    done
    xdotool "${moves[@]}"
}
# The end of a drag: the button comes up where the pointer is, or at X Y.
# shellcheck disable=SC2120 # most drags end where the pointer is
release_button() {
    [ $# -eq 2 ] && xdotool mousemove "$1" "$2"
    xdotool mouseup 1
}
# drag_from X Y DX DY STEPS PAUSE: a whole drag from a point of the screen.
drag_from() {
    hold_button_at "$1" "$2"
    move_held_by "$@"
    release_button
}

# click_window WINDOW POINT: a click at a named point of a window.
click_window() {
    local x y
    read -r x y <<<"$(screen_point "$1" "$2")"
    click_at "$x" "$y"
}

# The window is the one a player sees at a named point of it (the pointer
# moved there), not one lying over it.
in_front_at() {
    local x y WINDOW
    read -r x y <<<"$(screen_point "$1" "$2")"
    xdotool mousemove "$x" "$y"
    eval "$(xdotool getmouselocation --shell | grep '^WINDOW=')"
    is_or_frames "$WINDOW" "$1"
}

# press_key WINDOW KEY: a key pressed as a player presses it, once the window
# shows that it has the keys; the game gives them to its window itself, and
# the pointer stays wherever the player left it.
press_key() {
    wait_for_keys "$1"
    xdotool key "$2"
}

# Keys pressed as a player presses them wherever the keys are now, for a
# test that has just seen where they are (or means to find out where the
# window manager lets them go): press_keys KEY...
press_keys() { xdotool key "$@"; }

# --- Other programs' doings -----------------------------------------------

# The keyboard focus left to the pointer (PointerRoot), as a window manager
# of that kind (vtwm, evilwm) leaves it.
focus_follows_pointer_root() { "$(test_tool pointer_root_focus)"; }
# The keys go wherever the pointer is.
focus_is_pointer_root() { "$(test_tool pointer_root_focus)" --check; }

# Another program's window made active, as a player's click on it or the
# window manager's Alt+Tab would; returns once the window manager has done it.
activate_other_window() { xdotool windowactivate --sync "$1"; }
# The window moved to X Y by someone other than the game (the window manager,
# or a tool of the player's desktop), the ICCCM way and the EWMH way, since
# some window managers (spectrwm) heed only the latter.
move_window_from_outside() {
    xdotool windowmove "$1" "$2" "$3"
    wmctrl -i -r "$1" -e "0,$2,$3,-1,-1" 2>/dev/null || true
}
# Asks the window manager to minimise a window, as its title bar would, and
# waits (a little) until it has.
minimise() { timeout 2 xdotool windowminimize --sync "$1" || true; }

# --- Screenshots ----------------------------------------------------------

# The whole screen, or with a geometry such as 640x480+80+60 just that part.
screenshot() {
    if [ $# -gt 1 ]; then
        import -window root -crop "$2" +repage "$SHOTS/$1.png"
    else
        import -window root "$SHOTS/$1.png"
    fi
}

# The part of the screen a window covers, as an ImageMagick geometry.
window_area() {
    local x y width height
    read -r x y <<<"$(window_place "$1")"
    read -r width height <<<"$(window_size "$1")"
    echo "${width}x${height}+${x}+${y}"
}
# A named area of a window (game_points.sh) on the screen, as an ImageMagick
# geometry.
area_of() {
    local x y width height left top
    read -r x y <<<"$(window_place "$1")"
    read -r width height left top <<<"$(scaled "$2")"
    echo "${width}x${height}+$((x + left))+$((y + top))"
}

differing_pixels() { differing_pixels_between "$SHOTS/$1.png" "$SHOTS/$2.png"; }

# settled_shot NAME [GEOMETRY]: screenshots of the screen or a part of it
# until two in a row agree: the windows there have drawn.
settled_shot() {
    local name=$1 area=("${@:2}")
    screenshot "$name" "${area[@]}"
    for _ in $(seq 30); do
        sleep 0.1
        screenshot "$name-next" "${area[@]}"
        [ "$(differing_pixels "$name" "$name-next")" -eq 0 ] && return 0
        mv "$SHOTS/$name-next.png" "$SHOTS/$name.png"
    done
    fail "$name never settled"
}
# The area looks as it did in the named screenshot.
shows_again() {
    screenshot "$1-again" "$2"
    [ "$(differing_pixels "$1" "$1-again")" -eq 0 ]
}
# area_changed NAME GEOMETRY [PIXELS]: the area looks otherwise than in the
# named screenshot, in more than PIXELS pixels (300: more than a few edges).
area_changed() {
    screenshot "$1-now" "$2"
    [ "$(differing_pixels "$1" "$1-now")" -gt "${3:-300}" ]
}
# Fails unless a screenshot of the area looks the same as the one named.
expect_unchanged() {
    screenshot "$1-again" "$2"
    local differ
    differ=$(differing_pixels "$1" "$1-again")
    [ "$differ" -eq 0 ] || fail "$3 ($differ pixels differ)"
}

# --- Message boxes --------------------------------------------------------

# Fails unless the box is a modal dialog belonging to the window, once the
# window manager has caught up with it (one that withdrew a box the game
# mapped anew, to bring it back on top, has its states asked for again).
expect_dialog_of() {
    wait_for "the box never became a modal dialog of its window (at first: $(dialog_properties "$1"))" \
        is_dialog_of "$1" "$2"
}
dialog_properties() { xprop -id "$1" WM_TRANSIENT_FOR _NET_WM_WINDOW_TYPE _NET_WM_STATE | xargs; }
is_dialog_of() {
    local properties
    properties=$(dialog_properties "$1")
    grep -q "WM_TRANSIENT_FOR(WINDOW): window id # $(printf '0x%x' "$2")" <<<"$properties" &&
        grep -q '_NET_WM_WINDOW_TYPE_DIALOG' <<<"$properties" || return 1
    # (A window manager keeps only the states it knows of.)
    if xprop -root _NET_SUPPORTED | grep -q '_NET_WM_STATE_MODAL'; then
        grep -q '_NET_WM_STATE_MODAL' <<<"$properties" || return 1
    fi
}

# --- The game's road ------------------------------------------------------

# The splash, the first window and the only one at start-up. Prints its id.
splash_window() { first_game_window; }

# Any key on the splash leads to the menu. Prints the menu's id.
open_menu() {
    press_key "$(splash_window)" space
    window_named "Test of the Skerry3D Game Engine"
}

# Up to the room, from start-up. Prints the room's id.
open_room() {
    click_window "$(open_menu)" menu_new_game
    window_named "DLN Demo"
}

# From start-up to the room with single clicks only: the splash's frame (beside
# its pictures), then "Begin a New Game", each once the window manager has
# placed the window and the game has given it the keys (where the keys follow
# the pointer, PointerRoot, there is nothing to give). Prints the room's id.
click_through_to_room() {
    local splash menu
    splash=$(first_game_window)
    wait_until_placed "$splash"
    focus_is_pointer_root || wait_for_keys "$splash"
    click_window "$splash" splash_frame
    menu=$(window_named "Test of the Skerry3D Game Engine")
    wait_until_placed "$menu"
    focus_is_pointer_root || wait_for_keys "$menu"
    click_window "$menu" menu_new_game
    window_named "DLN Demo"
}

# From start-up to the closing message: the doormat, the Inventory, the key.
# Prints the message box's id.
play_to_the_closing_message() {
    local room
    room=$(open_room)
    click_window "$room" room_doormat
    click_window "$room" room_inventory
    click_window "$(window_named "^Inventory$")" inventory_doormat
    window_named "Skerry3D System Message"
}
