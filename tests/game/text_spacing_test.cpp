// SPDX-License-Identifier: MIT
// Every caption and title the game shows, set as a typesetter would at every
// size it is drawn: each word space kept as a clear gap at least as wide as
// the space itself, no gap inside a word that could be taken for one, and in
// the title bars no two glyphs touching.
#include "tests/game/room_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dl::game {
namespace {

// A pixel the text covers a quarter or more is ink the eye sees; a column
// with none such is a gap.
constexpr std::uint8_t seen_ink = 0x40;

bool inked(const ui::TextCoverage& line, int x, int y) {
    return x >= 0 && y >= 0 && x < line.ink.width && y < line.ink.height &&
           line.alpha[std::size_t(y) * std::size_t(line.ink.width) + std::size_t(x)] >= seen_ink;
}

std::vector<bool> inked_columns(const ui::TextCoverage& line) {
    std::vector<bool> columns(std::size_t(line.ink.width));
    for (int x = 0; x < line.ink.width; ++x)
        for (int y = 0; y < line.ink.height; ++y)
            columns[std::size_t(x)] = columns[std::size_t(x)] || inked(line, x, y);
    return columns;
}

// A line's columns from its first inked one to its last, as runs: of ink and
// of gaps in turn, starting with ink.
std::vector<int> column_runs(const ui::TextCoverage& line) {
    const std::vector<bool> columns = inked_columns(line);
    const auto first = std::find(columns.begin(), columns.end(), true);
    const auto last = std::find(columns.rbegin(), columns.rend(), true).base();
    std::vector<int> runs;
    for (auto at = first; at < last;) {
        const auto next = std::find(at, last, !*at);
        runs.push_back(int(next - at));
        at = next;
    }
    return runs;
}

int ink_width(const ui::TextCoverage& line) {
    int width = 0;
    for (int run : column_runs(line))
        width += run;
    return width;
}

// Groups of ink pixels each touching the next, also at a corner.
int pieces_of(const ui::TextCoverage& line) {
    std::vector<bool> seen(line.alpha.size());
    int pieces = 0;
    for (int y0 = 0; y0 < line.ink.height; ++y0)
        for (int x0 = 0; x0 < line.ink.width; ++x0) {
            if (!inked(line, x0, y0) || seen[std::size_t(y0 * line.ink.width + x0)])
                continue;
            ++pieces;
            std::vector<platform::PixelPoint> open{{x0, y0}};
            seen[std::size_t(y0 * line.ink.width + x0)] = true;
            while (!open.empty()) {
                const platform::PixelPoint at = open.back();
                open.pop_back();
                for (int y = at.y - 1; y <= at.y + 1; ++y)
                    for (int x = at.x - 1; x <= at.x + 1; ++x)
                        if (inked(line, x, y) && !seen[std::size_t(y * line.ink.width + x)]) {
                            seen[std::size_t(y * line.ink.width + x)] = true;
                            open.push_back({x, y});
                        }
            }
        }
    return pieces;
}

struct Words {
    std::vector<std::string> words;
    std::vector<std::string> spaces; // between them
};

Words words_of(std::string_view line) {
    Words split;
    for (std::size_t at = line.find_first_not_of(' '); at != std::string_view::npos;) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        split.words.emplace_back(line.substr(at, end - at));
        at = line.find_first_not_of(' ', end);
        if (at != std::string_view::npos)
            split.spaces.emplace_back(line.substr(end, at - end));
    }
    return split;
}

