// SPDX-License-Identifier: MIT
#include "ui/surface.h"

#include "platform/pixel_scale.h"
#include "ui/text.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <mutex>
#include <new>
#include <system_error>
#include <vector>

namespace dl::ui {

// Holds the pixels the interface is composed in and draws fills, outlines, pictures and text into
// them. Pixels are 32-bit words with alpha in the top byte, then red, green and blue. A surface
// allocates its memory, takes a block that `PixelsAhead` zeroed on another thread, keeps a decoded
// picture's vector, or is a view into another surface. The drawing functions first cut their area
// to the caller's clip and the target's drawable part, then write rows directly, blending where
// the source is not opaque.
Rgb resolve_colour(StoredColour stored) {
    // The top bit marks a system colour, which is looked up by its whole value; one not listed
    // comes out black.
    if (stored & 0x80000000u) {
        switch (stored) {
        case system_window_text:
            return {0, 0, 0};
        case system_button_face:
            return {0xC0, 0xC0, 0xC0};
        default:
            return {0, 0, 0};
        }
    }
    // Red sits in the lowest byte, the reverse of a pixel's order: 0x000000FF gives {255, 0, 0}.
    return {std::uint8_t(stored & 0xFF), std::uint8_t(stored >> 8 & 0xFF),
            std::uint8_t(stored >> 16 & 0xFF)};
}

// Right and bottom edges are exclusive: {0, 0, 10, 10} and {6, 4, 10, 10} share {6, 4, 4, 6}.
// Rectangles that merely touch give zero size, so loops over the result do nothing.
platform::PixelRect intersect(platform::PixelRect a, platform::PixelRect b) {
    int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    int right = std::min(a.x + a.width, b.x + b.width);
    int bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top)
        return {left, top, 0, 0};
    return {left, top, right - left, bottom - top};
}

namespace {
// Negative sides count as zero, and the product is taken in size_t so that it does not overflow an
// int.
std::size_t words_of(int width, int height) {
    return std::size_t(std::max(0, width)) * std::size_t(std::max(0, height));
}

// Asks for at least one word, since an allocation of zero bytes may return null and would pass for
// a failure. The block must be released with std::free.
std::uint32_t* allocated_words(std::size_t words, bool zeroed) {
    void* pixels = zeroed ? std::calloc(std::max<std::size_t>(1, words), sizeof(std::uint32_t))
                          : std::malloc(std::max<std::size_t>(1, words) * sizeof(std::uint32_t));
    if (!pixels)
        throw std::bad_alloc();
    return static_cast<std::uint32_t*>(pixels);
}
} // namespace

// The workers use this object and its mutex, so they must end before anything is freed. The wait
// is made without the lock, which a worker needs in order to finish.
PixelsAhead::~PixelsAhead() {
    for (std::future<void>& work : working_)
        work.wait();
    let_go_of_ready();
}

// Does not lock: `prepare` already holds the mutex, which cannot be taken twice, and the
// destructor calls this after the workers are done.
void PixelsAhead::let_go_of_ready() {
    for (const Ready& ready : ready_)
        std::free(ready.pixels);
    ready_.clear();
}

