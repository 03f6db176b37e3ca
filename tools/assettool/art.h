// SPDX-License-Identifier: MIT
// The painted pictures of the game, drawn with cairo from code.
#pragma once

#include "tools/assettool/image.h"

namespace dl::assettool {

Image paint_menu_background(); // 640 x 480
Image paint_room_background(); // 640 x 480
Image paint_splash_logo();     // 406 x 117
Image paint_icon();            // 32 x 32
// The icon theme's picture at `size`: the window's icon at its own size,
// hand-pixelled at 16 and 24, painted at 48 and up.
Image paint_theme_icon(int size, const Image& window_icon);
Image paint_flat_doormat();    // 70 x 38, for the inventory
Image paint_lying_doormat();   // 117 x 51, alpha outside the trapezoid

} // namespace dl::assettool
