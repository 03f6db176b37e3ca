// SPDX-License-Identifier: MIT
// Fonts and the layout of captions. Faces and their glyphs come from the
// machine's typefaces (platform/typeface.h). Text is measured as the
// windows' stored rectangles were laid out, at the design size: a line is as
// high as the face's ascent and descent, each rounded up to whole pixels,
// and as wide as the whole-pixel hinted advances of its glyphs (the hinting
// for black-and-white text, which fits each width to the pixel grid), with
// no kerning. Drawn N times as large, a line measures exactly N times that.
// Its glyphs are rendered with the same hinting at the size drawn: at the
// design size each stands at the very advance it measures by; drawn larger,
// with their own spacing at that size, they are spread evenly over the width
// the line measures.
#pragma once

#include "platform/platform.h"
#include "platform/typeface.h"
#include "ui/description.h"

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace dl::ui {

// The face the game's default user-interface font uses, and its pixel size.
inline constexpr std::string_view default_font_face = "Liberation Sans";
inline constexpr int default_font_pixels = 11;

// Points to pixels at 96 dots per inch: 9.75 pt is 13 px, 15.75 pt is 21 px.
int font_pixels(float points);

// One line of text, rasterised. Its box is the line as it measures; its ink
// may reach past that box (a glyph whose strokes overhang its advance).
struct TextCoverage {
    int width = 0;           // the line's advance, which labels fit and centre by
    int height = 0;          // its font's line height
    platform::PixelRect ink; // where `alpha` lies, from the box's top-left
    // How much of each pixel of `ink` the text covers, 0 to 255, row by row.
    std::vector<std::uint8_t> alpha;
};

// One face at one pixel size, drawn `scale` times as large. A font that
// keeps its glyphs apart, for the title bars, nothing being fitted to them,
// is spaced by the advances of the size it is drawn at, and moves a glyph on
// by whole pixels where its ink would touch the ink before it (a bold face's
// "ry" or "ta" at a title's small size); its lines measure what they then
// take.
class Font {
  public:
    Font(std::unique_ptr<platform::Typeface> face, int scale, bool keeps_glyphs_apart = false);

    // The face's ascent and descent at the design size, each rounded up to
    // whole pixels, times the scale.
    int height() const { return face_->height() * scale_; }
    int width(std::string_view text);
    TextCoverage rasterise(std::string_view text);

  private:
    using Glyph = platform::Glyph;
    struct PlacedGlyph;
    struct Line;
    const Glyph& glyph(std::uint32_t index);
    static int step_clear(const Glyph& g, int x, int top, std::map<int, int>& reach);
    Line lay_out(std::string_view text);

    std::unique_ptr<platform::Typeface> face_;
    int scale_;
    bool keeps_glyphs_apart_;
    std::map<std::uint32_t, Glyph> glyphs_; // by the face's glyph index
};

// Finds the faces the game names ahead, on a thread of its own while the
// caller gets on with other start-up work (platform::prepare_font_lookup).
std::future<void> prepare_font_lookup();

class Fonts {
  public:
    // At a `scale` above 1 every font opens at that many times its pixel
    // size, so that text drawn larger is rendered, not blown up.
    explicit Fonts(int scale = 1) : scale_(scale) {}
    // From now on fonts open at this scale. Those opened at another stay
    // open: captions rendered in a font know it by its address, and render
    // again when asked for one at another address.
    void set_scale(int scale) { scale_ = scale; }
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // The font a caption is drawn in; an empty face means the default font.
    Font& font(const FontDescription& description);
    Font& default_font();
    // The bold of the default font's face, its glyphs kept apart, for
    // title bars.
    Font& title_font();

    // Fails with platform::FontMissing unless every face the game names can
    // be had.
    void check_installed();

  private:
    Font& open(std::string_view face, int pixels, bool bold, bool keeps_glyphs_apart = false);
    int scale_;
    platform::Typefaces typefaces_; // outlives the fonts opened from it
    std::map<std::tuple<std::string, int, bool, bool, int>, std::unique_ptr<Font>> open_fonts_;
};

int text_width(Font& font, std::string_view text);
int line_height(Font& font);

// Breaks a caption into the lines a label shows: a line feed starts a new
// line, and a line wider than `width` wraps at the last space that fits (a
// single word wider than the label stays whole on its line).
std::vector<std::string> layout_lines(Font& font, std::string_view caption, int width);

// A caption as it was last drawn, its lines laid out and rasterised. Drawing
// the same caption in the same font at the same width again reuses them, so
// a window composes its text anew only when a caption changes.
class RenderedText {
  public:
    // Each line's coverage, top to bottom. Without a width the caption is one
    // line however long; with one it breaks as `layout_lines` breaks it.
    const std::vector<TextCoverage>& lines(Font& font, std::string_view caption,
                                           std::optional<int> wrap_width = std::nullopt);

  private:
    const Font* font_ = nullptr;
    std::string caption_;
    std::optional<int> wrap_width_;
    std::vector<TextCoverage> lines_;
};

} // namespace dl::ui
