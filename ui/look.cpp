// SPDX-License-Identifier: MIT
#include "ui/look.h"

namespace dl::ui::look {

void bevel(Surface& target, platform::PixelRect r, bool raised, platform::PixelRect clip, int n) {
    Rgb outer_light = raised ? white : black, outer_dark = raised ? black : white;
    Rgb inner_dark = raised ? dark_grey : light_grey, inner_light = raised ? light_grey : dark_grey;
    fill(target, {r.x, r.y, r.width, n}, outer_light, clip);
    fill(target, {r.x, r.y, n, r.height}, outer_light, clip);
    fill(target, {r.x, r.y + r.height - n, r.width, n}, outer_dark, clip);
    fill(target, {r.x + r.width - n, r.y, n, r.height}, outer_dark, clip);
    fill(target, {r.x + n, r.y + n, r.width - 2 * n, n}, inner_light, clip);
    fill(target, {r.x + n, r.y + n, n, r.height - 2 * n}, inner_light, clip);
    fill(target, {r.x + n, r.y + r.height - 2 * n, r.width - 2 * n, n}, inner_dark, clip);
    fill(target, {r.x + r.width - 2 * n, r.y + n, n, r.height - 2 * n}, inner_dark, clip);
}

void dotted_outline(Surface& target, platform::PixelRect r, platform::PixelRect clip, int n) {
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