// One line of text as the game sets it in `font`. A gap at least as wide as
// a space is taken for a word space: there must be one for each space of the
// text, as wide as it, with each word's ink between them as wide as the word
// set alone; any other gap stays under two thirds of a space. Where the font
// keeps its glyphs apart, the line is as many pieces of ink as its glyphs
// make one by one.
void expect_set_evenly(ui::Font& font, std::string_view line, bool glyphs_apart,
                       const std::string& where) {
    const std::string said = where + ": \"" + std::string(line) + "\"";
    const Words split = words_of(line);
    const int space = ui::text_width(font, " ");
    const std::vector<int> runs = column_runs(font.rasterise(line));
    std::string seen;
    for (std::size_t k = 1; k < runs.size(); k += 2)
        seen += " " + std::to_string(runs[k]);
    // The ink between word spaces, word by word, and the word spaces.
    std::vector<int> words{0}, word_spaces;
    int widest_in_word = 0;
    for (std::size_t k = 0; k < runs.size(); ++k)
        if (k % 2 == 0 || runs[k] < space) {
            words.back() += runs[k];
            if (k % 2 == 1)
                widest_in_word = std::max(widest_in_word, runs[k]);
        } else {
            word_spaces.push_back(runs[k]);
            words.push_back(0);
        }
    ASSERT_EQ(word_spaces.size(), split.spaces.size())
        << said << ": gaps as wide as a space (" << space << " px) where it has spaces; the gaps"
        << seen;
    for (std::size_t k = 0; k < word_spaces.size(); ++k)
        EXPECT_GE(word_spaces[k], ui::text_width(font, split.spaces[k]))
            << said << ": word space " << k << "; the gaps" << seen;
    EXPECT_LT(3 * widest_in_word, 2 * space)
        << said << ": a gap inside a word nearly as wide as a space (" << space << " px); the gaps"
        << seen;
    // Each word's ink as wide as the word set alone, within a tenth (drawn
    // larger, a line spreads its glyphs by a little): the spaces divide the
    // line where the text does.
    for (std::size_t k = 0; k < words.size(); ++k) {
        const int alone = ink_width(font.rasterise(split.words[k]));
        EXPECT_NEAR(words[k], alone, 1 + alone / 10)
            << said << ": the ink of \"" << split.words[k] << "\"; the gaps" << seen;
    }
    if (!glyphs_apart)
        return;
    int glyph_pieces = 0;
    for (char glyph : line)
        if (glyph != ' ')
            glyph_pieces += pieces_of(font.rasterise(std::string(1, glyph)));
    EXPECT_EQ(pieces_of(font.rasterise(line)), glyph_pieces) << said << ": two glyphs touch";
}

// The title, the captions and the tool tips of a window, in the fonts the
// game draws them in: a label's lines as it breaks them.
void expect_window_text_set_evenly(ui::Window& window, int scale) {
    const std::string at = std::string(window.name()) + " at " + std::to_string(scale) + "x";
    ui::Fonts& fonts = window.toolkit().fonts();
    if (window.insets().title_bar > 0)
        expect_set_evenly(fonts.title_font(), window.caption(), true, at + ", its title");
    for (const auto& control : window.controls()) {
        const std::string where = at + ", " + std::string(control->name());
        const ui::ControlDescription& d = control->description();
        if (!d.tool_tip.empty())
            expect_set_evenly(fonts.default_font(), d.tool_tip, false, where + "'s tool tip");
        if (control->caption().empty())
            continue;
        if (control->kind() == ui::ControlKind::CommandButton)
            expect_set_evenly(fonts.default_font(), control->caption(), false, where);
        if (control->kind() == ui::ControlKind::Label) {
            ui::Font& font = fonts.font(d.font);
            for (const std::string& line :
                 ui::layout_lines(font, control->caption(), control->rect().width))
                expect_set_evenly(font, line, false, where);
        }
    }
}

// Looks at each message box while it is up, then answers it as a player would.
void look_at_each_box(testing::Harness& game, int scale) {
    game.answer = [&game, scale](ui::Window& box) {
        expect_window_text_set_evenly(box, scale);
        game.platform.push({.type = platform::PlatformEvent::Type::key_ascii,
                            .window = box.handle(),
                            .key_ascii = '\r'});
    };
}

TEST(TextSpacing, EveryCaptionAndTitleKeepsItsWordSpacesAndNoGapInAWord) {
    for (int n : {1, 2}) {
        testing::Harness menu({800 * n, 600 * n}, 15.0f / float(n));
        menu.platform.program_dir = DL_BUILD_DIR;
        menu.start();
        expect_window_text_set_evenly(menu.window("frmSplash"), n);
        menu.key("frmSplash", ' ');
        expect_window_text_set_evenly(menu.window("frmMainMenu"), n);
        look_at_each_box(menu, n);
        menu.click("frmMainMenu", (8 + 56) * n, (432 + 16) * n); // "Introduction"
        ASSERT_EQ(menu.message_boxes.size(), 1u);

        RoomGame room({800 * n, 600 * n}, n);
        expect_window_text_set_evenly(room.window("frmDemo1"), n);
        expect_window_text_set_evenly(room.window("frmInventory"), n);
        look_at_each_box(room, n);
        room.find_key();
        room.advance(1000); // the closing message
        ASSERT_EQ(room.message_boxes.size(), 1u);
    }
}

} // namespace
} // namespace dl::game
