// Off-screen pictures the game composes its windows into, and the few drawing
// steps it needs, all through SDL's own surface and blit functions.
#pragma once

#include "assets/decode/picture.h"
#include "ui/description.h"
#include "ui/platform.h"

#include <cstdint>
#include <string_view>
#include <vector>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace dl::ui {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(Rgb, Rgb) = default;
};

// The colour a stored value stands for, system colours included.
Rgb resolve_colour(StoredColour stored);

PixelRect intersect(PixelRect a, PixelRect b);

class Surface {
  public:
    Surface(int width, int height);
    // Takes the decoded pixels over without copying them.
    explicit Surface(assets::Picture picture);
    // A view of part of another surface, drawing straight into its pixels.
    Surface(Surface& whole, PixelRect part);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    SDL_Surface& sdl() const { return *surface_; }
    int width() const;
    int height() const;
    PixelRect bounds() const { return {0, 0, width(), height()}; }
    // 0xAARRGGBB.
    std::uint32_t pixel(int x, int y) const;
    Rgb rgb(int x, int y) const;
    // For a cursor, the pixel that the pointer's position names.
    PixelPoint hotspot() const { return hotspot_; }

  private:
    SDL_Surface* surface_;
    PixelPoint hotspot_{};
    std::vector<std::uint32_t> pixels_; // a decoded picture's own pixels
};

void fill(Surface& target, PixelRect area, Rgb colour, PixelRect clip);
// A one-pixel outline along the inside of `area`.
void outline(Surface& target, PixelRect area, Rgb colour, PixelRect clip);
// Draws `picture` into `area`, scaled when the sizes differ; its transparent
// pixels leave what lies beneath.
void draw_picture(Surface& target, const Surface& picture, PixelRect area, PixelRect clip);
void draw_text(Surface& target, TTF_Font& font, std::string_view text, PixelPoint at, Rgb colour,
               PixelRect clip);

} // namespace dl::ui
