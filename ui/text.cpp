// SPDX-License-Identifier: MIT
#include "ui/text.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace dl::ui {

namespace {

// Every face the game names, regular and bold.
constexpr std::string_view faces_the_game_names[] = {"Arial", default_font_face};

// The characters of UTF-8 text; a malformed sequence reads as U+FFFD.
std::vector<std::uint32_t> code_points(std::string_view text) {
    constexpr std::uint32_t replacement = 0xFFFD;
    std::vector<std::uint32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = std::uint8_t(text[i++]);
        const int trailing = lead < 0x80    ? 0
                             : lead >= 0xF0 ? 3
                             : lead >= 0xE0 ? 2
                             : lead >= 0xC0 ? 1
                                            : -1;
        if (trailing < 0) {
            points.push_back(replacement);
            continue;
        }
        std::uint32_t point = trailing == 0 ? lead : lead & (0x3F >> trailing);
        bool whole = true;
        for (int k = 0; k < trailing; ++k) {
            if (i >= text.size() || (std::uint8_t(text[i]) & 0xC0) != 0x80) {
                whole = false;
                break;
            }
            point = point << 6 | (std::uint8_t(text[i++]) & 0x3F);
        }
        points.push_back(whole ? point : replacement);
    }
    return points;
}

} // namespace

struct Font::PlacedGlyph {
    const Glyph* glyph;
    int x; // the pen's pixel column
};

struct Font::Line {
    std::vector<PlacedGlyph> glyphs;
    int width = 0;           // drawn pixels
    platform::PixelRect ink; // relative to the first pen position on the line's top
};

std::future<void> prepare_font_lookup() {
    return platform::prepare_font_lookup(faces_the_game_names);
}

int font_pixels(float points) {
    return int(std::lround(points * 96.0f / 72.0f));
}

Font::Font(std::unique_ptr<platform::Typeface> face, int scale, bool keeps_glyphs_apart)
    : face_(std::move(face)), scale_(scale), keeps_glyphs_apart_(keeps_glyphs_apart) {}

const Font::Glyph& Font::glyph(std::uint32_t index) {
    if (auto it = glyphs_.find(index); it != glyphs_.end())
        return it->second;
    return glyphs_.emplace(index, face_->glyph(index)).first->second;
}

// A pixel that a glyph covers a quarter or more shows as ink, white on the
// title bar's navy; two glyphs whose such pixels meet, also at a corner,
// read as one.
constexpr std::uint8_t visible_ink = 0x40;

// How far right a glyph's left edge at `x` must move for its ink to clear
// what `reach` holds, the rightmost ink column of each row (by its row from
// the line's top) of the glyphs before it, by one pixel: one clear column
// between them in every row, also diagonally. Records the glyph's own reach
// where it then stands.
int Font::step_clear(const Glyph& g, int x, int top, std::map<int, int>& reach) {
    int step = 0;
    for (int y = 0; y < g.rows; ++y) {
        const std::uint8_t* row = &g.coverage[std::size_t(y) * g.width];
        const auto first =
            std::find_if(row, row + g.width, [](auto a) { return a >= visible_ink; });
        if (first == row + g.width)
            continue;
        for (int neighbour = top + y - 1; neighbour <= top + y + 1; ++neighbour)
            if (auto it = reach.find(neighbour); it != reach.end())
                step = std::max(step, it->second + 2 - (x + g.left + int(first - row)));
    }
    for (int y = 0; y < g.rows; ++y) {
        const std::uint8_t* row = &g.coverage[std::size_t(y) * g.width];
        for (int column = g.width - 1; column >= 0; --column)
            if (row[column] >= visible_ink) {
                int& rightmost =
                    reach.try_emplace(top + y, x + step + g.left + column).first->second;
                rightmost = std::max(rightmost, x + step + g.left + column);
                break;
            }
    }
    return step;
}

