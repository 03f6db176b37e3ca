#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The whole demo under one window manager (or none), with single clicks and
# plain keys only, the test never focusing a window itself:
#   session.sh GAME SHOTS WM [busy]
# On the way: the splash takes the keys; the menu's titles read right; a "Beta
# Error" box belongs to the menu, with the button that opened it drawn raised
# again, stays on top when the menu is clicked, comes back when minimised and
# takes Enter wherever the window manager left the keys; after it, Tab and
# Enter start the game; the inventory opens in front of the room; one click on
# the room's door while the inventory has the focus starts the walk;
# "Inventory" brings the minimised inventory back; the closing message stays
# on top when the room or the inventory is clicked, and Enter ends the game.
# (A window manager with nowhere to minimise a window to is not asked to.)
# With "busy", every core is kept busy throughout and each window's first
# click must count.
GAME=$1 SHOTS=$2 WM=$3
source "$(dirname "$0")/../support/real_window.sh"

start_window_manager "$WM"
if [ "${4:-}" = busy ]; then
    load=()
    for _ in $(seq "$(nproc)"); do
        (while :; do :; done) &
        load+=($!)
    done
    # shellcheck disable=SC2016 # the load's processes, when the test ends
    at_exit 'kill "${load[@]}" 2>/dev/null'
fi

iconic() { xprop -id "$1" WM_STATE | grep -q 'window state: Iconic'; }

has_game_focus() {
    local window
    for window in $(visible_game_windows); do
        has_focus "$window" && return 0
    done
    return 1
}

start_game
splash=$(first_game_window)
# Where the keys follow the pointer, the player points at the window first.
wm_keys_follow_pointer "$WM" && point_at_middle "$splash"
wait_for "the splash does not have the keys" has_focus "$splash"
press_keys space
menu=$(window_named "Test of the Skerry3D Game Engine")
# Where the window manager has put it, not where it shows first: spectrwm
# tiles it a moment later, moving what the screen holds at every point.
wait_until_placed "$menu"
# "ß" in both titles: Latin-1 in the legacy one, UTF-8 in the other.
LC_ALL=C xprop -id "$menu" WM_NAME | grep -qF 'WM_NAME(STRING) = "Driftlantern \3371 (' ||
    fail "legacy title: $(LC_ALL=C xprop -id "$menu" WM_NAME)"
# (xprop writes UTF-8 only under a UTF-8 locale, which a fresh system may not
# have set.)
for property in _NET_WM_NAME _NET_WM_ICON_NAME; do # the title bar's, the taskbar's
    LC_ALL=C.UTF-8 xprop -id "$menu" "$property" | grep -qF '"Driftlantern ß1 (' ||
        fail "title: $(LC_ALL=C.UTF-8 xprop -id "$menu" "$property")"
done

# A window manager may move a window while the game plays (as the box opens,
# bspwm 0.9.12 moves the menu right and down by the border it gave it), so
# each look at a part of a window reads it where the window is at that
# moment, not where it was.
intro_area() { area_of "$menu" menu_introduction_area; }
box_area() { window_area "$box"; }
closing_area() { window_area "$closing"; }

# Its upper part, where pushed in and raised differ most: on a 640 x 480
# screen icewm's taskbar covers the rest once the box has the focus.
screenshot introduction "$(intro_area)" # raised, with the focus
click_window "$menu" menu_introduction  # the first click on the menu
box=$(window_named "Beta Error")
expect_dialog_of "$box" "$menu"
settled_shot beta-error "$(box_area)"
wait_until_placed "$menu"
expect_unchanged introduction "$(intro_area)" "the button clicked is drawn pushed in while the box is up"
click_window "$menu" menu_picture
box_shows_again() { shows_again beta-error "$(box_area)"; }
wait_for "a click on the menu hid the box" box_shows_again
if wm_minimises "$WM"; then
    minimise "$box"
    # Some window managers keep a modal box up, some minimise its owner with
    # it, maybe a moment later: the player brings the owner back from the
    # taskbar then.
    box_back() {
        if iconic "$menu"; then wmctrl -i -a "$menu"; fi
        box_shows_again
    }
    wait_for "the minimised box did not come back" box_back
fi
# Where the keys are is the window manager's choice (under twm the window
# under the pointer, here the menu): the box takes them from any of the
# game's windows.
wait_for "no window of the game has the keys" has_game_focus
press_keys Return
wait_gone "Beta Error"
wait_for "the keys did not go back to the menu" has_focus "$menu"
press_keys Tab Return # from Introduction to Begin a New Game, and press it
room=$(window_named "DLN Demo")
window_exists "Beta Error" && fail "Tab did not move on from Introduction"
wait_until_placed "$room"

click_window "$room" room_doormat # the first click on the room
click_window "$room" room_inventory
inventory=$(window_named "^Inventory$")
# The inventory takes the keys as it opens. A busy metacity may leave them
# with the room whose click opened it: it gives a tool window no focus as it
# maps it, and the game's request for the focus can lose to its own focus of
# the room. Nothing in the inventory wants keys, so the play goes on, the door
# below then clicked with the room still active.
if wm_keys_follow_pointer "$WM"; then
    echo "$WM leaves the keys to the pointer: the inventory is given none as it opens"
elif [ "$WM" = metacity ]; then
    for _ in $(seq 50); do
        has_focus "$inventory" && break
        sleep 0.1
    done
    has_focus "$inventory" || echo "metacity left the keys with the room as the inventory opened"
else
    wait_for "the inventory does not have the keys" has_focus "$inventory"
fi
wait_for "the inventory is not in front of the room" in_front_at "$inventory" inventory_title_bar
door_area() { area_of "$room" room_at_door_area; }
door_changed() { area_changed door-before "$(door_area)"; }
screenshot door-before "$(door_area)"
click_window "$room" room_door # once
wait_for "one click on the room, with the inventory active, did not start the walk" door_changed

# The room, clicked, may have risen over the inventory: "Inventory" brings it
# back in front, also from minimised.
if wm_minimises "$WM"; then
    minimise "$inventory"
    wait_for "the window manager did not minimise the inventory" not_viewable "$inventory"
fi
click_window "$room" room_inventory
wait_for "Inventory did not bring the inventory back" viewable "$inventory"
wait_for "Inventory did not bring the inventory in front" in_front_at "$inventory" inventory_title_bar
settled_shot inventory "$(window_area "$inventory")"
click_window "$inventory" inventory_doormat # a key
closing=$(window_named "Skerry3D System Message")
expect_dialog_of "$closing" "$room"
settled_shot closing "$(closing_area)"
closing_shows_again() { shows_again closing "$(closing_area)"; }
click_window "$inventory" inventory_empty
wait_for "a click on the inventory hid the closing message" closing_shows_again
click_window "$room" room_sky
wait_for "a click on the room hid the closing message" closing_shows_again
screenshot closing-desktop
wait_for "no window of the game has the keys" has_game_focus
press_keys Return
expect_exit_status 0
echo PASS