void PixelsAhead::prepare(const std::vector<platform::PixelSize>& sizes) {
    std::vector<std::size_t> words;
    for (platform::PixelSize size : sizes)
        if (words_of(size.width, size.height) > 0)
            words.push_back(words_of(size.width, size.height));
    std::lock_guard lock(mutex_);
    // Only finished work is dropped. Destroying a future from std::async waits for its thread, and
    // an unfinished one could be waiting for the mutex held here.
    std::erase_if(working_, [](const std::future<void>& work) {
        return work.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    let_go_of_ready();
    try {
        // The sizes are copied in because the local vector is gone once `prepare` returns.
        // Deferred work would not start until somebody waited for it, hence the explicit launch
        // policy.
        working_.push_back(std::async(std::launch::async, [this, words] {
            for (std::size_t count : words) {
                // Written, not just allocated: the writing is what costs.
                std::uint32_t* pixels = allocated_words(count, false);
                std::fill_n(pixels, count, 0u);
                // Locked only to hand the block over, so `take` is not held up while the zeros are
                // written.
                std::lock_guard lock(mutex_);
                ready_.push_back({count, pixels});
            }
        }));
    } catch (const std::system_error&) {
        // No thread: each surface is allocated when it is made, as ever.
    }
}

// Matches the exact word count, not the shape: a block for 20 by 10 also serves 10 by 20. The
// block leaves the list and belongs to the caller; null tells the constructor to allocate its own.
std::uint32_t* PixelsAhead::take(std::size_t words) {
    std::lock_guard lock(mutex_);
    auto found = std::ranges::find(ready_, words, &Ready::words);
    if (found == ready_.end())
        return nullptr;
    std::uint32_t* pixels = found->pixels;
    ready_.erase(found);
    return pixels;
}

Surface::Surface(int width, int height) : Surface(width, height, nullptr) {}

Surface::Surface(int width, int height, PixelsAhead& ready)
    : Surface(width, height, ready.take(words_of(width, height))) {}

// Pixels made ready ahead, or else calloc's: it hands out fresh memory from
// the kernel as it comes, already zero, without writing the zeros again as a
// value-initialised vector does.
Surface::Surface(int width, int height, std::uint32_t* ready_pixels)
    : allocated_(ready_pixels ? ready_pixels : allocated_words(words_of(width, height), true)),
      pixels_(allocated_.get()), width_(width), height_(height), pitch_(width),
      drawable_(bounds()) {}

// One pass over the alpha bytes settles whether `draw_picture` may copy this picture instead of
// blending it.
Surface::Surface(formats::Picture picture)
    : decoded_(std::move(picture.argb)), pixels_(decoded_.data()), width_(picture.width),
      height_(picture.height), pitch_(picture.width), drawable_(bounds()),
      hotspot_{picture.hotspot_x, picture.hotspot_y},
      opaque_(std::all_of(decoded_.begin(), decoded_.end(),
                          [](std::uint32_t pixel) { return pixel >> 24 == 0xFF; })) {}

// The memory is not zeroed, so `enlarge_into` has to write each pixel. The hotspot grows with the
// picture.
Surface::Surface(const Surface& picture, int scale)
    : allocated_(allocated_words(words_of(picture.width_ * scale, picture.height_ * scale), false)),
      pixels_(allocated_.get()), width_(picture.width_ * scale),
      height_(picture.height_ * scale), pitch_(width_), drawable_(bounds()),
      hotspot_{picture.hotspot_.x * scale, picture.hotspot_.y * scale}, opaque_(picture.opaque_) {
    platform::enlarge_into(picture.view(), scale, pixels_);
}

// A view owns no pixels: the whole must outlive it, and drawing in it changes the whole. It keeps
// the whole's pitch so that stepping down a row lands in the same column.
Surface::Surface(Surface& whole, platform::PixelRect part) {
    part = intersect(part, whole.bounds());
    pixels_ = whole.row(part.y) + part.x;
    width_ = part.width;
    height_ = part.height;
    pitch_ = whole.pitch_;
    // What the whole may have drawn, in the view's own coordinates.
    const platform::PixelRect limit = intersect(whole.drawable_, part);
    // With a drawable of {0, 0, 50, 50} and a part of {40, 10, 20, 20}, the limit is {40, 10, 10,
    // 20} and the view may draw in {0, 0, 10, 20}.
    drawable_ = {limit.x - part.x, limit.y - part.y, limit.width, limit.height};
}

Rgb Surface::rgb(int x, int y) const {
    std::uint32_t p = pixel(x, y);
    return {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p)};
}

// The two ends return early because the shifts round down: full alpha would turn 255 into 254.
// Half-transparent red 0x80FF0000 over opaque white gives 127 + 126 for alpha and red, and 126 for
// green and blue: 0xFDFD7E7E.
std::uint32_t blend(std::uint32_t source, std::uint32_t destination) {
    const std::uint32_t alpha = source >> 24;
    if (alpha == 0)
        return destination;
    if (alpha == 255)
        return source;
    // Each channel weighs the two by alpha in 8-bit steps, as SDL's blitter
    // did when it drew the windows' look; the source's own alpha channel
    // counts as full, so the result's alpha covers both.
    std::uint32_t mixed = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        std::uint32_t s = shift == 24 ? 255 : source >> shift & 0xFF;
        std::uint32_t d = destination >> shift & 0xFF;
        mixed |= ((s * alpha >> 8) + (d * (255 - alpha) >> 8)) << shift;
    }
    return mixed;
}

namespace {
std::uint32_t opaque(Rgb colour) {
    return 0xFF000000u | std::uint32_t(colour.r) << 16 | std::uint32_t(colour.g) << 8 | colour.b;
}
} // namespace

