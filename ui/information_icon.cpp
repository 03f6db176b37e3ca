// SPDX-License-Identifier: MIT
#include "ui/information_icon.h"

#include <cmath>

namespace dl::ui {

// A white disc with a dark rim and a blue "i", 32 x 32, its corners clear.
const formats::Picture& information_icon() {
    static const formats::Picture icon = [] {
        formats::Picture picture;
        picture.width = picture.height = 32;
        picture.argb.assign(32 * 32, 0);
        auto set = [&](int x, int y, std::uint32_t rgb) {
            picture.argb[y * 32 + x] = 0xFF000000u | rgb;
        };
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                float distance = std::hypot(x - 15.5f, y - 15.5f);
                if (distance <= 13.5f)
                    set(x, y, 0xFFFFFF);
                else if (distance <= 14.8f)
                    set(x, y, 0x404040);
                else if (distance <= 15.6f && x + y > 33) // a soft shadow to the lower right
                    set(x, y, 0x808080);
            }
        for (int y = 7; y < 11; ++y) // the dot
            for (int x = 14; x < 18; ++x)
                set(x, y, 0x0000FF);
        for (int y = 13; y < 25; ++y) // the stem, with a foot
            for (int x = 14; x < 18; ++x)
                set(x, y, 0x0000FF);
        for (int x = 12; x < 20; ++x)
            set(x, 24, 0x0000FF), set(x, 25, 0x0000FF);
        set(13, 13, 0x0000FF);
        return picture;
    }();
    return icon;
}

} // namespace dl::ui
