// SPDX-License-Identifier: MIT
// How large the game is drawn. Its pictures are 640 x 480 pixels; on a large
// screen each of those pixels is drawn as N x N screen pixels (N from 1 to 4),
// and the screen then counts 15 / N twips to its pixel, so that every window
// described in twips comes out N times as large.
#pragma once

#include "platform/platform.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace dl::platform {

inline constexpr int largest_pixel_scale = 4;
// Twips per pixel at the design size.
inline constexpr float design_twips_per_pixel = 15.0f;

// The whole multiple N at which the game's pixels are drawn on a screen of
// that many twips per pixel: 2 at 7.5, 1 at 15 (and at 12, where N would not
// be whole).
inline int pixel_scale_for(float twips_per_pixel) {
    return std::clamp(int(design_twips_per_pixel / twips_per_pixel), 1, largest_pixel_scale);
}

// `picture` n times as large, each of its pixels an n x n block; rows packed.
std::vector<std::uint32_t> enlarged(PixelView picture, int n);
// The same, written into `out`, which holds width * n * height * n words.
void enlarge_into(PixelView picture, int n, std::uint32_t* out);

// What the choice of N goes by, the strongest first.
struct PixelScaleHints {
    std::optional<int> asked = {};                  // the player's own, on the command line
    std::optional<std::string_view> gdk_scale = {}; // the desktop's GDK_SCALE
    std::optional<double> xft_dpi = {};             // the X resources' Xft.dpi, 96 per step
    PixelSize screen = {};
};

// The player's choice wins. Otherwise the desktop's own scale counts when it
// asks for more than the design size (96 dots per inch, or GDK_SCALE 1, is
// what most desktops say whatever their screen), as far as the windows still
// fit the screen; otherwise the screen decides: the largest N at which the
// 640 x 480 windows leave a tenth of it to spare each way, for panels and
// for the desktop around the game.
int choose_pixel_scale(const PixelScaleHints& hints);

// The value of Xft.dpi in the text of an X resource database, if it has one.
std::optional<double> xft_dpi_in(std::string_view resources);

} // namespace dl::platform
