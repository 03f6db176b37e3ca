// SPDX-License-Identifier: MIT
#include "tools/assettool/paint.h"

#include <algorithm>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace dl::assettool {

// Joins cairo drawing to the tool's `Image` type and supplies the noise, lettering and colour
// arithmetic that painted pictures need. Drawing goes through a canvas's context into its surface,
// whose premultiplied pixels become straight-alpha ones in `to_image`; `from_image` makes the
// opposite trip. The lattice noise keeps no state: a value depends on position and seed alone,
// whereas `Random` depends on how many numbers were drawn before. Text is only added to the
// current path, so the caller still has to fill or stroke it.
Canvas::Canvas(int width, int height)
    : width_(width), height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    // A context made on a failed surface carries the error too, so this one check covers both
    // calls.
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cairo could not make a canvas");
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

Image Canvas::to_image() const {
    // Drawing may still be pending inside cairo; flushing puts it in memory before the pixels are
    // read.
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    // Rows may be padded, so they are located by stride and not by width.
    const int stride = cairo_image_surface_get_stride(surface_);
    Image out(width_, height_);
    for (int y = 0; y < height_; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < width_; ++x) {
            const std::uint32_t p = row[x];
            const int a = alpha(p);
            // Nothing can be recovered from zero alpha, and the division below would fail.
            if (a == 0) {
                out.at(x, y) = 0;
                continue;
            }
            // Rounds to nearest: a stored 64 at alpha 128 gives (16320 + 64) / 128 = 128. The cap
            // covers a channel larger than its alpha.
            auto unpremultiply = [a](int c) { return std::min(255, (c * 255 + a / 2) / a); };
            out.at(x, y) = (Argb(a) << 24) | (Argb(unpremultiply(red(p))) << 16) |
                           (Argb(unpremultiply(green(p))) << 8) | Argb(unpremultiply(blue(p)));
        }
    }
    return out;
}

// Overwrites the whole surface without blending. The image must be at least as large as the
// canvas, whose size sets the loops.
void Canvas::from_image(const Image& image) {
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < height_; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < width_; ++x) {
            const Argb p = image.at(x, y);
            const int a = alpha(p);
            // Colour 128 at alpha 128 is stored as (16384 + 127) / 255 = 64.
            auto premultiply = [a](int c) { return (c * a + 127) / 255; };
            row[x] = (Argb(a) << 24) | (Argb(premultiply(red(p))) << 16) |
                     (Argb(premultiply(green(p))) << 8) | Argb(premultiply(blue(p)));
        }
    }
    // Tells cairo the pixels changed behind its back, so later drawing uses them.
    cairo_surface_mark_dirty(surface_);
}

std::uint64_t Random::next() {
    // The state only steps by an odd constant, so it passes through all 64-bit values before
    // repeating; the mixing works on a copy.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Random::uniform() {
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so 1 is never
    // reached.
    return double(next() >> 11) * (1.0 / 9007199254740992.0);
}

namespace {

std::uint32_t hash(int x, int y, std::uint32_t seed) {
    std::uint32_t h =
        std::uint32_t(x) * 0x8DA6B343u ^ std::uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return h;
}

double lattice(int x, int y, std::uint32_t seed) {
    return double(hash(x, y, seed) & 0xFFFFFF) / 16777215.0;
}

} // namespace

double value_noise(double x, double y, std::uint32_t seed) {
    // Floor, not truncation, keeps cells even below zero: -0.25 lies in cell -1 at 0.75.
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    // The curve is flat at 0 and 1, so neighbouring cells meet without a visible crease.
    auto fade = [](double t) { return t * t * (3 - 2 * t); };
    const double tx = fade(x - fx), ty = fade(y - fy);
    const double top =
        lattice(ix, iy, seed) + (lattice(ix + 1, iy, seed) - lattice(ix, iy, seed)) * tx;
    const double bottom = lattice(ix, iy + 1, seed) +
                          (lattice(ix + 1, iy + 1, seed) - lattice(ix, iy + 1, seed)) * tx;
    return top + (bottom - top) * ty;
}

