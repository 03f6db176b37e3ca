// SPDX-License-Identifier: MIT
// The program icon: DLN on a tile of brushed blue-grey metal. The window's
// own icon is pixelled on the 32-pixel grid; the desktop's icon theme gets a
// picture made for each of its sizes, hand-pixelled at 16 and 24 and painted
// from the same design at 48 and up, none of them a scaled copy of another.
// At every size the letters lie inside the tile's bevel.
#include "tools/assettool/art.h"
#include "tools/assettool/paint.h"
#include "tools/assettool/pixel_map.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace dl::assettool {

namespace {

constexpr int side = 32;

// The letters drawn on the pixel grid with three-pixel strokes, eighteen rows
// high: heavy enough to stay letters when the desktop shows the icon at 16
// or 24 pixels.
constexpr int letters_left = 2, letters_top = 7, letters_height = 18;

bool letter_pixel(int x, int y) {
    const int row = y - letters_top;
    if (row < 0 || row >= letters_height)
        return false;
    const int last = letters_height - 1;
    // D, columns 0-8: a bar top and bottom, its corners on the right cut off.
    if (x >= letters_left && x < letters_left + 9) {
        const int c = x - letters_left;
        if (row < 3 || row > last - 3)
            return c < 7 || (c == 7 && row != 0 && row != last) ||
                   (c == 8 && (row == 2 || row == last - 2));
        return c < 3 || c > 5;
    }
    // L, columns 10-17.
    if (x >= letters_left + 10 && x < letters_left + 18)
        return x - letters_left - 10 < 3 || row > last - 3;
    // N, columns 19-27: two stems and a diagonal three pixels thick.
    if (x >= letters_left + 19 && x < letters_left + 28) {
        const int c = x - letters_left - 19;
        if (c < 3 || c > 5)
            return true;
        const double diagonal = 2.0 + (row / double(last)) * 5.0; // from column 2 to 7
        return std::abs(c + 0.5 - diagonal) < 1.6;
    }
    return false;
}

// The letters on the 32-unit grid of the window's icon, as cairo paths in
// units of the tile: D with its bowl rounded, L, and N with its diagonal.
void letters_path(cairo_t* cr) {
    // D: the outline less its counter, both rounded on the right.
    auto rounded_right = [cr](double left, double top, double right, double bottom, double r) {
        cairo_move_to(cr, left, top);
        cairo_line_to(cr, right - r, top);
        cairo_arc(cr, right - r, top + r, r, -M_PI / 2, 0);
        cairo_line_to(cr, right, bottom - r);
        cairo_arc(cr, right - r, bottom - r, r, 0, M_PI / 2);
        cairo_line_to(cr, left, bottom);
        cairo_close_path(cr);
    };
    rounded_right(2, 7, 11, 25, 4.2);
    rounded_right(5, 10, 8, 22, 1.4);
    // L and N, which the even-odd rule must not hollow: drawn as one outline each.
    cairo_move_to(cr, 12, 7);
    cairo_line_to(cr, 15, 7);
    cairo_line_to(cr, 15, 22);
    cairo_line_to(cr, 20, 22);
    cairo_line_to(cr, 20, 25);
    cairo_line_to(cr, 12, 25);
    cairo_close_path(cr);
    cairo_move_to(cr, 21, 7);
    cairo_line_to(cr, 24, 7);
    cairo_line_to(cr, 27, 16.3);
    cairo_line_to(cr, 27, 7);
    cairo_line_to(cr, 30, 7);
    cairo_line_to(cr, 30, 25);
    cairo_line_to(cr, 27, 25);
    cairo_line_to(cr, 24, 15.7);
    cairo_line_to(cr, 24, 25);
    cairo_line_to(cr, 21, 25);
    cairo_close_path(cr);
}

// The painting at a size of 48 and more: the metal brushed pixel by pixel at
// that size, then the tile's bevel and the stamped letters drawn as paths.
Image paint_icon_painted(int size) {
    Image metal(size, size);
    const double unit = size / 32.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double u = (x + 0.5) / unit, v = (y + 0.5) / unit;
            const double brush =
                fractal_noise(u / 14.0, (y + 0.5) * 1.3, 3, 61) * 0.6 + grain(x, y, 62) * 0.4;
            const double sheen = std::exp(-std::pow((u - v) / 14.0, 2));
            Argb c = mix(rgb(138, 154, 176), rgb(206, 216, 230), brush * 0.6 + sheen * 0.4);
            // Fine scratches, a pixel each at every size.
            metal.at(x, y) = mix(c, rgb(112, 128, 156), grain(x, y, 64) * 0.3);
        }
    Canvas canvas(size, size);
    canvas.from_image(metal);
    cairo_t* cr = canvas.cr();
    cairo_scale(cr, unit, unit);
    // Bevel: light along the top and left edges, shadow along the bottom and right.
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, 0.5, 32);
    cairo_line_to(cr, 0.5, 0.5);
    cairo_line_to(cr, 32, 0.5);
    set_colour(cr, rgb(240, 244, 250), 0.7);
    cairo_stroke(cr);
    cairo_move_to(cr, 31.5, 0);
    cairo_line_to(cr, 31.5, 31.5);
    cairo_line_to(cr, 0, 31.5);
    set_colour(cr, rgb(34, 42, 60), 0.8);
    cairo_stroke(cr);
    // On the large tiles the letters stand back from the edges, with a margin
    // of metal round them as wide as a stroke is long at the small sizes.
    if (size >= 128) {
        cairo_translate(cr, 16, 16);
        cairo_scale(cr, 0.84, 0.84);
        cairo_translate(cr, -16, -16);
    }
    // Stamped in: the bright lip a unit below and right, then the letters.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_save(cr);
    cairo_translate(cr, 0.7, 0.7);
    letters_path(cr);
    set_colour(cr, rgb(246, 250, 255), 0.65);
    cairo_fill(cr);
    cairo_restore(cr);
    letters_path(cr);
    cairo_pattern_t* navy = cairo_pattern_create_linear(0, 7, 0, 25);
    cairo_pattern_add_color_stop_rgb(navy, 0, 26 / 255.0, 44 / 255.0, 100 / 255.0);
    cairo_pattern_add_color_stop_rgb(navy, 1, 6 / 255.0, 14 / 255.0, 52 / 255.0);
    cairo_set_source(cr, navy);
    cairo_fill(cr);
    cairo_pattern_destroy(navy);
    return canvas.to_image();
}

} // namespace

