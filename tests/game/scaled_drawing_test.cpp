// SPDX-License-Identifier: MIT
// The game drawn twice as large: every picture, frame, bevel and focus mark
// is the design-size composition with each pixel a 2 x 2 block, while text
// is rendered anew at twice its size, not blown up.
#include "tests/game/room_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace dl::game {
namespace {

// The client area of a window as it shows now, 0xRRGGBB a pixel.
struct Shown {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb;
    std::uint32_t at(int x, int y) const { return rgb[std::size_t(y) * std::size_t(width) + x]; }
};

Shown shown(ui::Window& window) {
    const ui::Surface& composed = window.composed();
    const platform::PixelRect client = window.client_rect();
    Shown picture{client.width, client.height, {}};
    for (int y = 0; y < client.height; ++y)
        for (int x = 0; x < client.width; ++x)
            picture.rgb.push_back(composed.pixel(client.x + x, client.y + y) & 0xFFFFFF);
    return picture;
}

std::string hex(std::uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", unsigned(rgb));
    return text;
}

void expect_twice(const Shown& small, const Shown& large, const std::string& what) {
    ASSERT_EQ(large.width, 2 * small.width) << what;
    ASSERT_EQ(large.height, 2 * small.height) << what;
    int wrong = 0;
    for (int y = 0; y < large.height; ++y)
        for (int x = 0; x < large.width; ++x)
            if (large.at(x, y) != small.at(x / 2, y / 2) && ++wrong <= 5)
                ADD_FAILURE() << what << ": at " << x << ", " << y << " " << hex(large.at(x, y))
                              << " where the design size shows " << hex(small.at(x / 2, y / 2))
                              << " at " << x / 2 << ", " << y / 2;
    EXPECT_EQ(wrong, 0) << what << ": pixels that are not the design size's, doubled";
}

// What a caption adds to a window: the pixels that differ from the window
// with that caption empty.
struct Ink {
    platform::PixelRect extent{};
    int in_full_colour = 0; // pixels exactly the text's colour
    int mixed_blocks = 0;   // 2 x 2 blocks on the design grid that are not one colour
};

Ink ink_between(const Shown& without, const Shown& with, std::uint32_t colour) {
    Ink ink;
    int left = with.width, top = with.height, right = -1, bottom = -1;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) {
            if (with.at(x, y) == without.at(x, y))
                continue;
            left = std::min(left, x), top = std::min(top, y);
            right = std::max(right, x), bottom = std::max(bottom, y);
            ink.in_full_colour += with.at(x, y) == colour;
        }
    if (right < 0)
        return ink;
    ink.extent = {left, top, right - left + 1, bottom - top + 1};
    for (int y = top & ~1; y + 1 < with.height && y <= bottom; y += 2)
        for (int x = left & ~1; x + 1 < with.width && x <= right; x += 2) {
            const std::uint32_t first = with.at(x, y);
            ink.mixed_blocks += with.at(x + 1, y) != first || with.at(x, y + 1) != first ||
                                with.at(x + 1, y + 1) != first;
        }
    return ink;
}

// The same game at the design size and at twice it, on a screen twice as
// large, so that both lie alike.
struct TwoSizes {
    testing::Harness small{{800, 600}};
    testing::Harness large{{1600, 1200}, 7.5f};

    template <typename Step> void both(Step step) {
        step(small, 1);
        step(large, 2);
    }

    TwoSizes() {
        both([](testing::Harness& game, int) {
            game.platform.program_dir = DL_BUILD_DIR;
            game.start();
            game.key("frmSplash", ' ');
        });
    }

