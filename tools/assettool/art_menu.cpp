// SPDX-License-Identifier: MIT
// The main menu: a moonlit lake among wooded hills and islands, with the title.
#include "tools/assettool/art.h"
#include "tools/assettool/paint.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace dl::assettool {

namespace {

// Builds the menu picture from back to front on one canvas: sky, moon, water, land, two titles and
// a final darkening. Smooth shapes are drawn as cairo paths, while noise textures are worked out
// pixel by pixel in an image taken from the canvas and put back afterwards. The passes share the
// picture's size, the horizon row and the moon's place, which also steers the light on clouds and
// water. Random numbers and noise take fixed seeds, so changing the number or order of draws
// rearranges what follows them.
constexpr int width = 640;
constexpr int height = 480;
constexpr double horizon = 286;
constexpr double moon_x = 78, moon_y = 52, moon_radius = 28;

void paint_sky(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, horizon);
    cairo_pattern_add_color_stop_rgb(sky, 0.0, 0.008, 0.012, 0.05);
    cairo_pattern_add_color_stop_rgb(sky, 0.55, 0.03, 0.07, 0.2);
    cairo_pattern_add_color_stop_rgb(sky, 1.0, 0.12, 0.22, 0.40);
    // The sky reaches two rows past the horizon; the water, painted later, replaces that overlap,
    // so no gap can show between them.
    cairo_rectangle(cr, 0, 0, width, horizon + 2);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);

    // Thin cloud banks lit from the moon side.
    Image pixels = canvas.to_image();
    for (int y = 0; y < int(horizon); ++y)
        for (int x = 0; x < width; ++x) {
            const double cloud = fractal_noise(x / 90.0, y / 18.0, 5, 11);
            // Clouds appear only where the noise exceeds 0.56 and cover at most 45 percent. The
            // last factor is full down to about row 57, then falls to 0.2 at the horizon.
            const double amount = std::clamp((cloud - 0.56) * 2.2, 0.0, 1.0) * 0.45 *
                                  std::clamp(1.2 - y / horizon, 0.0, 1.0);
            // Cloud light falls with distance from the moon and stays at 0.2 from 336 pixels
            // outwards.
            const double lit = std::clamp(1.0 - std::hypot(x - moon_x, y - moon_y) / 420, 0.2, 1.0);
            pixels.at(x, y) =
                mix(pixels.at(x, y), mix(rgb(20, 34, 70), rgb(120, 130, 160), lit), amount);
        }
    canvas.from_image(pixels);

    Random random(7);
    for (int i = 0; i < 520; ++i) {
        const double x = random.between(0, width);
        // The power crowds the stars towards the top: a draw of 0.5 gives 0.38 of the way down,
        // about row 108, instead of row 143.
        const double y = horizon * std::pow(random.uniform(), 1.4);
        const double brightness = std::pow(random.uniform(), 2.5);
        // Stars near the moon are dropped after three draws, before the tint takes a fourth.
        // Moving the moon or changing this radius therefore shifts the number sequence for all
        // later stars.
        if (std::hypot(x - moon_x, y - moon_y) < moon_radius * 2.2)
            continue;
        const double fade = std::clamp(1.3 - y / horizon, 0.0, 1.0);
        const Argb tint = random.uniform() < 0.25 ? rgb(255, 230, 200) : rgb(220, 232, 255);
        set_colour(cr, tint, (0.25 + 0.75 * brightness) * fade);
        cairo_rectangle(cr, std::floor(x), std::floor(y), 1, 1);
        cairo_fill(cr);
        if (brightness > 0.55) {
            // The brightest stars get a soft cross.
            set_colour(cr, tint, 0.35 * fade);
            // Both bars go into one fill, so the centre where they cross is not painted twice.
            cairo_rectangle(cr, std::floor(x) - 1, std::floor(y), 3, 1);
            cairo_rectangle(cr, std::floor(x), std::floor(y) - 1, 1, 3);
            cairo_fill(cr);
        }
    }
}

