// The program icon: DLN on a tile of brushed blue-grey metal.
#include "tools/assettool/art.h"
#include "tools/assettool/paint.h"

#include <algorithm>
#include <cmath>

namespace dl::assettool {

Image paint_icon() {
    constexpr int side = 32;
    Image metal(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Brushing runs across the tile; a soft sheen runs along the diagonal.
            const double brush =
                fractal_noise(x / 14.0, y * 1.3, 3, 51) * 0.6 + grain(x, y, 52) * 0.4;
            const double sheen = std::exp(-std::pow((x - y) / 14.0, 2));
            Argb c = mix(rgb(92, 108, 130), rgb(178, 192, 210), brush * 0.6 + sheen * 0.4);
            if (x == 0 || y == 0)
                c = mix(c, rgb(226, 234, 244), 0.7);
            if (x == side - 1 || y == side - 1)
                c = mix(c, rgb(34, 42, 60), 0.8);
            metal.at(x, y) = c;
        }
    Canvas canvas(side, side);
    canvas.from_image(metal);
    cairo_t* cr = canvas.cr();
    const Font font{"DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD, 14};
    // Narrowed letters, so that the three fit the tile with a margin.
    auto letters_at = [&](double x, double y) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 0.84, 1.0);
        centred_text_path(cr, font, "DLN", 0, 0, -0.2);
        cairo_restore(cr);
    };
    // A light shadow below the letters makes them look stamped into the metal.
    letters_at(16.6, 16.8);
    cairo_set_source_rgba(cr, 0.9, 0.94, 1.0, 0.7);
    cairo_fill(cr);
    letters_at(16, 16);
    set_colour(cr, rgb(10, 22, 64));
    cairo_fill(cr);
    return canvas.to_image();
}

} // namespace dl::assettool