Image paint_theme_icon(int size, const Image& window_icon) {
    if (size == window_icon.width)
        return window_icon;
    if (size == 16 || size == 24)
        return load_pixel_map(std::filesystem::path(DL_ART_DIR) /
                              ("icon_" + std::to_string(size) + ".txt"))
            .to_image();
    if (size < 48)
        throw std::runtime_error("no icon is drawn for " + std::to_string(size) + " pixels");
    return paint_icon_painted(size);
}

Image paint_icon() {
    Image icon(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Brushing runs across the tile; a soft sheen runs along the diagonal.
            // The metal is kept light so that the navy letters stand out.
            const double brush =
                fractal_noise(x / 14.0, y * 1.3, 3, 51) * 0.6 + grain(x, y, 52) * 0.4;
            const double sheen = std::exp(-std::pow((x - y) / 14.0, 2));
            Argb c = mix(rgb(138, 154, 176), rgb(206, 216, 230), brush * 0.6 + sheen * 0.4);
            // Fine scratches: every entry of the icon's 256-colour table is used.
            c = mix(c, rgb(112, 128, 156), grain(x, y, 54) * 0.16);
            if (x == 0 || y == 0)
                c = mix(c, rgb(240, 244, 250), 0.7);
            if (x == side - 1 || y == side - 1)
                c = mix(c, rgb(34, 42, 60), 0.8);
            // The letters are stamped in: a bright lip below and right of each stroke.
            if (letter_pixel(x, y))
                c = mix(rgb(6, 14, 52), rgb(26, 44, 100), grain(x, y, 53));
            else if (letter_pixel(x - 1, y - 1))
                c = mix(c, rgb(246, 250, 255), 0.65);
            icon.at(x, y) = c;
        }
    return icon;
}

} // namespace dl::assettool
