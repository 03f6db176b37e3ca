#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A window manager that makes the menu larger than its picture (matchbox
# gives a window the whole screen): the picture shows once, at the window's
# top-left, and beyond its 640 x 480 the window is one plain colour, with no
# copy of the picture there; the menu's buttons answer where they are.
#   enlarged_menu.sh GAME SHOTS WM
GAME=$1 SHOTS=$2 WM=$3
source "$(dirname "$0")/../support/real_window.sh"

# The colours in a part of a screenshot, given as an ImageMagick geometry.
colours_in() { convert "$SHOTS/$1.png" -crop "$2" +repage -format '%k' info:; }

start_window_manager "$WM"
start_game
menu=$(open_menu)
wait_until_placed "$menu"
read -r width height <<<"$(window_size "$menu")"
[ "$width" -gt 640 ] || [ "$height" -gt 480 ] ||
    fail "$WM left the menu ${width}x$height: nothing beyond its picture to look at"
echo "$WM made the menu ${width}x$height"
settled_shot menu "$(window_area "$menu")"
if [ "$width" -gt 640 ]; then
    right=$(colours_in menu "$((width - 640))x480+640+0")
    [ "$right" -eq 1 ] || fail "right of the picture the menu shows $right colours: a copy of it"
fi
if [ "$height" -gt 480 ]; then
    below=$(colours_in menu "${width}x$((height - 480))+0+480")
    [ "$below" -eq 1 ] || fail "below the picture the menu shows $below colours: a copy of it"
fi
click_window "$menu" menu_exit
expect_exit_status 0
echo PASS
