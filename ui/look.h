// SPDX-License-Identifier: MIT
// The classic desktop look the toolkit draws its frames and controls in: its
// colours, and its edges drawn `n` screen pixels thick for a game drawn `n`
// times its design size, so that edges, marks and outlines stay in
// proportion, as sharp as at the design size.
#pragma once

#include "ui/surface.h"

namespace dl::ui::look {

inline constexpr Rgb white{0xFF, 0xFF, 0xFF};
inline constexpr Rgb light_grey{0xC0, 0xC0, 0xC0};
inline constexpr Rgb dark_grey{0x80, 0x80, 0x80};
inline constexpr Rgb black{0, 0, 0};
inline constexpr Rgb title_navy{0x00, 0x00, 0x80};
inline constexpr Rgb tip_yellow{0xFF, 0xFF, 0xE1};

// A raised or sunken edge, two lines deep.
void bevel(Surface& target, platform::PixelRect r, bool raised, platform::PixelRect clip, int n);
// The frame of a focused hotspot, two pixels deep along the inside of `r`:
// each of its pixels black or white, whichever stands out more from the
// pixel it covers, so that it shows at no less than 4.5:1 on any picture.
void focus_frame(Surface& target, platform::PixelRect r, platform::PixelRect clip, int n);
// The dotted rectangle of the focused button.
void dotted_outline(Surface& target, platform::PixelRect r, platform::PixelRect clip, int n);

} // namespace dl::ui::look
