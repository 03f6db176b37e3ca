# shellcheck shell=bash disable=SC2034 # each is read by its name, through `scaled`
# SPDX-License-Identifier: MIT
# Where a player clicks and where a test looks in the game's windows, each
# written once. Design pixels (the game at 1x: the menu and the room are
# 640 x 480) from a window's top-left pixel; a test of the game drawn larger
# sets `scale` (2 for --scale 2) and `scaled` multiplies them.
# A point is "X Y", an area "WIDTH HEIGHT LEFT TOP".

# The points and areas on the game's controls, which the build writes from
# the windows' descriptions (tests/support/game_points.cpp): splash_frame;
# menu_introduction, menu_new_game, menu_exit, menu_introduction_area;
# room_door, room_doormat, room_inventory, room_standing_area,
# room_at_door_area, room_speech_area, room_doorway_area; inventory_doormat.
# Every real-window test is given the file's place (tests/CMakeLists.txt);
# the installed game's tests, which have no build, read the copy beside this.
# shellcheck source=/dev/null
source "${DL_CONTROL_POINTS:-$(dirname "${BASH_SOURCE[0]}")/control_points.sh}"

# Below, the places no control of a description holds.

# A place on the menu's picture that no control covers.
menu_picture="20 20"

# The room's sky: nothing there takes a click.
room_sky="300 100"

# The inventory's own title bar, and a place in it that nothing covers.
inventory_title_bar="200 8"
inventory_empty="500 20"

# The closing message (377 x 115 at 1x) is the toolkit's message box, not a
# description: its OK button, centred, its bottom edge 12 pixels above the
# client area's.
closing_message_ok="188 89"

# Where the game puts its windows at 1x on the 800 x 600 screen most tests
# run on: the menu and the room centred, the inventory at its own place over
# the room's bottom edge.
centred_on_800x600="80 60"
inventory_on_800x600="80 463"
