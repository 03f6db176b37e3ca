# Helpers for the window-manager matrix: the end-to-end helpers, a window
# manager of the caller's choice on the virtual X server, and ways to look at
# windows that go through no focus of the test's own: a player only moves the
# pointer, clicks and types.
# The caller sets GAME (the program) and SHOTS (where its files go).

source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"

# How each window manager starts.
wm_command() {
    case "$1" in
    openbox) echo "openbox --sm-disable" ;;
    xfwm4) echo "xfwm4 --compositor=off" ;;
    metacity) echo "metacity --sm-disable --no-composite" ;;
    *) echo "$1" ;;
    esac
}

# Whether the window manager manages the screen: most say so the EWMH way
# (wmctrl -m); twm marks the root window with its colours, and xmonad (with
# no configuration of its own) only takes the keyboard focus to the root.
wm_ready() {
    case "$1" in
    twm) xprop -root _MIT_PRIORITY_COLORS 2>/dev/null | grep -q CARDINAL ;;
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
# leave it be; twm turns it into an icon of its own, which the game's request
# to map the window again does not yet bring back.
wm_minimises() {
    case "$1" in
    none | dwm | herbstluftwm | xmonad | spectrwm | bspwm | twm) return 1 ;;
    esac
}

# Starts the window manager (none: "none") and waits until it manages the
# screen. Its settings and caches stay in SHOTS.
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
    HOME=$SHOTS/home XDG_CONFIG_HOME=$SHOTS/home/.config XDG_CACHE_HOME=$SHOTS/home/.cache \
        XDG_DATA_HOME=$SHOTS/home/.local/share dbus-run-session -- $(wm_command "$1") \
        >"$SHOTS/wm.log" 2>&1 &
    local session=$!
    for _ in $(seq 150); do
        if wm_ready "$1"; then
            # The window manager itself, not the session bus wrapped round it
            # (by its command line: xmonad runs on under another name).
            wm_pid=$(pgrep -P "$session" -f "^[^ ]*$1" | head -n1)
            trap stop_window_manager EXIT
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

viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
not_viewable() { ! viewable "$1"; }

# A click at a point of a window's client area, the pointer moved there first
# as a player's would be.
click_window() {
    local x y
    read -r x y <<<"$(window_place "$1")"
    xdotool mousemove $((x + $2)) $((y + $3))
    sleep 0.1
    xdotool click 1
}

# The window is the one a player sees at a point of it (the pointer moved
# there), not one lying over it.
in_front_at() {
    local x y
    read -r x y <<<"$(window_place "$1")"
    xdotool mousemove $((x + $2)) $((y + $3))
    eval "$(xdotool getmouselocation --shell)"
    is_or_frames "$WINDOW" "$1"
}

# The part of the screen a window covers, as an ImageMagick geometry.
window_area() {
    local x y
    read -r x y <<<"$(window_place "$1")"
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "${WIDTH}x${HEIGHT}+${x}+${y}"
}
differing_pixels() { compare -metric AE "$SHOTS/$1.png" "$SHOTS/$2.png" null: 2>&1 || true; }
# Fails unless a screenshot of the area looks the same as the one named.
expect_unchanged() {
    screenshot "$1-again" "$2"
    local differ
    differ=$(differing_pixels "$1" "$1-again")
    [ "$differ" -eq 0 ] || fail "$3 ($differ pixels differ)"
}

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