void paint_moon(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    cairo_pattern_t* glow =
        cairo_pattern_create_radial(moon_x, moon_y, moon_radius, moon_x, moon_y, moon_radius * 6);
    cairo_pattern_add_color_stop_rgba(glow, 0, 0.85, 0.88, 0.8, 0.42);
    cairo_pattern_add_color_stop_rgba(glow, 0.3, 0.5, 0.6, 0.75, 0.14);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.2, 0.3, 0.5, 0);
    cairo_arc(cr, moon_x, moon_y, moon_radius * 6, 0, 2 * M_PI);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);

    // The copy is taken after the glow is drawn, so that the disc's soft edge blends into the glow
    // and writing the image back keeps it.
    Image pixels = canvas.to_image();
    // The box is the disc plus a small margin, with no clipping to the picture, so the moon must
    // stay clear of the picture's edges.
    for (int y = int(moon_y - moon_radius) - 1; y <= int(moon_y + moon_radius) + 1; ++y)
        for (int x = int(moon_x - moon_radius) - 1; x <= int(moon_x + moon_radius) + 1; ++x) {
            const double d = std::hypot(x + 0.5 - moon_x, y + 0.5 - moon_y);
            // Coverage falls from 1 at a distance of 27.5 to 0 at 28.5, which gives the disc a
            // soft edge one pixel wide.
            const double cover = std::clamp(moon_radius + 0.5 - d, 0.0, 1.0);
            if (cover <= 0)
                continue;
            const double maria = fractal_noise(x / 11.0, y / 11.0, 4, 3);
            // The edge pixels lie slightly beyond the radius, where the root would be of a
            // negative number without the lower bound.
            const double limb = std::sqrt(std::max(0.0, 1 - (d / moon_radius) * (d / moon_radius)));
            Argb surface = mix(rgb(250, 246, 226), rgb(178, 180, 170),
                               std::clamp((maria - 0.45) * 2.4, 0.0, 0.8));
            // The textured surface counts fully at the centre and only 55 percent at the limb,
            // which makes the disc look round.
            surface = mix(rgb(200, 196, 180), surface, 0.55 + 0.45 * limb);
            pixels.at(x, y) = mix(pixels.at(x, y), surface, cover);
        }
    canvas.from_image(pixels);
}

void paint_water(Canvas& canvas) {
    Image pixels = canvas.to_image();
    for (int y = int(horizon); y < height; ++y) {
        const double depth = (y - horizon) / (height - horizon);
        for (int x = 0; x < width; ++x) {
            Argb water = mix(rgb(36, 66, 120), rgb(4, 10, 32), std::pow(depth, 0.6));
            // Ripples: long horizontal streaks that grow with nearness.
            const double ripple =
                fractal_noise(x / (40.0 + 80 * depth), y / (1.5 + 5 * depth), 3, 21);
            water = mix(water, rgb(70, 100, 150),
                        std::clamp((ripple - 0.6) * 1.5, 0.0, 0.4) * (1 - depth * 0.7));
            // The moon's path on the water, broken into glints.
            const double spread = 10 + 70 * depth;
            // The path widens from a spread of 10 at the horizon towards 80 at the bottom. Its
            // glints reuse the ripple value, so they fall on the bright streaks.
            const double path = std::exp(-std::pow((x - moon_x) / spread, 2));
            const double glint = std::clamp((ripple - 0.45) * 3.0, 0.0, 1.0);
            water = mix(water, rgb(230, 232, 210), path * glint * (0.9 - 0.7 * depth));
            pixels.at(x, y) = water;
        }
    }
    canvas.from_image(pixels);
}

