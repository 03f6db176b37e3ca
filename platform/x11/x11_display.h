// SPDX-License-Identifier: MIT
// The connection to the X server, opened without waiting on anything but the
// server, and what its errors mean to the game.
#pragma once

#include <xcb/xcb.h>

#include <string>

namespace dl::platform::x11 {

// The X display the game is to show on, as DISPLAY names it ("" for none).
std::string display_name();

// Opens the connection, or throws PlatformError with the reason in the
// player's terms ("cannot open a window: cannot reach the X display :1").
// The authority file is read only where it is a regular file of a sane
// size: a FIFO or a device there (XAUTHORITY=/dev/zero) would hold the
// game, or spin, before any window.
xcb_connection_t* connect_to_display(int& screen);

// Whether the files the desktop's cursor theme is read from (its index and
// its arrow, in each folder of the cursor path, for the theme and those it
// inherits from) are regular files: a FIFO or a device there would hold the
// game the moment it first shows the arrow. `resources`, the X resources,
// may name the theme.
bool cursor_theme_is_safe_to_read(const std::string& resources);

// An error about a window that is already gone: a request about it raced
// its end (a picture put to it, focus given to a window the window manager
// has not yet mapped or has just unmapped). The game lives through those.
bool about_a_vanished_window(const xcb_generic_error_t& error);

// An error the game cannot live through, in one line of its own.
std::string error_line(const xcb_generic_error_t& error);

} // namespace dl::platform::x11
