// SPDX-License-Identifier: MIT
// Off-screen pictures the game composes its windows into, and the few drawing
// steps it needs: each a short loop over the picture's own 0xAARRGGBB words.
#pragma once

#include "formats/picture.h"
#include "platform/platform.h"
#include "ui/description.h"

#include <cstdint>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

namespace dl::ui {

struct TextCoverage;

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(Rgb, Rgb) = default;
};

// The colour a stored value stands for, system colours included.
Rgb resolve_colour(StoredColour stored);

platform::PixelRect intersect(platform::PixelRect a, platform::PixelRect b);

// Zeroed pixels made ready, on a thread of its own, for the surfaces of
// these sizes about to be made (the windows the one just shown leads to), so
// that those surfaces find memory already touched. Fresh memory costs a page
// fault for every 4 KB the first time it is written: some 4 ms for a window
// at twice the design size, 16 at four times, which the next window's first
// picture would otherwise wait for. Pixels made ready before and not taken
// are let go. Where no thread can be had, nothing is made ready. The toolkit
// owns one for the windows it builds; it waits for its thread when it goes.
class PixelsAhead {
  public:
    PixelsAhead() = default;
    PixelsAhead(const PixelsAhead&) = delete;
    PixelsAhead& operator=(const PixelsAhead&) = delete;
    ~PixelsAhead();

    void prepare(const std::vector<platform::PixelSize>& sizes);
    // Zeroed pixels of exactly that many words if some are ready; null if not.
    std::uint32_t* take(std::size_t words);

  private:
    struct Ready {
        std::size_t words;
        std::uint32_t* pixels;
    };
    void let_go_of_ready();

    std::mutex mutex_;
    std::vector<Ready> ready_;
    std::vector<std::future<void>> working_;
};

class Surface {
  public:
    // Every pixel starts transparent black.
    Surface(int width, int height);
    // The same, in pixels made ready ahead when some of its size are.
    Surface(int width, int height, PixelsAhead& ready);
    // Takes the decoded pixels over without copying them.
    explicit Surface(formats::Picture picture);
    // `picture` `scale` times as large, each of its pixels a square block,
    // its hotspot at the top-left of its own pixel's block.
    Surface(const Surface& picture, int scale);
    // A view of part of another surface, drawing straight into its pixels.
    Surface(Surface& whole, platform::PixelRect part);
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    platform::PixelRect bounds() const { return {0, 0, width_, height_}; }
    // 0xAARRGGBB.
    std::uint32_t pixel(int x, int y) const { return row(y)[x]; }
    Rgb rgb(int x, int y) const;
    std::uint32_t* row(int y) { return pixels_ + std::ptrdiff_t(y) * pitch_; }
    const std::uint32_t* row(int y) const { return pixels_ + std::ptrdiff_t(y) * pitch_; }
    platform::PixelView view() const { return {pixels_, width_, height_, pitch_}; }
    // Where drawing may change pixels: all of the surface unless limited (a
    // window composing again only the part that changed).
    platform::PixelRect drawable() const { return drawable_; }
    void limit_drawing_to(platform::PixelRect area) { drawable_ = intersect(area, bounds()); }
    // For a cursor, the pixel that the pointer's position names.
    platform::PixelPoint hotspot() const { return hotspot_; }
    // Whether every pixel of a decoded picture is opaque (a photograph is):
    // drawing it then copies its pixels instead of blending each.
    bool opaque() const { return opaque_; }

  private:
    // In `ready_pixels`, or in zeroed pixels allocated now when null.
    Surface(int width, int height, std::uint32_t* ready_pixels);

    struct FreePixels {
        void operator()(std::uint32_t* pixels) const { std::free(pixels); }
    };
    // A decoded picture's own words, taken over as they are.
    std::vector<std::uint32_t> decoded_;
    // Or words the game allocates: never a pass that writes zeros first, so
    // a window's buffer at 2x or 4x costs only the drawing that fills it.
    std::unique_ptr<std::uint32_t[], FreePixels> allocated_;
    std::uint32_t* pixels_;
    int width_;
    int height_;
    int pitch_; // words from one row to the next
    platform::PixelRect drawable_;
    platform::PixelPoint hotspot_{};
    bool opaque_ = false; // known only of a decoded picture
};

// `source` (0xAARRGGBB) laid over `destination` by its alpha.
std::uint32_t blend(std::uint32_t source, std::uint32_t destination);

void fill(Surface& target, platform::PixelRect area, Rgb colour, platform::PixelRect clip);
// An outline `thickness` pixels wide along the inside of `area`.
void outline(Surface& target, platform::PixelRect area, Rgb colour, platform::PixelRect clip,
             int thickness = 1);
// Draws `picture` into `area`, scaled (nearest neighbour) when the sizes
// differ; its transparent pixels leave what lies beneath.
void draw_picture(Surface& target, const Surface& picture, platform::PixelRect area,
                  platform::PixelRect clip);
// One rasterised line of text with the top-left of its line box at `at`,
// anti-aliased.
void draw_text(Surface& target, const TextCoverage& text, platform::PixelPoint at, Rgb colour,
               platform::PixelRect clip);

} // namespace dl::ui
