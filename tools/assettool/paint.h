// SPDX-License-Identifier: MIT
// Drawing helpers shared by the painted pictures: a cairo canvas, seeded
// noise and lettering.
#pragma once

#include "tools/assettool/image.h"

#include <cairo.h>
#include <cstdint>
#include <string_view>

namespace dl::assettool {

// An ARGB cairo surface with its drawing context.
class Canvas {
  public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    Image to_image() const;
    void from_image(const Image& image);

  private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// A deterministic generator (splitmix64), so that the same seed always gives the same picture.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    double uniform(); // [0, 1)
    double between(double low, double high) { return low + (high - low) * uniform(); }

  private:
    std::uint64_t state_;
};

// Smooth value noise in [0, 1] with unit-sized cells, and its fractal sum.
double value_noise(double x, double y, std::uint32_t seed);
double fractal_noise(double x, double y, int octaves, std::uint32_t seed);
// Per-pixel white noise in [0, 1).
double grain(int x, int y, std::uint32_t seed);

void set_colour(cairo_t* cr, Argb colour, double opacity = 1.0);

struct Font {
    const char* family;
    cairo_font_slant_t slant = CAIRO_FONT_SLANT_NORMAL;
    cairo_font_weight_t weight = CAIRO_FONT_WEIGHT_NORMAL;
    double size = 12;
};

// Adds `text` to the current path, centred on centre_x and with its ink
// centred on centre_y, the letters spread apart by `tracking` extra pixels.
void centred_text_path(cairo_t* cr, const Font& font, std::string_view text, double centre_x,
                       double centre_y, double tracking = 0);

// Mixes two colours, t = 0 giving `a`.
Argb mix(Argb a, Argb b, double t);

// Box-filtered reduction of an opaque picture.
Image shrink(const Image& image, int width, int height);

} // namespace dl::assettool
