// SPDX-License-Identifier: MIT
#include "ui/look.h"

#include <cmath>

namespace dl::ui::look {

namespace {

// The relative luminance of a colour, as accessibility guidelines compute it.
double relative_luminance(std::uint32_t argb) {
    auto linear = [](std::uint32_t channel) {
        // The mask keeps just the low eight bits of the shifted value, so the callers need not
        // isolate a channel and the alpha byte never counts.
        const double c = double(channel & 0xFF) / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(argb >> 16) + 0.7152 * linear(argb >> 8) + 0.0722 * linear(argb);
}

// Black and white stand out equally from a colour of this luminance:
// (L + 0.05) / 0.05 = 1.05 / (L + 0.05).
const double black_or_white = std::sqrt(0.05 * 1.05) - 0.05;

} // namespace

void focus_frame(Surface& target, platform::PixelRect r, platform::PixelRect clip, int n) {
    const int depth = 2 * n;
    // Only the painted area is clipped. The depth below is still measured from `r`, so a clip cuts
    // the frame off instead of drawing an edge along the clip.
    const platform::PixelRect area = intersect(intersect(r, clip), target.drawable());
    for (int y = area.y; y < area.y + area.height; ++y) {
        std::uint32_t* row = target.row(y);
        const bool edge_row = y < r.y + depth || y >= r.y + r.height - depth;
        for (int x = area.x; x < area.x + area.width; ++x) {
            if (!edge_row && x >= r.x + depth && x < r.x + r.width - depth)
                continue;
            // The threshold is about 0.179, between the greys 117 and 118: the first gets white,
            // the second black. The choice reads the target, so the picture must be drawn first,
            // and a second pass over the same pixels would flip them.
            row[x] = relative_luminance(row[x]) > black_or_white ? 0xFF000000u : 0xFFFFFFFFu;
        }
    }
}

void bevel(Surface& target, platform::PixelRect r, bool raised, platform::PixelRect clip, int n) {
    Rgb outer_light = raised ? white : black, outer_dark = raised ? black : white;
    Rgb inner_dark = raised ? dark_grey : light_grey, inner_light = raised ? light_grey : dark_grey;
    // Top and left are filled first, so the bottom and right edges keep the two corners they share
    // with them.
    fill(target, {r.x, r.y, r.width, n}, outer_light, clip);
    fill(target, {r.x, r.y, n, r.height}, outer_light, clip);
    fill(target, {r.x, r.y + r.height - n, r.width, n}, outer_dark, clip);
    fill(target, {r.x + r.width - n, r.y, n, r.height}, outer_dark, clip);
    // The second ring, inset by `n`: with n = 2 the outer one covers pixels 0 and 1 from each
    // side, this one 2 and 3.
    fill(target, {r.x + n, r.y + n, r.width - 2 * n, n}, inner_light, clip);
    fill(target, {r.x + n, r.y + n, n, r.height - 2 * n}, inner_light, clip);
    fill(target, {r.x + n, r.y + r.height - 2 * n, r.width - 2 * n, n}, inner_dark, clip);
    fill(target, {r.x + r.width - 2 * n, r.y + n, n, r.height - 2 * n}, inner_dark, clip);
}

void dotted_outline(Surface& target, platform::PixelRect r, platform::PixelRect clip, int n) {
    // Dots and gaps are both `n` long: n = 2 and a width of 12 put dots at 0, 4 and 8.
    for (int x = r.x; x < r.x + r.width; x += 2 * n) {
        fill(target, {x, r.y, n, n}, black, clip);
        fill(target, {x, r.y + r.height - n, n, n}, black, clip);
    }
    for (int y = r.y; y < r.y + r.height; y += 2 * n) {
        fill(target, {r.x, y, n, n}, black, clip);
        fill(target, {r.x + r.width - n, y, n, n}, black, clip);
    }
}

} // namespace dl::ui::look