// A wooded land mass: the ground's top edge is `ground(x)` from x0 to x1;
// tree crowns along it, lit from the moon at the upper left.
void paint_wooded_land(Canvas& canvas, double x0, double x1, double bottom,
                       const std::function<double(double)>& ground, double crown, Argb dark,
                       Argb lit, std::uint64_t seed, bool reflect) {
    // The ground function must give a usable height for every column of the picture, not just from
    // x0 to x1, because the canopy below is computed across the full width. The crown size must be
    // above zero: it divides the noise coordinates and advances the tree loop.
    cairo_t* cr = canvas.cr();
    if (reflect) {
        // A dim mirror image under the land.
        cairo_move_to(cr, x0, bottom);
        // Rows grow downwards, so adding the land's height to its bottom flips it; the factor 0.7
        // flattens the reflection.
        for (double x = x0; x <= x1; x += 2)
            cairo_line_to(cr, x, bottom + (bottom - ground(x)) * 0.7);
        cairo_line_to(cr, x1, bottom);
        cairo_close_path(cr);
        set_colour(cr, mix(dark, rgb(10, 20, 40), 0.5), 0.6);
        cairo_fill(cr);
    }
    // This outline stays the current path while the canopy is prepared on a separate canvas, and
    // the fill after that uses it. Drawing on this context in between would lose it.
    cairo_move_to(cr, x0, bottom);
    for (double x = x0; x <= x1; x += 2)
        cairo_line_to(cr, x, ground(x));
    cairo_line_to(cr, x1, bottom);
    cairo_close_path(cr);
    // Below the skyline the canopy shows as mottled crowns fading into shadow.
    Image canopy(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Depth runs from 0 at the skyline to 1 ten crown sizes below it, where the canopy has
            // faded to the dark colour. With a crown of 9 that takes 90 pixels.
            const double depth = std::clamp((y - ground(x)) / (crown * 10), 0.0, 1.0);
            const double crowns =
                fractal_noise(x / (crown * 0.8), y / (crown * 0.7), 3, std::uint32_t(seed));
            canopy.at(x, y) =
                mix(dark, lit, std::clamp((crowns - 0.45) * 1.4, 0.0, 0.5) * (1 - depth));
        }
    Canvas canopy_layer(width, height);
    canopy_layer.from_image(canopy);
    cairo_set_source_surface(cr, canopy_layer.surface(), 0, 0);
    cairo_fill(cr);

    Random random(seed);
    // Each layer starts 0.7 of a crown lower and is painted over the one before, so lower trees
    // stand in front.
    for (int layer = 0; layer < 3; ++layer) {
        // Steps of at most 0.8 crown, against radii of at least 0.5, make neighbouring round
        // crowns overlap sideways.
        for (double x = x0 + crown * 0.3; x < x1 - crown * 0.3;
             x += crown * random.between(0.45, 0.8)) {
            const double r = crown * random.between(0.5, 1.0);
            const double base = ground(x) + layer * crown * 0.7;
            // Trees rooted at or below the land's bottom are left out, so that none stand in the
            // water.
            if (base > bottom - 1)
                continue;
            const double cy = base - r * random.between(0.2, 0.8);
            const Argb body = mix(dark, lit, 0.15 + 0.1 * layer * random.uniform());
            if (random.uniform() < 0.3) {
                // A fir.
                cairo_move_to(cr, x, cy - r * 1.8);
                cairo_line_to(cr, x + r * 0.8, base + 1);
                cairo_line_to(cr, x - r * 0.8, base + 1);
                cairo_close_path(cr);
                set_colour(cr, body);
                cairo_fill(cr);
                // A second, narrower triangle lights the fir's left side, the one facing the moon.
                cairo_move_to(cr, x, cy - r * 1.8);
                cairo_line_to(cr, x - r * 0.8, base + 1);
                cairo_line_to(cr, x - r * 0.3, base + 1);
                cairo_close_path(cr);
                set_colour(cr, lit, 0.45);
                cairo_fill(cr);
                continue;
            }
            cairo_arc(cr, x, cy, r, 0, 2 * M_PI);
            set_colour(cr, body);
            cairo_fill(cr);
            // Both stops share one colour and only the opacity falls to 0 at the rim, so the
            // off-centre shine leaves no edge on the crown.
            cairo_pattern_t* shine =
                cairo_pattern_create_radial(x - r * 0.45, cy - r * 0.45, 0, x, cy, r);
            cairo_pattern_add_color_stop_rgba(shine, 0, red(lit) / 255.0, green(lit) / 255.0,
                                              blue(lit) / 255.0, 0.5);
            cairo_pattern_add_color_stop_rgba(shine, 1, red(lit) / 255.0, green(lit) / 255.0,
                                              blue(lit) / 255.0, 0);
            cairo_arc(cr, x, cy, r, 0, 2 * M_PI);
            cairo_set_source(cr, shine);
            cairo_fill(cr);
            cairo_pattern_destroy(shine);
        }
    }
}