Font::Line Font::lay_out(std::string_view text) {
    Line line;
    const int baseline = face_->ascent() * scale_;
    // First at the drawn size's own advances, each glyph moved on where it
    // would touch the ink before it, when the font keeps its glyphs apart.
    int pen = 0, measured = 0;
    std::map<int, int> reach;
    for (std::uint32_t point : code_points(text)) {
        const Glyph& g = glyph(face_->glyph_index(point));
        if (keeps_glyphs_apart_)
            pen += step_clear(g, pen, baseline - g.top, reach);
        line.glyphs.push_back({&g, pen});
        pen += g.drawn_advance;
        measured += g.design_advance * scale_;
    }
    line.width = pen;
    // A font that measures as the layout did spreads its glyphs evenly over
    // the width their design-size advances give, so that the line fills the
    // box fitted to it exactly, at every size.
    if (!keeps_glyphs_apart_) {
        if (pen > 0)
            for (PlacedGlyph& placed : line.glyphs)
                placed.x = int((std::int64_t(placed.x) * measured + pen / 2) / pen);
        line.width = measured;
    }
    int left = 0, right = 0, top = 0, bottom = 0;
    for (const PlacedGlyph& placed : line.glyphs) {
        const Glyph& g = *placed.glyph;
        if (g.rows == 0)
            continue;
        left = std::min(left, placed.x + g.left);
        right = std::max(right, placed.x + g.left + g.width);
        top = std::min(top, baseline - g.top);
        bottom = std::max(bottom, baseline - g.top + g.rows);
    }
    line.ink = {left, top, right - left, bottom - top};
    return line;
}

int Font::width(std::string_view text) {
    return lay_out(text).width;
}

TextCoverage Font::rasterise(std::string_view text) {
    const Line line = lay_out(text);
    const platform::PixelRect ink = line.ink;
    TextCoverage result{line.width, height(), ink,
                        std::vector<std::uint8_t>(std::size_t(ink.width) * ink.height)};
    // Overlapping glyphs combine their coverage bit by bit (an OR), as the
    // game's text has always been drawn, so captions keep their pixels.
    const int baseline = face_->ascent() * scale_;
    for (const PlacedGlyph& placed : line.glyphs) {
        const Glyph& g = *placed.glyph;
        const int x0 = placed.x + g.left - ink.x, y0 = baseline - g.top - ink.y;
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < g.width; ++x)
                result.alpha[std::size_t(y0 + y) * ink.width + x0 + x] |=
                    g.coverage[std::size_t(y) * g.width + x];
    }
    return result;
}

void Fonts::check_installed() {
    for (std::string_view face : faces_the_game_names)
        for (bool bold : {false, true})
            open(face, face == default_font_face ? default_font_pixels : 13, bold);
}

Font& Fonts::open(std::string_view face, int pixels, bool bold, bool keeps_glyphs_apart) {
    auto key = std::tuple(std::string(face), pixels, bold, keeps_glyphs_apart, scale_);
    if (auto it = open_fonts_.find(key); it != open_fonts_.end())
        return *it->second;
    auto font = std::make_unique<Font>(typefaces_.open(face, bold, pixels, scale_), scale_,
                                       keeps_glyphs_apart);
    return *open_fonts_.emplace(key, std::move(font)).first->second;
}

Font& Fonts::font(const FontDescription& description) {
    if (description.face.empty())
        return default_font();
    return open(description.face, font_pixels(description.points), description.weight >= 700);
}

Font& Fonts::default_font() {
    return open(default_font_face, default_font_pixels, false);
}

Font& Fonts::title_font() {
    return open(default_font_face, default_font_pixels, true, true);
}

int text_width(Font& font, std::string_view text) {
    return font.width(text);
}

int line_height(Font& font) {
    return font.height();
}

std::vector<std::string> layout_lines(Font& font, std::string_view caption, int width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = caption.find('\n', start);
        std::string_view paragraph = caption.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Wrap the paragraph at the last space that still fits.
        while (text_width(font, paragraph) > width) {
            std::size_t cut = std::string_view::npos;
            for (std::size_t space = paragraph.find(' '); space != std::string_view::npos;
                 space = paragraph.find(' ', space + 1)) {
                if (text_width(font, paragraph.substr(0, space)) > width)
                    break;
                cut = space;
            }
            if (cut == std::string_view::npos)
                cut = paragraph.find(' '); // the first word alone is too wide
            if (cut == std::string_view::npos)
                break;
            lines.emplace_back(paragraph.substr(0, cut));
            paragraph.remove_prefix(cut + 1);
        }
        lines.emplace_back(paragraph);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return lines;
}

const std::vector<TextCoverage>& RenderedText::lines(Font& font, std::string_view caption,
                                                     std::optional<int> wrap_width) {
    if (font_ == &font && caption_ == caption && wrap_width_ == wrap_width)
        return lines_;
    font_ = &font;
    caption_ = caption;
    wrap_width_ = wrap_width;
    lines_.clear();
    if (!wrap_width) {
        lines_.push_back(font.rasterise(caption));
        return lines_;
    }
    for (const std::string& line : layout_lines(font, caption, *wrap_width))
        lines_.push_back(font.rasterise(line));
    return lines_;
}

} // namespace dl::ui