    // With every caption empty the two are alike pixel for pixel; each
    // caption then adds text of its colour at twice the extent, drawn from
    // the font at twice its size.
    void expect_alike(std::string_view window, std::string_view moment,
                      std::initializer_list<std::pair<const char*, std::uint32_t>> captions) {
        const std::string what = std::string(window) + ", " + std::string(moment);
        std::vector<std::string> texts;
        for (auto [name, colour] : captions)
            texts.push_back(small.control(window, name).caption());
        const auto set_captions = [&](bool blank) {
            both([&](testing::Harness& game, int) {
                std::size_t i = 0;
                for (auto [name, colour] : captions)
                    game.control(window, name).set_caption(blank ? "" : texts[i++]);
            });
        };
        set_captions(true);
        const Shown small_bare = shown(small.window(window));
        const Shown large_bare = shown(large.window(window));
        expect_twice(small_bare, large_bare, what + ", captions empty");

        std::size_t i = 0;
        for (auto [name, colour] : captions) {
            const std::string text = what + ", " + name + " \"" + texts[i] + "\"";
            for (testing::Harness* game : {&small, &large})
                game->control(window, name).set_caption(texts[i]);
            const Ink one = ink_between(small_bare, shown(small.window(window)), colour);
            const Ink two = ink_between(large_bare, shown(large.window(window)), colour);
            for (testing::Harness* game : {&small, &large})
                game->control(window, name).set_caption("");
            ++i;
            ASSERT_GT(one.extent.width, 0) << text;
            // Hinting rounds each glyph's advance at each size: the lines
            // are within a tenth of twice as long, and lie where they did.
            EXPECT_NEAR(two.extent.width, 2 * one.extent.width, 2 + one.extent.width / 10) << text;
            EXPECT_NEAR(two.extent.height, 2 * one.extent.height, 4) << text;
            EXPECT_NEAR(two.extent.x, 2 * one.extent.x, 2 + one.extent.width / 10) << text;
            EXPECT_NEAR(two.extent.y, 2 * one.extent.y, 4) << text;
            EXPECT_GT(two.in_full_colour, two.extent.width) << text; // solid stems
            // A blown-up bitmap would have no block of two colours at all.
            EXPECT_GT(two.mixed_blocks, two.extent.width / 2) << text;
        }
        set_captions(false);
    }
};

constexpr std::uint32_t black = 0x000000, magenta = 0xC000C0;

TEST(ScaledDrawing, TheMenuAtTwiceTheSize) {
    TwoSizes game;
    const auto buttons = {std::pair{"cmdIntro", black}, {"cmdNewGame", black}, {"cmdLoad", black},
                          {"cmdCredits", black},        {"cmdExit", black},    {"Label1", magenta}};
    game.expect_alike("frmMainMenu", "at start", buttons);
    // The focus mark and a button held down, on another button.
    game.both([](testing::Harness& game, int) {
        game.tab("frmMainMenu");
        ui::Window& menu = game.window("frmMainMenu");
        game.act([&] { menu.set_pressed(&menu.control("cmdLoad")); });
    });
    game.expect_alike("frmMainMenu", "cmdNewGame focused, cmdLoad held down", buttons);
}

TEST(ScaledDrawing, TheRoomAtTwiceTheSize) {
    TwoSizes game;
    game.both([](testing::Harness& game, int n) {
        game.click("frmMainMenu", (136 + 56) * n, (432 + 16) * n);
    });
    game.expect_alike("frmDemo1", "at load", {{"lblInventory", magenta}});
    game.both([](testing::Harness& game, int n) {
        game.click("frmDemo1", place::door_upper.x * n, place::door_upper.y * n);
        game.advance(1800); // at the door, the speech up
    });
    game.expect_alike("frmDemo1", "at the door",
                      {{"lblInventory", magenta}, {"lblDoorIsLocked", magenta}});
    game.both([](testing::Harness& game, int n) {
        game.click("frmDemo1", place::doormat.x * n, place::doormat.y * n);
        game.click("frmDemo1", place::inventory_label.x * n, place::inventory_label.y * n);
    });
    // Its client area: the doormat taken.
    game.expect_alike("frmInventory", "shown", {});
}

} // namespace
} // namespace dl::game