void paint_land(Canvas& canvas) {
    // Smaller results are higher on the picture, so the subtracted bell curves raise hills around
    // columns 480 and 150.
    auto hills = [](double x) {
        return horizon - 8 - 16 * fractal_noise(x / 120.0, 0.5, 4, 31) -
               38 * std::exp(-std::pow((x - 480) / 90, 2)) -
               24 * std::exp(-std::pow((x - 150) / 70, 2));
    };
    auto far_ridge = [](double x) {
        return horizon - 30 - 26 * fractal_noise(x / 70.0, 3.5, 4, 33) -
               20 * std::exp(-std::pow((x - 330) / 120, 2));
    };
    // Land is painted from far to near, since each mass covers what lies behind it. The masses
    // that span the picture start and end 10 pixels outside it, which hides their cut ends.
    paint_wooded_land(canvas, -10, width + 10, horizon + 1, far_ridge, 4, rgb(14, 30, 52),
                      rgb(50, 80, 110), 43, false);
    paint_wooded_land(canvas, -10, width + 10, horizon + 1, hills, 5, rgb(10, 34, 36),
                      rgb(60, 120, 96), 41, false);
    struct Island {
        double centre, half_width, top, bottom, crown;
    };
    // Listed by growing bottom row, so nearer islands are painted over farther ones and over their
    // reflections.
    const Island islands[] = {{318, 70, 292, 303, 5},
                              {555, 60, 300, 314, 6},
                              {200, 38, 310, 322, 6},
                              {420, 26, 326, 336, 6}};
    std::uint64_t seed = 51;
    for (const Island& island : islands) {
        auto shape = [island](double x) {
            // The offset t is -1 and 1 at the island's ends, where the half ellipse meets its
            // bottom row. Columns beyond them are also asked for, and the lower bound keeps the
            // root valid there.
            const double t = (x - island.centre) / island.half_width;
            return island.bottom -
                   (island.bottom - island.top) * std::sqrt(std::max(0.0, 1 - t * t)) -
                   4 * fractal_noise(x / 20.0, island.top, 3, 61);
        };
        paint_wooded_land(canvas, island.centre - island.half_width,
                          island.centre + island.half_width, island.bottom, shape, island.crown,
                          rgb(12, 36, 28), rgb(60, 120, 80), seed++, true);
    }
    // Near hills framing the lake on both sides.
    auto left_shore = [](double x) {
        // Before noise, the slope drops past row 482 near column 195, short of the end at 230, so
        // the shore leaves through the bottom of the picture without a vertical cut.
        return 330 + 0.004 * x * x + 10 * fractal_noise(x / 30.0, 1, 3, 71);
    };
    paint_wooded_land(canvas, -10, 230, 482, left_shore, 9, rgb(6, 22, 14), rgb(56, 110, 62), 81,
                      false);
    auto right_shore = [](double x) {
        // Measured from the right edge, so this slope falls away to the left and mirrors the other
        // shore.
        const double t = width - x;
        return 342 + 0.006 * t * t + 10 * fractal_noise(x / 30.0, 2, 3, 72);
    };
    paint_wooded_land(canvas, 460, width + 10, 482, right_shore, 9, rgb(6, 22, 14),
                      rgb(56, 110, 62), 82, false);
}

// Raised lettering with a texture fill, lit from the upper left.
void paint_carved_title(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const Font font{"Linux Libertine O", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD, 84};
    auto title_path = [&] { centred_text_path(cr, font, "SKERRYMOOR", 320, 124, 3); };

    cairo_save(cr);
    // Six faint passes, with strokes narrowing from 12 pixels to 2, add up to a shadow that is
    // dense under the letters and soft at its edge.
    for (int blur = 6; blur >= 1; --blur) {
        cairo_save(cr);
        cairo_translate(cr, 4, 5);
        title_path();
        cairo_set_line_width(cr, blur * 2.0);
        cairo_set_source_rgba(cr, 0, 0, 0.02, 0.12);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_restore(cr);

    Canvas stone(width, height);
    Image texture(width, height);
    // Only the top 200 rows get a texture, so the title has to stay within them.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < width; ++x) {
            const double rock = fractal_noise(x / 14.0, y / 14.0, 5, 91);
            const double speck = grain(x, y, 92);
            // The vertical shading runs from the light tone at row 80 to the dark one at row 170;
            // a title moved up or down needs these numbers moved too.
            const double band = (y - 80) / 90.0;
            Argb c = mix(rgb(104, 196, 186), rgb(22, 92, 92), std::clamp(band, 0.0, 1.0));
            c = mix(c, rgb(10, 50, 54), std::clamp((rock - 0.5) * 1.6, 0.0, 0.6));
            c = mix(c, rgb(170, 220, 210), speck > 0.93 ? 0.35 : 0.0);
            c = mix(c, rgb(6, 36, 40), speck < 0.05 ? 0.4 : 0.0);
            texture.at(x, y) = c;
        }
    stone.from_image(texture);
    title_path();
    cairo_set_source_surface(cr, stone.surface(), 0, 0);
    cairo_fill(cr);

    cairo_save(cr);
    title_path();
    // The clip is set before the shifts, so each moved outline shows only inside the letters: the
    // one moved down and right lights the upper left edges, the other darkens the lower right
    // ones.
    cairo_clip(cr);
    auto rim = [&](double dx, double dy, Argb colour, double opacity) {
        cairo_save(cr);
        cairo_translate(cr, dx, dy);
        title_path();
        cairo_set_line_width(cr, 4);
        set_colour(cr, colour, opacity);
        cairo_stroke(cr);
        cairo_restore(cr);
    };
    rim(2, 2, rgb(200, 250, 240), 0.75);
    rim(-2, -2, rgb(2, 26, 30), 0.8);
    // Restoring lifts the clip, without which the final outline would lose its outer half.
    cairo_restore(cr);

    title_path();
    cairo_set_line_width(cr, 1.4);
    set_colour(cr, rgb(2, 20, 26));
    cairo_stroke(cr);
}

