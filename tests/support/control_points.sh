# shellcheck shell=bash disable=SC2034
# SPDX-License-Identifier: MIT
# Written by the build (tests/support/game_points.cpp) from the windows'
# descriptions; tests/support/game_points.sh reads it. The installed
# game's tests have no build: they read the copy in tests/support/,
# which the test control_points_current holds to this.
splash_frame="21 18"
menu_introduction="64 448"
menu_new_game="192 448"
menu_exit="576 448"
menu_introduction_area="113 20 8 432"
room_door="187 256"
room_doormat="227 373"
room_inventory="592 460"
room_standing_area="52 94 8 344"
room_at_door_area="50 94 160 304"
room_speech_area="192 19 88 280"
room_doorway_area="72 70 151 233"
inventory_doormat="46 47"
