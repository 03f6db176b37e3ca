// SPDX-License-Identifier: MIT
// The splash logo: a chrome word mark on black.
#include "tools/assettool/art.h"
#include "tools/assettool/paint.h"

#include <algorithm>
#include <cmath>

namespace dl::assettool {

namespace {

// Paints two centred lines of chrome capitals on a black canvas. Each line is built up from the
// same text path: outline strokes first, then a gradient fill, then streaks and a highlight
// clipped to the letters. The black ground has to go down first because the later layers only
// cover parts of it.
constexpr int width = 406;
constexpr int height = 117;

// One line of chrome capitals centred on the picture at `centre_y`.
void chrome_line(Canvas& canvas, const char* text, double size, double centre_y, double tracking) {
    cairo_t* cr = canvas.cr();
    const Font font{"DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD, size};
    auto path = [&] { centred_text_path(cr, font, text, width / 2.0, centre_y, tracking); };
    // The measured top and bottom fit the chrome gradient to the letters at either text size.
    double x1, y1, x2, y2;
    path();
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    cairo_new_path(cr);

    // Stroking and filling consume the path, so it is laid anew for each layer. The 3-pixel dark
    // stroke over the 5-pixel grey one leaves a grey rim one pixel wide.
    path();
    cairo_set_line_width(cr, 5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    set_colour(cr, rgb(60, 70, 84));
    cairo_stroke(cr);
    path();
    cairo_set_line_width(cr, 3);
    set_colour(cr, rgb(8, 10, 14));
    cairo_stroke(cr);

    // Chrome: bright sky above a dark horizon, reflected ground below.
    cairo_pattern_t* chrome = cairo_pattern_create_linear(0, y1, 0, y2);
    cairo_pattern_add_color_stop_rgb(chrome, 0.0, 0.98, 0.99, 1.0);
    cairo_pattern_add_color_stop_rgb(chrome, 0.42, 0.62, 0.66, 0.72);
    cairo_pattern_add_color_stop_rgb(chrome, 0.5, 0.2, 0.22, 0.27);
    cairo_pattern_add_color_stop_rgb(chrome, 0.58, 0.5, 0.53, 0.58);
    cairo_pattern_add_color_stop_rgb(chrome, 0.85, 0.86, 0.88, 0.9);
    cairo_pattern_add_color_stop_rgb(chrome, 1.0, 0.6, 0.62, 0.66);
    path();
    cairo_set_source(cr, chrome);
    cairo_fill(cr);
    cairo_pattern_destroy(chrome);

    // Brushed streaks and a thin highlight along the upper edges.
    cairo_save(cr);
    path();
    cairo_clip(cr);
    for (int y = int(y1); y < int(y2) + 1; ++y) {
        const double streak = fractal_noise(0.3, y / 2.0, 2, 41);
        cairo_rectangle(cr, 0, y, width, 1);
        cairo_set_source_rgba(cr, 1, 1, 1, std::clamp(streak - 0.55, 0.0, 0.3));
        cairo_fill(cr);
    }
    // The clip stays put while the outline shifts, so only its upper and left edges show inside
    // the letters.
    cairo_translate(cr, 1, 1.2);
    path();
    cairo_set_line_width(cr, 1.6);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_stroke(cr);
    cairo_restore(cr);
}

} // namespace

Image paint_splash_logo() {
    Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    chrome_line(canvas, "SKERRYMOOR", 46, 40, 1);
    chrome_line(canvas, "DRIFTLANTERN", 28, 92, 6);
    return canvas.to_image();
}

} // namespace dl::assettool
