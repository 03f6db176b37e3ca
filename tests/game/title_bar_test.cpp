// The title bars as the game shows them: the message boxes' and the
// inventory's titles, in the bold face, each glyph standing clear of the next
// at every size the game is drawn.
#include "tests/game/room_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dl::game {
namespace {

// White text over the bar's navy (#000080): a pixel's red is how much of it
// the text covers.
constexpr std::uint32_t half_covered = 0x80;

// The pieces of ink in a window's title bar, left of the close box: groups
// of pixels that the white text covers at least half, each touching the next
// (also at a corner). Two glyphs that touch make one piece; the faint edges
// that smooth each glyph are no ink.
struct Piece {
    int left = 0, right = 0; // columns, inclusive
};

std::vector<Piece> title_pieces(ui::Window& window) {
    const ui::Surface& composed = window.composed();
    platform::PixelRect bar = window.title_bar();
    if (const platform::PixelRect box = window.close_box(); box.width > 0)
        bar.width = box.x - bar.x;
    const auto inked = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < bar.width && y < bar.height &&
               (composed.pixel(bar.x + x, bar.y + y) >> 16 & 0xFF) >= half_covered;
    };
    std::vector<bool> seen(std::size_t(bar.width) * std::size_t(bar.height));
    std::vector<Piece> pieces;
    for (int x0 = 0; x0 < bar.width; ++x0)
        for (int y0 = 0; y0 < bar.height; ++y0) {
            if (!inked(x0, y0) || seen[std::size_t(y0) * bar.width + x0])
                continue;
            Piece piece{x0, x0};
            std::vector<platform::PixelPoint> open{{x0, y0}};
            seen[std::size_t(y0) * bar.width + x0] = true;
            while (!open.empty()) {
                const platform::PixelPoint at = open.back();
                open.pop_back();
                piece.left = std::min(piece.left, at.x), piece.right = std::max(piece.right, at.x);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int x = at.x + dx, y = at.y + dy;
                        if (inked(x, y) && !seen[std::size_t(y) * bar.width + x]) {
                            seen[std::size_t(y) * bar.width + x] = true;
                            open.push_back({x, y});
                        }
                    }
            }
            pieces.push_back(piece);
        }
    return pieces;
}

// Every glyph of these titles is one stroke: a title is as many pieces as
// it has letters and digits.
void expect_glyphs_apart(ui::Window& window, int scale) {
    const std::string title(window.caption());
    const auto letters = std::count_if(title.begin(), title.end(), [](char c) { return c != ' '; });
    const std::vector<Piece> pieces = title_pieces(window);
    std::string where;
    for (const Piece& piece : pieces)
        where += " " + std::to_string(piece.left) + ".." + std::to_string(piece.right);
    EXPECT_EQ(std::ptrdiff_t(pieces.size()), letters)
        << "\"" << title << "\" at " << scale << "x, the pieces of ink at columns" << where;
}

// Looks at each message box's title while it is up, then answers it as a
// player would.
void look_at_each_box_title(testing::Harness& game, int scale) {
    game.answer = [&game, scale](ui::Window& box) {
        expect_glyphs_apart(box, scale);
        game.platform.push({.type = platform::PlatformEvent::Type::key_ascii,
                            .window = box.handle(),
                            .key_ascii = '\r'});
    };
}

TEST(TitleBars, NoTwoGlyphsTouchInAnyTitleAtAnySize) {
    for (int n : {1, 2, 3}) {
        testing::Harness menu({800 * n, 600 * n}, 15.0f / float(n));
        menu.platform.program_dir = DL_BUILD_DIR;
        menu.start();
        menu.key("frmSplash", ' ');
        look_at_each_box_title(menu, n);
        menu.click("frmMainMenu", (8 + 56) * n, (432 + 16) * n); // "Introduction"
        ASSERT_EQ(menu.message_boxes.size(), 1u);

        RoomGame room({800 * n, 600 * n}, n);
        room.click_room(place::doormat);
        room.click_room(place::inventory_label);
        expect_glyphs_apart(room.window("frmInventory"), n);
        look_at_each_box_title(room, n);
        room.click_inventory(place::inventory_doormat);
        room.advance(1000); // the closing message
        ASSERT_EQ(room.message_boxes.size(), 1u);
    }
}

} // namespace
} // namespace dl::game