void paint_script_title(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const Font font{"Z003", CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_NORMAL, 104};
    auto script_path = [&] { centred_text_path(cr, font, "Driftlantern", 330, 236, 0); };
    // A wide, faint stroke gives a golden halo and a narrower brown one the outline. The gold fill
    // comes last and covers their inner halves, leaving the brown about 1.75 pixels wide.
    script_path();
    cairo_set_line_width(cr, 9);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgba(cr, 0.95, 0.7, 0.2, 0.16);
    cairo_stroke(cr);
    script_path();
    cairo_set_line_width(cr, 3.5);
    cairo_set_source_rgba(cr, 0.16, 0.08, 0.0, 0.9);
    cairo_stroke(cr);

    // The gradient is tied to fixed rows 183 to 283 and does not follow the text, so moving or
    // resizing the script means adjusting these too.
    cairo_pattern_t* gold = cairo_pattern_create_linear(0, 183, 0, 283);
    cairo_pattern_add_color_stop_rgb(gold, 0.0, 1.0, 0.96, 0.7);
    cairo_pattern_add_color_stop_rgb(gold, 0.35, 0.96, 0.76, 0.28);
    cairo_pattern_add_color_stop_rgb(gold, 0.55, 0.66, 0.42, 0.08);
    cairo_pattern_add_color_stop_rgb(gold, 0.75, 0.92, 0.72, 0.3);
    cairo_pattern_add_color_stop_rgb(gold, 1.0, 0.56, 0.34, 0.06);
    script_path();
    cairo_set_source(cr, gold);
    cairo_fill(cr);
    cairo_pattern_destroy(gold);
}

void darken_edges(Canvas& canvas) {
    Image pixels = canvas.to_image();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double dx = (x - width / 2.0) / (width / 2.0),
                         dy = (y - height / 2.0) / (height / 2.0);
            // The offsets are about 1 at the picture's edges. The middle of a side gets 0.32 *
            // 0.55, about 0.18, and the corners the full 0.32, while the centre stays untouched.
            // With the bottom band's 0.4 the sum peaks at 0.72.
            double shade = 0.32 * std::clamp(dx * dx + dy * dy - 0.45, 0.0, 1.0);
            // The menu's title line and buttons sit on the bottom band: keep it quiet.
            shade += 0.4 * std::clamp((y - 392) / 40.0, 0.0, 1.0);
            pixels.at(x, y) = mix(pixels.at(x, y), rgb(0, 2, 8), shade);
        }
    canvas.from_image(pixels);
}

} // namespace

Image paint_menu_background() {
    Canvas canvas(width, height);
    // The order matters: the water overwrites everything from the horizon down, so land must
    // follow it, and the edges are darkened last so that the shading covers titles and scenery
    // alike.
    paint_sky(canvas);
    paint_moon(canvas);
    paint_water(canvas);
    paint_land(canvas);
    paint_carved_title(canvas);
    paint_script_title(canvas);
    darken_edges(canvas);
    return canvas.to_image();
}

} // namespace dl::assettool
