// SPDX-License-Identifier: MIT
// The room's magenta texts over what the room shows under them: the speech
// lines across the wall and the door, and the "Inventory" label on the
// paving, read at a glance only where the ground beneath each glyph is far
// darker or far lighter than the mid-toned #C000C0.
#include "tests/assetfiles/luminance.h"
#include "tests/game/room_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace dl::assetfiles {
namespace {

using Pixels = std::vector<std::uint32_t>;

Pixels client_pixels(ui::Window& window) {
    const ui::Surface& shown = window.composed();
    const platform::PixelRect client = window.client_rect();
    Pixels pixels;
    for (int y = 0; y < client.height; ++y)
        for (int x = 0; x < client.width; ++x)
            pixels.push_back(shown.pixel(client.x + x, client.y + y) & 0xFFFFFF);
    return pixels;
}

struct Glyph {
    int left = 1 << 30;     // leftmost column, to name it in a failure
    std::vector<int> under; // the pixels it covers, as indices
};

// The label's glyphs: the pixels it changes when shown, joined into
// 8-connected groups, each a letter (or a dot or a piece of one).
std::vector<Glyph> glyphs_of(const Pixels& beneath, const Pixels& shown, int width) {
    const int height = int(shown.size()) / width;
    std::vector<int> group(shown.size(), -1);
    std::vector<Glyph> glyphs;
    for (int start = 0; start < int(shown.size()); ++start) {
        if (shown[std::size_t(start)] == beneath[std::size_t(start)] ||
            group[std::size_t(start)] >= 0)
            continue;
        Glyph glyph;
        std::vector<int> open{start};
        group[std::size_t(start)] = int(glyphs.size());
        while (!open.empty()) {
            const int at = open.back();
            open.pop_back();
            glyph.under.push_back(at);
            glyph.left = std::min(glyph.left, at % width);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = at % width + dx, y = at / width + dy;
                    if (x < 0 || y < 0 || x >= width || y >= height)
                        continue;
                    const std::size_t next = std::size_t(y * width + x);
                    if (group[next] < 0 && shown[next] != beneath[next]) {
                        group[next] = group[std::size_t(at)];
                        open.push_back(int(next));
                    }
                }
        }
        glyphs.push_back(std::move(glyph));
    }
    return glyphs;
}

struct Case {
    const char* label;
    // So that a text that draws nothing cannot pass: fewer groups than
    // letters, since the faint edges of neighbouring letters may join.
    std::size_t least_glyphs;
    // What the glyphs' contrast must reach at their median: the speech is
    // read at a glance, so it stands out further than the 3:1 every glyph keeps.
    double least_median;
    friend void PrintTo(const Case& c, std::ostream* out) { *out << c.label; }
};

class RoomTextContrast : public ::testing::TestWithParam<Case> {};

// Measured on the composed room with the door shut, as the speech first
// shows it: the mean luminance of the ground under each glyph's pixels
// against the text's #C000C0, at least 3:1.
TEST_P(RoomTextContrast, EveryGlyphStandsOutFromTheGroundUnderIt) {
    game::RoomGame game;
    ui::Window& room = game.window("frmDemo1");
    ui::Control& label = room.control(GetParam().label);
    label.set_visible(false);
    const Pixels beneath = client_pixels(room);
    label.set_visible(true);
    const Pixels shown = client_pixels(room);

    const std::vector<Glyph> glyphs = glyphs_of(beneath, shown, room.client_rect().width);
    ASSERT_GE(glyphs.size(), GetParam().least_glyphs);
    const double magenta = relative_luminance(0xC000C0);
    std::vector<double> contrasts;
    for (const Glyph& glyph : glyphs) {
        double ground = 0;
        for (int at : glyph.under)
            ground += relative_luminance(beneath[std::size_t(at)]);
        ground /= double(glyph.under.size());
        contrasts.push_back(contrast_ratio(magenta, ground));
        EXPECT_GE(contrasts.back(), 3.0)
            << "the glyph at column " << glyph.left << " over ground of luminance " << ground;
    }
    std::sort(contrasts.begin(), contrasts.end());
    EXPECT_GE(contrasts[contrasts.size() / 2], GetParam().least_median)
        << "from " << contrasts.front() << " to " << contrasts.back();
}

INSTANTIATE_TEST_SUITE_P(Room, RoomTextContrast,
                         ::testing::Values(Case{"lblDoorIsLocked", 12, 3.7},
                                           Case{"lblKey", 20, 3.7}, Case{"lblInventory", 4, 3.0}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.label);
                         });

} // namespace
} // namespace dl::assetfiles