void fill(Surface& target, platform::PixelRect area, Rgb colour, platform::PixelRect clip) {
    platform::PixelRect r = intersect(intersect(area, clip), target.drawable());
    for (int y = r.y; y < r.y + r.height; ++y)
        std::fill_n(target.row(y) + r.x, r.width, opaque(colour));
}

// The strips lie inside the area: {10, 10, 20, 8} with thickness 1 has its bottom row at y 17 and
// right column at x 29. They overlap at the corners, which is harmless as the fill is opaque.
void outline(Surface& target, platform::PixelRect area, Rgb colour, platform::PixelRect clip,
             int thickness) {
    const int t = thickness;
    fill(target, {area.x, area.y, area.width, t}, colour, clip);
    fill(target, {area.x, area.y + area.height - t, area.width, t}, colour, clip);
    fill(target, {area.x, area.y, t, area.height}, colour, clip);
    fill(target, {area.x + area.width - t, area.y, t, area.height}, colour, clip);
}

void draw_picture(Surface& target, const Surface& picture, platform::PixelRect area,
                  platform::PixelRect clip) {
    // Also keeps the divisions for the steps below from dividing by zero.
    if (area.width <= 0 || area.height <= 0 || picture.width() <= 0 || picture.height() <= 0)
        return;
    platform::PixelRect r = intersect(intersect(area, clip), target.drawable());
    if (r.width <= 0 || r.height <= 0)
        return;
    // Nearest neighbour in 16.16 steps, each pixel taken from the source
    // pixel under its centre: colours and mask scale alike. The columns are
    // the same on every row, so they are worked out once.
    const std::int64_t step_x = (std::int64_t(picture.width()) << 16) / area.width;
    const std::int64_t step_y = (std::int64_t(picture.height()) << 16) / area.height;
    // The half step aims at the pixel's centre. Two source columns over four have a step of 32768
    // and give 0, 0, 1, 1; four over two give 1 and 3.
    auto source_at = [](int offset, std::int64_t step) {
        return int((offset * step + step / 2) >> 16);
    };
    // Concerns the width alone; rows still go through `source_at`, so a picture stretched only in
    // height takes the quicker paths too.
    const bool unscaled = area.width == picture.width();
    std::vector<int> columns;
    if (!unscaled) {
        columns.resize(std::size_t(r.width));
        // Offsets count from the area's edge, not the clipped one, so a partial redraw picks the
        // same source pixels as a full one.
        for (int i = 0; i < r.width; ++i)
            columns[std::size_t(i)] = source_at(r.x + i - area.x, step_x);
    }
    for (int y = r.y; y < r.y + r.height; ++y) {
        const std::uint32_t* source = picture.row(source_at(y - area.y, step_y));
        std::uint32_t* destination = target.row(y) + r.x;
        if (unscaled && picture.opaque()) {
            std::copy_n(source + (r.x - area.x), r.width, destination);
        } else if (unscaled) {
            source += r.x - area.x;
            for (int i = 0; i < r.width; ++i)
                destination[i] = blend(source[i], destination[i]);
        } else if (picture.opaque()) {
            for (int i = 0; i < r.width; ++i)
                destination[i] = source[columns[std::size_t(i)]];
        } else {
            for (int i = 0; i < r.width; ++i)
                destination[i] = blend(source[columns[std::size_t(i)]], destination[i]);
        }
    }
}

void draw_text(Surface& target, const TextCoverage& coverage, platform::PixelPoint at, Rgb colour,
               platform::PixelRect clip) {
    const platform::PixelRect box{at.x + coverage.ink.x, at.y + coverage.ink.y, coverage.ink.width,
                                  coverage.ink.height};
    const platform::PixelRect r = intersect(intersect(box, clip), target.drawable());
    // The alpha byte is cleared to make room for each pixel's coverage.
    const std::uint32_t ink = opaque(colour) & 0xFFFFFF;
    for (int y = r.y; y < r.y + r.height; ++y) {
        // Rows are as wide as the unclipped ink box, so clipping changes where reading starts but
        // not the stride.
        const std::uint8_t* alpha = &coverage.alpha[std::size_t(y - box.y) * box.width];
        std::uint32_t* destination = target.row(y);
        for (int x = r.x; x < r.x + r.width; ++x)
            destination[x] = blend(ink | std::uint32_t(alpha[x - box.x]) << 24, destination[x]);
    }
}

} // namespace dl::ui
