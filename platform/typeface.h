// SPDX-License-Identifier: MIT
// The machine's fonts: faces found by name through fontconfig, so "Arial"
// becomes its metric twin Liberation Sans, and glyphs hinted and rendered by
// FreeType at 72 dots per inch, where a point is a pixel. Both backends share
// this one implementation, so the headless tests measure and draw text
// exactly as the desktop does. Laying the glyphs out into lines is the
// toolkit's.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace dl::platform {

// Raised when a face the game needs is not installed, or cannot be read.
class FontMissing : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One glyph of a typeface, measured at the design size and rendered at the
// size drawn.
struct Glyph {
    int design_advance = 0; // whole pixels at the design size, fully hinted
    int drawn_advance = 0;  // whole pixels as drawn
    // The box the glyph's pixels take as drawn, from the pen position on the
    // baseline.
    int left = 0, top = 0, width = 0, rows = 0;
    // How much of each pixel of the box the glyph covers, 0 to 255, row by row.
    std::vector<std::uint8_t> coverage;
};

// One face at one pixel size (the design size), rendered `scale` times as
// large. It lives no longer than the Typefaces that opened it.
class Typeface {
  public:
    ~Typeface();
    Typeface(const Typeface&) = delete;
    Typeface& operator=(const Typeface&) = delete;

    // The face's ascent, and its ascent and descent, at the design size, each
    // rounded up to whole pixels.
    int ascent() const { return ascent_; }
    int height() const { return height_; }
    // The face's glyph for a character (0, its missing glyph, when it has none).
    std::uint32_t glyph_index(std::uint32_t code_point) const;
    Glyph glyph(std::uint32_t index) const;

  private:
    friend class Typefaces;
    struct Sizes;
    Typeface(std::unique_ptr<Sizes> sizes, int ascent, int height);

    std::unique_ptr<Sizes> sizes_;
    int ascent_ = 0;
    int height_ = 0;
};

// The text renderer and the font files it has opened. The sizes of a face
// share it, so a font file is opened, and its pages are read into memory,
// once however many sizes are asked for.
class Typefaces {
  public:
    Typefaces();
    ~Typefaces();
    Typefaces(const Typefaces&) = delete;
    Typefaces& operator=(const Typefaces&) = delete;

    // Throws FontMissing when no installed face keeps the metrics of
    // `family`, or its file cannot be opened.
    std::unique_ptr<Typeface> open(std::string_view family, bool bold, int pixels, int scale);

  private:
    struct Renderer;
    std::unique_ptr<Renderer> renderer_;
};

// Reads fontconfig's configuration and caches, the slowest part of finding a
// face, and finds the files of `families`, regular and bold, on a thread of
// its own while the caller gets on with other start-up work; the first
// lookup after `wait()` finds them ready (one made sooner waits for its face).
// `families` must outlive the lookup.
std::future<void> prepare_font_lookup(std::span<const std::string_view> families);

} // namespace dl::platform
