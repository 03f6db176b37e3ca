# shellcheck shell=bash disable=SC2034 # each is read by its name, through `scaled`
# SPDX-License-Identifier: MIT
# Where a player clicks and where a test looks in the game's windows, each
# written once. Design pixels (the game at 1x: the menu and the room are
# 640 x 480) from a window's top-left pixel; a test of the game drawn larger
# sets `scale` (2 for --scale 2) and `scaled` multiplies them.
# A point is "X Y", an area "WIDTH HEIGHT LEFT TOP".

# The splash: its frame, beside its pictures.
splash_frame="20 12"

# The main menu's buttons (the middle of each) and a place on its picture that
# no control covers.
menu_introduction="64 448"
menu_new_game="192 448"
menu_exit="576 448"
menu_picture="20 20"
# The upper part of "Introduction", where pushed in and raised differ most.
menu_introduction_area="113 20 8 432"

# The room.
room_door="187 250"
room_doormat="135 375" # beside the character's feet, wherever he stands
room_inventory="590 460" # the label "Inventory"
room_sky="300 100"       # nothing there takes a click
room_standing_area="52 94 8 344" # where the character stands at first
room_at_door_area="50 94 160 304" # where the walk ends
room_speech_area="192 19 88 280"  # "Locked...What a surprise!"
room_doorway_area="72 70 151 233" # the door above the character's head

# The inventory draws its frame (3 pixels) and small title bar (15) itself:
# its client area starts at 3, 18.
inventory_title_bar="200 8"
inventory_doormat="43 46" # 40, 28 of the client area: the key is under it
inventory_empty="500 20"

# The closing message (377 x 115 at 1x): its OK button, centred, its bottom
# edge 12 pixels above the client area's.
closing_message_ok="188 89"

# Where the game puts its windows at 1x on the 800 x 600 screen most tests
# run on: the menu and the room centred, the inventory at its own place over
# the room's bottom edge.
centred_on_800x600="80 60"
inventory_on_800x600="80 463"
