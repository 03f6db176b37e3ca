// SPDX-License-Identifier: MIT
#include "tools/assettool/preview.h"

#include "tools/assettool/paint.h"

#include <stdexcept>

namespace dl::assettool {

// Prepares pictures for viewing and writes them as PNG files through a cairo canvas. Pixels are
// treated as either opaque or transparent, divided at alpha 128, and are never blended. For the
// two previews the checkerboard goes in first and the result is then enlarged, so its 4-pixel
// squares grow to 16 in the 4x file.
Image over_checkerboard(const Image& image) {
    Image out = image;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (alpha(image.at(x, y)) < 128)
                out.at(x, y) = ((x / 4 + y / 4) % 2) ? rgb(150, 150, 160) : rgb(110, 110, 120);
    return out;
}

Image scale_nearest(const Image& image, int factor) {
    Image out(image.width * factor, image.height * factor);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.at(x, y) = image.at(x / factor, y / factor);
    return out;
}

void composite(Image& scene, const Image& sprite, int left, int top, int width, int height) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Nearest sample in integers: a 32-wide sprite stretched to 48 reads column 47 * 32 /
            // 48 = 31 at its right edge.
            const Argb p = sprite.at(x * sprite.width / width, y * sprite.height / height);
            const int sx = left + x, sy = top + y;
            // The bounds test lets a sprite hang over any edge of the scene.
            if (alpha(p) >= 128 && sx >= 0 && sy >= 0 && sx < scene.width && sy < scene.height)
                scene.at(sx, sy) = p | 0xFF000000u;
        }
}

void write_png(const Image& image, const std::filesystem::path& file) {
    Canvas canvas(image.width, image.height);
    canvas.from_image(image);
    if (cairo_surface_write_to_png(canvas.surface(), file.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + file.string());
}

void write_previews(const Image& image, const std::filesystem::path& directory,
                    const std::string& stem) {
    const Image shown = over_checkerboard(image);
    write_png(shown, directory / (stem + ".png"));
    write_png(scale_nearest(shown, 4), directory / (stem + "@4x.png"));
}

} // namespace dl::assettool