double fractal_noise(double x, double y, int octaves, std::uint32_t seed) {
    double sum = 0, weight = 1, total = 0;
    for (int octave = 0; octave < octaves; ++octave) {
        // Each octave gets its own seed, so the layers are not scaled copies of one pattern.
        sum += weight * value_noise(x, y, seed + std::uint32_t(octave) * 101u);
        total += weight;
        weight *= 0.5;
        x *= 2.03;
        y *= 2.03;
    }
    // Dividing by the weights, 1.75 for three octaves, keeps the sum in [0, 1]. At least one
    // octave is needed, or this is 0 / 0.
    return sum / total;
}

double grain(int x, int y, std::uint32_t seed) {
    return lattice(x, y, seed ^ 0x5EEDu);
}

void set_colour(cairo_t* cr, Argb colour, double opacity) {
    // The colour's own alpha is ignored; only `opacity` counts.
    cairo_set_source_rgba(cr, red(colour) / 255.0, green(colour) / 255.0, blue(colour) / 255.0,
                          opacity);
}

namespace {

// cairo quietly substitutes another font for a missing one, which would
// change the pictures; the build should stop instead.
void require_installed(const char* family) {
    static std::set<std::string> checked;
    if (checked.contains(family))
        return;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    bool installed = false;
    FcChar8* name = nullptr;
    // A match can list several family names, and one exact, case-sensitive hit is enough. The
    // strings belong to `match`, so they are compared before it is destroyed.
    for (int i = 0; match && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        installed = installed || std::string(reinterpret_cast<const char*>(name)) == family;
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    if (!installed)
        throw std::runtime_error(std::string("the font \"") + family + "\" is not installed");
    // Only successes are remembered; a missing font throws again on the next call.
    checked.insert(family);
}

} // namespace

void centred_text_path(cairo_t* cr, const Font& font, std::string_view text, double centre_x,
                       double centre_y, double tracking) {
    require_installed(font.family);
    cairo_select_font_face(cr, font.family, font.slant, font.weight);
    cairo_set_font_size(cr, font.size);
    const std::string letters(text);
    // Measure letter by letter so that tracking can spread them.
    double width = 0;
    std::vector<double> advances;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        cairo_text_extents_t extents;
        // Letters are single bytes here, so the text must not contain multi-byte UTF-8 characters.
        cairo_text_extents(cr, letters.substr(i, 1).c_str(), &extents);
        advances.push_back(extents.x_advance);
        // No tracking follows the last letter: three advances of 10 with tracking 2 make 34, not
        // 36.
        width += extents.x_advance + (i + 1 < letters.size() ? tracking : 0);
    }
    cairo_text_extents_t whole;
    cairo_text_extents(cr, letters.c_str(), &whole);
    double x = centre_x - width / 2;
    // The bearing is negative above the baseline: with -10 and height 12 the baseline sits 4 below
    // the centre, leaving 6 of ink on either side.
    const double baseline = centre_y - (whole.y_bearing + whole.height / 2);
    for (std::size_t i = 0; i < letters.size(); ++i) {
        cairo_move_to(cr, x, baseline);
        cairo_text_path(cr, letters.substr(i, 1).c_str());
        x += advances[i] + tracking;
    }
}

Argb mix(Argb a, Argb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto channel = [t](int u, int v) { return int(std::lround(u + (v - u) * t)); };
    // Neither input's alpha enters the result.
    return rgb(channel(red(a), red(b)), channel(green(a), green(b)), channel(blue(a), blue(b)));
}

Image shrink(const Image& image, int width, int height) {
    Image out(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Boxes share their edges, so a reduction skips no column: 10 to 4 gives 0-2, 2-5, 5-7
            // and 7-10. The maximum keeps a box at least one pixel wide, so `n` is never zero.
            const int x0 = x * image.width / width,
                      x1 = std::max(x0 + 1, (x + 1) * image.width / width);
            const int y0 = y * image.height / height,
                      y1 = std::max(y0 + 1, (y + 1) * image.height / height);
            int r = 0, g = 0, b = 0, n = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx, ++n) {
                    r += red(image.at(sx, sy));
                    g += green(image.at(sx, sy));
                    b += blue(image.at(sx, sy));
                }
            out.at(x, y) = rgb((r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n);
        }
    }
    return out;
}

} // namespace dl::assettool
