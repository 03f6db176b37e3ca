// SPDX-License-Identifier: MIT
// The room: the front of the Governor's mansion at night. The door's left
// leaf lies under the room's door hotspot (151, 233, 73 x 124).
#include "tools/assettool/art.h"
#include "tools/assettool/paint.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace dl::assettool {

namespace {

constexpr int width = 640;
constexpr int height = 480;
constexpr int roof_top = 64, eaves = 122, facade_top = 130;
constexpr int lawn_top = 357, flags_top = 390;
constexpr int door_left = 151, door_split = 224, door_right = 293; // right edges exclusive
constexpr int door_top = 233, door_bottom = 357;
// The door's lock rail, solid wood across both leaves where the speech line
// crosses the door: glass there, dark as the unlit hall, would leave the
// magenta words on black and light wood by turns.
constexpr int lock_rail_top = 276, lock_rail_bottom = 303;

struct Box {
    int left, top, right, bottom; // right and bottom exclusive
};

constexpr Box upper_windows[] = {{28, 146, 92, 214},
                                 {188, 140, 256, 208},
                                 {344, 146, 408, 214},
                                 {456, 146, 520, 214},
                                 {566, 146, 630, 214}};
constexpr Box lower_windows[] = {
    {28, 240, 92, 338}, {344, 240, 408, 338}, {456, 240, 520, 338}, {566, 240, 630, 338}};
constexpr int lamp_window = 3; // the upper window with a lamp burning in it

// The two brass lanterns either side of the doorway, where their flames burn.
constexpr double lamp_x[] = {door_left - 26, door_right + 26};
constexpr double lamp_y = 250;

// The ground seen from a little above: lines that run away from the viewer
// meet over the door. A place on the ground is (across, depth); across is
// measured in pixels at the bottom edge of the picture.
constexpr double vanish_x = 250, vanish_y = 190;
constexpr double near_scale = height - vanish_y;
constexpr double ground_scale(double y) { // screen pixels per unit across, at row y
    return (y - vanish_y) / near_scale;
}
constexpr double across_at(double x, double y) {
    return (x - vanish_x) / ground_scale(y);
}
constexpr double x_at(double across, double y) {
    return vanish_x + across * ground_scale(y);
}

// The stoop under the door, a step up from the path, and the path that leads
// to it over the flagstones: where the walk's last side frames stand and the
// frame at the door stands on the mat.
constexpr double stoop_across[] = {across_at(118, lawn_top + 0.5), across_at(328, lawn_top + 0.5)};
constexpr int stoop_front = 391;  // the first row of the step's riser
constexpr int riser_bottom = 400; // the first row of the path below it
constexpr double path_across[] = {across_at(120, riser_bottom + 0.5),
                                  across_at(328, riser_bottom + 0.5)};

// Light as what it multiplies a surface's own colour by, channel by channel.
struct Light {
    double r = 0, g = 0, b = 0;
    Light& add(double weight, double lr, double lg, double lb) {
        r += weight * lr;
        g += weight * lg;
        b += weight * lb;
        return *this;
    }
    Light& scale(double by) {
        r *= by;
        g *= by;
        b *= by;
        return *this;
    }
};

// Where several lights overlap they brighten the surface less and less, so
// that a pale wall keeps its colour instead of burning out to white.
Argb lit(Argb surface, const Light& light) {
    auto channel = [](int value, double by) {
        constexpr double knee = 0.8, headroom = 0.35;
        if (by > knee)
            by = knee + headroom * (1 - std::exp(-(by - knee) / headroom));
        return std::uint8_t(std::clamp(value * by, 0.0, 255.0));
    };
    return rgb(channel(red(surface), light.r), channel(green(surface), light.g),
               channel(blue(surface), light.b));
}

double distance_to(const Box& b, double x, double y) {
    const double dx = std::max({b.left - x, 0.0, x - b.right});
    const double dy = std::max({b.top - y, 0.0, y - b.bottom});
    return std::hypot(dx, dy);
}

double smoothstep(double from, double to, double x) {
    const double t = std::clamp((x - from) / (to - from), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// The night on the front of the house. Moonlight from above, cool and dim,
// fading into the shadow under the cornice; the two lanterns' warm pools,
// wide and low, spread along the wall where the speech appears (rows
// 280-299, from the left edge to the window right of the door), so that the
// magenta words stand out dark on lamp-lit stucco; and the lit rooms' cyan
// glow on the wall close round their glass.
Light wall_light(double x, double y) {
    Light light;
    const double cornice_shadow = 1.0 - 0.5 * std::exp(-std::max(0.0, y - facade_top) / 14.0);
    const double to_corner = 1.0 - 0.12 * std::abs(x - 320) / 320.0;
    light.add(0.7 * cornice_shadow * to_corner, 0.9, 0.8, 0.94);
    // The left pool reaches the house's left end, the right one the window
    // beyond the door, where the longer speech ends.
    for (double lamp : lamp_x) {
        const double reach = lamp < door_left ? 118.0 : 56.0;
        const double pool = std::exp(-std::pow((x - lamp) / reach, 2) -
                                     std::pow((y - 286) / (y < 286 ? 46.0 : 60.0), 2));
        const double flame = std::exp(-std::pow(std::hypot(x - lamp, y - lamp_y) / 26.0, 2));
        light.add(1.25 * pool + 0.5 * flame, 1.0, 0.74, 0.50);
    }
    for (const Box& window : lower_windows)
        light.add(0.35 * std::exp(-std::pow(distance_to(window, x, y) / 10.0, 2)), 0.62, 0.9, 1.0);
    for (const Box& window : upper_windows)
        light.add(0.25 * std::exp(-std::pow(distance_to(window, x, y) / 10.0, 2)), 0.6, 0.85, 1.0);
    return light;
}

// Lights every painted pixel of `surfaces` by the night on the front of the
// house and lays it over `canvas`.
void light_onto(Canvas& canvas, const Canvas& surfaces) {
    const Image own = surfaces.to_image();
    Image pixels = canvas.to_image();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Argb surface = own.at(x, y);
            if (alpha(surface) == 0)
                continue;
            pixels.at(x, y) = mix(pixels.at(x, y), lit(surface, wall_light(x + 0.5, y + 0.5)),
                                  alpha(surface) / 255.0);
        }
    canvas.from_image(pixels);
}

void fill_box(cairo_t* cr, const Box& b, Argb colour, double opacity = 1) {
    cairo_rectangle(cr, b.left, b.top, b.right - b.left, b.bottom - b.top);
    set_colour(cr, colour, opacity);
    cairo_fill(cr);
}

void paint_sky(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, eaves);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.07, 0.02, 0.16);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.30, 0.14, 0.42);
    cairo_rectangle(cr, 0, 0, width, eaves);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    Random random(17);
    for (int i = 0; i < 170; ++i) {
        const double x = random.between(0, width), y = random.between(0, 100);
        const double brightness = std::pow(random.uniform(), 2);
        set_colour(cr, rgb(240, 228, 255), 0.3 + 0.7 * brightness);
        cairo_rectangle(cr, std::floor(x), std::floor(y), 1, 1);
        cairo_fill(cr);
        if (brightness > 0.6) {
            set_colour(cr, rgb(240, 228, 255), 0.3);
            cairo_rectangle(cr, std::floor(x) - 1, std::floor(y), 3, 1);
            cairo_rectangle(cr, std::floor(x), std::floor(y) - 1, 1, 3);
            cairo_fill(cr);
        }
    }
}

// Rows of slates between `top` and `bottom`, clipped to the current path.
void paint_slates(Canvas& canvas, int top, int bottom, std::uint32_t seed) {
    Image slates(width, height);
    for (int y = top; y < bottom; ++y) {
        const int row = (y - top) / 6;
        const int in_row = (y - top) % 6;
        for (int x = 0; x < width; ++x) {
            const int column = (x + (row % 2) * 7) / 14;
            const int in_column = (x + (row % 2) * 7) % 14;
            const double tone = grain(column, row, seed);
            Argb c = mix(rgb(44, 46, 66), rgb(70, 70, 96), tone);
            c = mix(c, rgb(20, 20, 34), in_row == 5 || in_column == 0 ? 0.8 : 0.0);
            c = mix(c, rgb(120, 116, 150), in_row == 0 ? 0.25 : 0.0); // moonlit edge of each course
            c = mix(c, rgb(16, 14, 28), 0.5 * (1.0 - double(y - top) / (bottom - top)) * 0.4);
            slates.at(x, y) = mix(c, rgb(30, 30, 44), grain(x, y, seed + 1) * 0.25);
        }
    }
    Canvas layer(width, height);
    layer.from_image(slates);
    cairo_t* cr = canvas.cr();
    cairo_set_source_surface(cr, layer.surface(), 0, 0);
    cairo_fill(cr);
}

// The roof in its own dark colours: the chimney and the slates.
void paint_roof(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    // Chimney behind the ridge, right of centre.
    fill_box(cr, {470, 16, 506, 90}, rgb(150, 96, 104));
    for (int y = 20; y < 90; y += 5)
        for (int x = 470 + ((y / 5) % 2) * 6; x < 506; x += 12)
            fill_box(cr, {x, y, x + 1, y + 5}, rgb(98, 58, 68));
    for (int y = 20; y < 90; y += 5)
        fill_box(cr, {470, y, 506, y + 1}, rgb(98, 58, 68));
    fill_box(cr, {466, 10, 510, 18}, rgb(190, 150, 156));
    fill_box(cr, {476, 2, 486, 10}, rgb(80, 50, 56));
    fill_box(cr, {492, 4, 502, 10}, rgb(80, 50, 56));
    fill_box(cr, {470, 16, 476, 90}, rgb(190, 140, 146), 0.5); // lit side

    cairo_move_to(cr, -4, eaves);
    cairo_line_to(cr, 30, roof_top);
    cairo_line_to(cr, 610, roof_top);
    cairo_line_to(cr, 644, eaves);
    cairo_close_path(cr);
    paint_slates(canvas, roof_top, eaves, 3);
    fill_box(cr, {24, roof_top - 3, 616, roof_top + 1}, rgb(34, 32, 48));
}

constexpr double gable_window_x = 222, gable_window_y = 88;

// The gable over the entrance and the cornice, in their own colours.
void paint_gable(cairo_t* cr) {
    cairo_move_to(cr, 136, eaves);
    cairo_line_to(cr, 222, 40);
    cairo_line_to(cr, 308, eaves);
    cairo_close_path(cr);
    set_colour(cr, rgb(246, 200, 214));
    cairo_fill(cr);
    // Gable trim: the two raking boards.
    cairo_move_to(cr, 128, eaves + 2);
    cairo_line_to(cr, 222, 34);
    cairo_line_to(cr, 316, eaves + 2);
    cairo_set_line_width(cr, 6);
    set_colour(cr, rgb(46, 44, 62));
    cairo_stroke(cr);
    cairo_move_to(cr, 131, eaves);
    cairo_line_to(cr, 222, 37);
    cairo_line_to(cr, 313, eaves);
    cairo_set_line_width(cr, 2);
    set_colour(cr, rgb(250, 236, 240));
    cairo_stroke(cr);
    cairo_arc(cr, gable_window_x, gable_window_y, 13, 0, 2 * M_PI);
    set_colour(cr, rgb(250, 236, 240));
    cairo_fill(cr);
    // Cornice under the eaves.
    fill_box(cr, {0, eaves, width, facade_top}, rgb(250, 232, 238));
    fill_box(cr, {0, eaves + 6, width, facade_top}, rgb(180, 136, 154));
    for (int x = 4; x < width; x += 12)
        fill_box(cr, {x, eaves + 1, x + 5, eaves + 5}, rgb(190, 150, 166));
}

// The round window in the gable: a landing lit behind it.
void paint_gable_window(cairo_t* cr) {
    cairo_pattern_t* glow =
        cairo_pattern_create_linear(0, gable_window_y - 11, 0, gable_window_y + 11);
    cairo_pattern_add_color_stop_rgb(glow, 0, 0.62, 0.97, 1.0);
    cairo_pattern_add_color_stop_rgb(glow, 1, 0.14, 0.32, 0.82);
    cairo_arc(cr, gable_window_x, gable_window_y, 10, 0, 2 * M_PI);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    const Argb bar = rgb(160, 138, 164);
    fill_box(cr, {221, 78, 223, 98}, bar);
    fill_box(cr, {212, 87, 232, 89}, bar);
}

// The stucco, its string course, plinth and quoins, in their own colours.
void paint_stucco(Canvas& surfaces) {
    Canvas own_colours(width, height);
    cairo_t* cr = own_colours.cr();
    fill_box(cr, {0, facade_top, width, lawn_top}, rgb(252, 200, 216));
    fill_box(cr, {0, 224, width, 230}, rgb(255, 240, 244));
    fill_box(cr, {0, 230, width, 232}, rgb(170, 120, 140));
    fill_box(cr, {0, 342, width, lawn_top}, rgb(226, 180, 196));
    fill_box(cr, {0, 342, width, 344}, rgb(255, 236, 242));
    for (int y = facade_top; y < 342; y += 16) {
        const int reach = (y / 16) % 2 ? 14 : 22;
        fill_box(cr, {0, y + 1, reach, y + 15}, rgb(255, 236, 242));
        fill_box(cr, {width - reach, y + 1, width, y + 15}, rgb(255, 236, 242));
    }
    const Image own = own_colours.to_image();
    Image pixels = surfaces.to_image();
    for (int y = facade_top; y < lawn_top; ++y)
        for (int x = 0; x < width; ++x) {
            const double roughness = fractal_noise(x / 9.0, y / 9.0, 4, 5);
            Argb c = mix(own.at(x, y), rgb(226, 178, 198), roughness * 0.3);
            c = mix(c, rgb(206, 168, 184), grain(x, y, 6) * 0.1);
            // The plinth's foot darkens where it meets the ground.
            c = mix(c, rgb(60, 40, 56), 0.5 * smoothstep(350, lawn_top, y + 0.5));
            pixels.at(x, y) = c;
        }
    surfaces.from_image(pixels);
}

// A sash window's stone dressings: lintel, keystone, architrave and sill.
void paint_window_surround(cairo_t* cr, const Box& b) {
    fill_box(cr, {b.left - 6, b.top - 10, b.right + 6, b.top - 4}, rgb(250, 232, 238)); // lintel
    fill_box(cr, {(b.left + b.right) / 2 - 5, b.top - 13, (b.left + b.right) / 2 + 5, b.top - 2},
             rgb(255, 240, 244)); // keystone
    fill_box(cr, {b.left - 4, b.top - 4, b.right + 4, b.bottom + 2}, rgb(255, 240, 244));
    fill_box(cr, {b.left - 8, b.bottom + 2, b.right + 8, b.bottom + 7}, rgb(246, 226, 234)); // sill
    fill_box(cr, {b.left - 8, b.bottom + 7, b.right + 8, b.bottom + 9}, rgb(120, 80, 100));
}

// A curtain's folds as vertical bands of cloth.
void paint_curtain(cairo_t* cr, double left, double right, double top, double bottom, Argb cloth,
                   Argb fold, double opacity) {
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    set_colour(cr, cloth, opacity);
    cairo_fill(cr);
    for (double x = left + 1.5; x < right - 0.5; x += 3)
        fill_box(cr, {int(x), int(top), int(x) + 1, int(bottom)}, fold, opacity * 0.8);
}

// The glass of a sash window and the lit room behind it: a glow that falls
// from cyan under the ceiling to blue by the floor, a curtain drawn back to
// one side, and a glint of the lamp on a pane. The ground-floor rooms are lit
// brightest, so that their pale glass carries the speech line, and their
// sheer curtains stay light there; upstairs the curtains are heavy. One room
// upstairs has a table lamp burning by the window.
void paint_window_glass(cairo_t* cr, const Box& b, bool lamp, bool ground_floor,
                        bool curtain_on_left) {
    cairo_save(cr);
    cairo_rectangle(cr, b.left, b.top, b.right - b.left, b.bottom - b.top);
    cairo_clip(cr);
    cairo_pattern_t* glass = cairo_pattern_create_linear(0, b.top, 0, b.bottom);
    if (ground_floor) {
        cairo_pattern_add_color_stop_rgb(glass, 0, 0.88, 1.0, 1.0);
        cairo_pattern_add_color_stop_rgb(glass, 0.62, 0.70, 0.98, 1.0);
        cairo_pattern_add_color_stop_rgb(glass, 0.8, 0.28, 0.62, 0.98);
        cairo_pattern_add_color_stop_rgb(glass, 1, 0.12, 0.30, 0.82);
    } else {
        cairo_pattern_add_color_stop_rgb(glass, 0, 0.62, 0.98, 1.0);
        cairo_pattern_add_color_stop_rgb(glass, 0.5, 0.26, 0.70, 0.98);
        cairo_pattern_add_color_stop_rgb(glass, 1, 0.08, 0.20, 0.70);
    }
    cairo_rectangle(cr, b.left, b.top, b.right - b.left, b.bottom - b.top);
    cairo_set_source(cr, glass);
    cairo_fill(cr);
    cairo_pattern_destroy(glass);

    const double w = b.right - b.left, h = b.bottom - b.top;
    if (ground_floor) {
        // The back of a settee below the sill line, dark against the glow.
        cairo_move_to(cr, b.left, b.bottom);
        cairo_line_to(cr, b.left, b.bottom - h * 0.16);
        cairo_curve_to(cr, b.left + w * 0.3, b.bottom - h * 0.22, b.left + w * 0.7,
                       b.bottom - h * 0.22, b.right, b.bottom - h * 0.15);
        cairo_line_to(cr, b.right, b.bottom);
        cairo_close_path(cr);
        set_colour(cr, rgb(20, 40, 110), 0.75);
        cairo_fill(cr);
        const double left = curtain_on_left ? b.left : b.right - 11;
        paint_curtain(cr, left, left + 11, b.top, b.bottom - h * 0.1, rgb(240, 252, 255),
                      rgb(180, 220, 240), 0.55);
        // Its tie-back.
        fill_box(cr, {int(left), int(b.top + h * 0.7), int(left) + 11, int(b.top + h * 0.7) + 2},
                 rgb(40, 90, 170), 0.8);
    } else if (!lamp) {
        for (double left : {double(b.left), b.right - 10.0})
            paint_curtain(cr, left, left + 10, b.top, b.bottom, rgb(22, 60, 140), rgb(10, 30, 90),
                          0.85);
    }
    if (lamp) {
        // A table lamp beside the window: its shade glows warm, its light
        // pools round it in the room and falls on the curtain behind.
        const double cx = b.left + 24, shade_top = b.top + 24, shade_bottom = b.top + 36;
        cairo_pattern_t* room =
            cairo_pattern_create_radial(cx, shade_bottom - 4, 2, cx, shade_bottom - 4, 44);
        cairo_pattern_add_color_stop_rgba(room, 0, 1, 0.97, 0.80, 1);
        cairo_pattern_add_color_stop_rgba(room, 0.25, 1, 0.88, 0.58, 0.8);
        cairo_pattern_add_color_stop_rgba(room, 0.55, 1, 0.80, 0.50, 0.4);
        cairo_pattern_add_color_stop_rgba(room, 1, 1, 0.75, 0.45, 0);
        cairo_rectangle(cr, b.left, b.top, w, h);
        cairo_set_source(cr, room);
        cairo_fill(cr);
        cairo_pattern_destroy(room);
        paint_curtain(cr, b.right - 12, b.right, b.top, b.bottom, rgb(150, 70, 60), rgb(90, 36, 40),
                      0.85);
        // Stem and base on a small table.
        fill_box(cr, {int(cx) - 1, int(shade_bottom), int(cx) + 1, int(shade_bottom) + 14},
                 rgb(110, 70, 30));
        fill_box(cr, {int(cx) - 5, int(shade_bottom) + 14, int(cx) + 5, int(shade_bottom) + 16},
                 rgb(90, 56, 24));
        fill_box(cr, {int(cx) - 12, int(shade_bottom) + 16, int(cx) + 12, int(b.bottom)},
                 rgb(60, 34, 30));
        cairo_move_to(cr, cx - 6, shade_top);
        cairo_line_to(cr, cx + 6, shade_top);
        cairo_line_to(cr, cx + 10, shade_bottom);
        cairo_line_to(cr, cx - 10, shade_bottom);
        cairo_close_path(cr);
        cairo_pattern_t* shade = cairo_pattern_create_linear(0, shade_top, 0, shade_bottom);
        cairo_pattern_add_color_stop_rgb(shade, 0, 1, 0.86, 0.56);
        cairo_pattern_add_color_stop_rgb(shade, 1, 1, 0.98, 0.86);
        cairo_set_source(cr, shade);
        cairo_fill(cr);
        cairo_pattern_destroy(shade);
        // The bulb's glare under the shade's rim.
        fill_box(cr, {int(cx) - 7, int(shade_bottom), int(cx) + 8, int(shade_bottom) + 1},
                 rgb(255, 255, 240));
    }
    // A glint on an upper pane.
    const double gx = curtain_on_left ? b.right - 16 : b.left + 8, gy = b.top + 5;
    cairo_move_to(cr, gx, gy + 7);
    cairo_line_to(cr, gx + 5, gy);
    cairo_set_line_width(cr, 1.2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_stroke(cr);
    cairo_move_to(cr, gx + 3, gy + 8);
    cairo_line_to(cr, gx + 6, gy + 4);
    cairo_set_line_width(cr, 0.8);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The glazing bars over a window's glass: a middle mullion, the meeting
// rail, and pane bars.
void paint_glazing_bars(cairo_t* cr, const Box& b) {
    const Argb bar = rgb(246, 234, 240);
    const int middle = (b.left + b.right) / 2;
    fill_box(cr, {middle - 1, b.top, middle + 2, b.bottom}, bar);
    const int rail = b.top + (b.bottom - b.top) / 2;
    fill_box(cr, {b.left, rail - 2, b.right, rail + 2}, bar);
    for (int y : {b.top + (rail - b.top) / 2, rail + (b.bottom - rail) / 2})
        fill_box(cr, {b.left, y, b.right, y + 1}, bar);
    for (int x : {b.left + (middle - b.left) / 2, middle + (b.right - middle) / 2})
        fill_box(cr, {x, b.top, x + 1, b.bottom}, bar);
    fill_box(cr, {b.left, b.top, b.right, b.top + 2}, bar);
    fill_box(cr, {b.left, b.bottom - 2, b.right, b.bottom}, bar);
    fill_box(cr, {b.left, b.top, b.left + 2, b.bottom}, bar);
    fill_box(cr, {b.right - 2, b.top, b.right, b.bottom}, bar);
}

// The doorway's stone: pilasters, the jambs' reveals, the pediment, the
// frame of the transom light and the threshold. The reveals, the thickness
// of the wall the door sits back in, face each other across the doorway,
// each lit by the lantern on the far side and shadowed in the corner where
// it meets the door.
void paint_doorway(cairo_t* cr) {
    fill_box(cr, {door_left - 14, 214, door_left - 6, door_bottom}, rgb(255, 240, 244));
    cairo_pattern_t* reveal = cairo_pattern_create_linear(door_left - 6, 0, door_left - 1, 0);
    cairo_pattern_add_color_stop_rgb(reveal, 0, 0.94, 0.84, 0.86);
    cairo_pattern_add_color_stop_rgb(reveal, 1, 0.76, 0.64, 0.68);
    cairo_rectangle(cr, door_left - 6, 216, 5, door_bottom - 216);
    cairo_set_source(cr, reveal);
    cairo_fill(cr);
    cairo_pattern_destroy(reveal);
    fill_box(cr, {door_left - 1, 216, door_left, door_bottom}, rgb(90, 70, 80)); // the corner
    fill_box(cr, {door_right, 216, door_right + 3, door_bottom}, rgb(200, 176, 186));
    fill_box(cr, {door_right + 3, 214, door_right + 14, door_bottom}, rgb(255, 240, 244));
    fill_box(cr, {door_right + 11, 214, door_right + 14, door_bottom}, rgb(226, 204, 214));
    fill_box(cr, {door_left - 20, 206, door_right + 20, 214}, rgb(255, 242, 246));
    fill_box(cr, {door_left - 20, 212, door_right + 20, 214}, rgb(150, 110, 130));
    fill_box(cr, {door_left, 214, door_right, door_top}, rgb(236, 222, 206)); // transom frame
    fill_box(cr, {door_left, door_top - 2, door_right, door_top}, rgb(120, 100, 92));
    fill_box(cr, {door_left - 8, door_bottom - 3, door_right + 8, door_bottom},
             rgb(214, 204, 206)); // threshold
}

// The glazed upper half of one leaf: two rows of two panes over the lock rail.
std::vector<Box> leaf_panes(int left, int right) {
    const int inner_left = left + 7, inner_right = right - 7;
    const int pane_width = (inner_right - inner_left - 3) / 2;
    std::vector<Box> panes;
    for (int top : {door_top + 7, door_top + 27})
        for (int col = 0; col < 2; ++col) {
            const int x = inner_left + col * (pane_width + 3);
            panes.push_back(
                {x, top, x + pane_width, top == door_top + 7 ? door_top + 24 : lock_rail_top});
        }
    return panes;
}

// The hall behind the door is unlit: its glass and the transom's are dark,
// as dark as the opening the door leaves when it swings in, with only the
// night sky and the lanterns faintly in them.
void paint_door_glass(cairo_t* cr) {
    auto dark_glass = [cr](const Box& b, double lantern_side) {
        cairo_save(cr);
        cairo_rectangle(cr, b.left, b.top, b.right - b.left, b.bottom - b.top);
        cairo_clip(cr);
        fill_box(cr, b, rgb(10, 11, 22));
        // The sky's faint reflection across the upper corner.
        cairo_move_to(cr, b.left, b.top + 6);
        cairo_line_to(cr, b.left + 10, b.top);
        cairo_line_to(cr, b.left + 16, b.top);
        cairo_line_to(cr, b.left, b.top + 12);
        cairo_close_path(cr);
        set_colour(cr, rgb(90, 60, 130), 0.35);
        cairo_fill(cr);
        // The nearer lantern, a warm smear on the side it hangs.
        const double x = lantern_side < 0 ? b.left + 3 : b.right - 3;
        cairo_pattern_t* smear =
            cairo_pattern_create_radial(x, b.bottom - 4, 0, x, b.bottom - 4, 9);
        cairo_pattern_add_color_stop_rgba(smear, 0, 1, 0.7, 0.35, 0.35);
        cairo_pattern_add_color_stop_rgba(smear, 1, 1, 0.7, 0.35, 0);
        cairo_set_source(cr, smear);
        cairo_paint(cr);
        cairo_pattern_destroy(smear);
        cairo_restore(cr);
    };
    for (int x = door_left + 3; x < door_right - 3; x += 23)
        dark_glass({x, 216, std::min(x + 20, door_right - 3), door_top - 4}, 0);
    for (const Box& pane : leaf_panes(door_left, door_split))
        dark_glass(pane, -1);
    for (const Box& pane : leaf_panes(door_split, door_right))
        dark_glass(pane, 1);
}

// A raised panel: its field, lit along its top and left and shaded along its
// bottom and right.
void paint_panel(cairo_t* cr, const Box& b) {
    fill_box(cr, b, rgb(222, 206, 186));
    fill_box(cr, {b.left, b.top, b.right, b.top + 1}, rgb(150, 132, 116));
    fill_box(cr, {b.left, b.top, b.left + 1, b.bottom}, rgb(170, 150, 132));
    fill_box(cr, {b.left, b.bottom - 1, b.right, b.bottom}, rgb(250, 242, 230));
    fill_box(cr, {b.left + 3, b.top + 3, b.right - 3, b.bottom - 3}, rgb(234, 220, 202));
}

// The two cream-painted leaves round their glass: stiles, rails, the lock
// rail the speech crosses, raised panels below it, and the brass handle. The
// left leaf ends in the dark gap between the leaves; the right leaf's leading
// edge catches the lanterns' light.
void paint_door_leaves(cairo_t* cr) {
    auto leaf = [cr](int left, int right, bool handle_on_right) {
        cairo_rectangle(cr, left, door_top, right - left, door_bottom - door_top);
        for (const Box& pane : leaf_panes(left, right))
            cairo_rectangle(cr, pane.left, pane.top, pane.right - pane.left,
                            pane.bottom - pane.top);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        set_colour(cr, rgb(238, 224, 206));
        cairo_fill(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        for (const Box& pane : leaf_panes(left, right)) {
            // The putty's shadow along the top and left of each pane.
            fill_box(cr, {pane.left - 1, pane.top - 1, pane.right, pane.top}, rgb(170, 154, 140));
            fill_box(cr, {pane.left - 1, pane.top, pane.left, pane.bottom}, rgb(170, 154, 140));
        }
        // The lock rail's mouldings above and below.
        fill_box(cr, {left + 7, lock_rail_top, right - 7, lock_rail_top + 1}, rgb(200, 184, 166));
        fill_box(cr, {left + 7, lock_rail_bottom - 1, right - 7, lock_rail_bottom},
                 rgb(204, 188, 170));
        const int inner_left = left + 7, inner_right = right - 7;
        const int middle = (inner_left + inner_right) / 2;
        paint_panel(cr, {inner_left, lock_rail_bottom + 3, middle - 1, door_bottom - 9});
        paint_panel(cr, {middle + 2, lock_rail_bottom + 3, inner_right, door_bottom - 9});
        if (handle_on_right) {
            // Brass handle and escutcheon by the meeting stile, under the lock rail.
            const double hx = right - 5, hy = lock_rail_bottom + 10;
            fill_box(cr, {int(hx) - 2, int(hy) - 6, int(hx) + 3, int(hy) + 10}, rgb(150, 110, 30));
            cairo_arc(cr, hx, hy, 3.5, 0, 2 * M_PI);
            cairo_pattern_t* brass = cairo_pattern_create_radial(hx - 1.5, hy - 1.5, 0, hx, hy, 4);
            cairo_pattern_add_color_stop_rgb(brass, 0, 1, 0.95, 0.6);
            cairo_pattern_add_color_stop_rgb(brass, 0.6, 0.85, 0.65, 0.2);
            cairo_pattern_add_color_stop_rgb(brass, 1, 0.45, 0.3, 0.05);
            cairo_set_source(cr, brass);
            cairo_fill(cr);
            cairo_pattern_destroy(brass);
            fill_box(cr, {int(hx), int(hy) + 5, int(hx) + 1, int(hy) + 8}, rgb(30, 20, 10));
        }
    };
    leaf(door_left, door_split, true);
    leaf(door_split, door_right, false);
    fill_box(cr, {door_split - 1, door_top, door_split, door_bottom}, rgb(120, 100, 100));
    fill_box(cr, {door_split, door_top, door_split + 1, door_bottom}, rgb(255, 252, 246));
    // The transom's bars over its dark glass.
    for (int x = door_left + 23; x < door_right - 3; x += 23)
        fill_box(cr, {x - 3, 216, x, door_top - 4}, rgb(236, 222, 206));
}

// A brass wall lantern with a warm flame.
void paint_lantern(Canvas& canvas, double cx, double top) {
    cairo_t* cr = canvas.cr();
    // The pool of light on the wall is in the wall's own light; here only the
    // glow round the glass.
    cairo_pattern_t* halo = cairo_pattern_create_radial(cx, top + 10, 2, cx, top + 10, 16);
    cairo_pattern_add_color_stop_rgba(halo, 0, 1, 0.92, 0.7, 0.6);
    cairo_pattern_add_color_stop_rgba(halo, 1, 1, 0.85, 0.6, 0);
    cairo_arc(cr, cx, top + 10, 16, 0, 2 * M_PI);
    cairo_set_source(cr, halo);
    cairo_fill(cr);
    cairo_pattern_destroy(halo);
    fill_box(cr, {int(cx) - 1, int(top) - 6, int(cx) + 1, int(top)}, rgb(60, 44, 20)); // bracket
    fill_box(cr, {int(cx) - 5, int(top) - 1, int(cx) + 5, int(top) + 2}, rgb(120, 90, 30)); // cap
    fill_box(cr, {int(cx) - 4, int(top) + 2, int(cx) + 4, int(top) + 18}, rgb(70, 50, 20));
    cairo_pattern_t* glass = cairo_pattern_create_linear(0, top + 3, 0, top + 17);
    cairo_pattern_add_color_stop_rgb(glass, 0, 1, 0.97, 0.8);
    cairo_pattern_add_color_stop_rgb(glass, 1, 1, 0.7, 0.3);
    cairo_rectangle(cr, cx - 3, top + 3, 6, 14);
    cairo_set_source(cr, glass);
    cairo_fill(cr);
    cairo_pattern_destroy(glass);
    fill_box(cr, {int(cx), int(top) + 3, int(cx) + 1, int(top) + 17},
             rgb(110, 80, 30)); // glazing bar
    fill_box(cr, {int(cx) - 5, int(top) + 18, int(cx) + 5, int(top) + 20}, rgb(120, 90, 30));
}

// A shrub on the lawn, on the soft dark of its own shadow.
void paint_shrub(Canvas& canvas, double cx, double base, double radius, std::uint64_t seed) {
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    // The moon is high on the left: the shadow falls short and to the right.
    cairo_translate(cr, cx + 6, base + 5);
    cairo_scale(cr, radius * 1.8, 5);
    cairo_pattern_t* shadow = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(shadow, 0, 0, 0.01, 0.02, 0.95);
    cairo_pattern_add_color_stop_rgba(shadow, 0.7, 0, 0.01, 0.02, 0.7);
    cairo_pattern_add_color_stop_rgba(shadow, 1, 0.01, 0.03, 0.04, 0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_set_source(cr, shadow);
    cairo_fill(cr);
    cairo_pattern_destroy(shadow);
    cairo_restore(cr);
    Random random(seed);
    for (int i = 0; i < 24; ++i) {
        const double a = random.between(M_PI, 2 * M_PI);
        const double d = radius * std::sqrt(random.uniform());
        const double x = cx + std::cos(a) * d, y = base - 4 + std::sin(a) * d * 0.8;
        const double r = random.between(radius * 0.25, radius * 0.45);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        // Moonlit from above and the left; the underside sinks into the shadow.
        const double light =
            std::clamp(0.45 - (x - cx) / radius * 0.3 - (y - base) / radius * 0.5, 0.0, 1.0);
        set_colour(cr, mix(rgb(6, 20, 20), rgb(46, 96, 84), light * random.between(0.6, 1.0)));
        cairo_fill(cr);
    }
}

// The night on the ground: cool moonlight, the lanterns' pools on the stoop
// and the path before the door and the lit windows' light falling out across
// the lawn, all fading toward the viewer into a dark foreground. Under the
// "Inventory" label, at the bottom right, the paving lies in the deepest
// dark, so that the magenta label stands out light against it.
Light ground_light(double x, double y) {
    Light light;
    light.add(0.36, 0.70, 0.80, 1.0);
    for (double lamp : lamp_x) {
        const double d = std::hypot((x - lamp) / 84.0, (y - 372) / 40.0);
        light.add(0.95 * std::exp(-d * d), 1.0, 0.76, 0.48);
    }
    auto spill = [&](double centre, double half_width, double strength, double reach) {
        const double out = y - lawn_top;
        const double spread = half_width + 0.7 * out;
        const double across = 1.0 - smoothstep(spread - 14, spread + 14, std::abs(x - centre));
        return strength * across * std::exp(-out / reach);
    };
    for (const Box& window : lower_windows)
        light.add(spill((window.left + window.right) / 2.0, 30, 0.6, 40), 0.55, 0.88, 1.0);
    const double foreground = 1.0 - 0.68 * smoothstep(400, 472, y);
    const double corner = 1.0 - 0.55 * smoothstep(418, 452, y) * smoothstep(470, 548, x);
    return light.scale(foreground * corner);
}

// Where the lawn gives way to the paving in each column: an uneven edge with
// tufts hanging over the first stones.
int lawn_edge(int x) {
    const double wander = fractal_noise(x / 11.0, 0.5, 3, 28) * 4.0 - 2.0;
    const double tuft =
        std::pow(std::max(0.0, std::sin(x * 0.9 + 3 * value_noise(x / 5.0, 0, 29))), 6) * 6.0 *
        value_noise(x / 3.0, 1.5, 30);
    return flags_top + int(std::lround(wander + tuft));
}

// Night grass: blades in clumps, lighter where a tuft stands up, darker in the
// hollows between, and in the shade of the plinth along the wall; its green
// gone cool and grey under the moon.
Argb grass(int x, int y) {
    const double clump = fractal_noise(x / 7.0, y / 4.0, 3, 9);
    const double blade = grain(x, (y + int(grain(x, 0, 31) * 3)) / 3, 8);
    Argb c = mix(rgb(30, 72, 62), rgb(70, 132, 108), clump);
    if (blade > 0.78)
        c = mix(c, rgb(110, 170, 140), 0.55);
    else if (blade < 0.25)
        c = mix(c, rgb(10, 34, 30), 0.6);
    return mix(c, rgb(8, 22, 22), std::clamp(1.0 - (y - lawn_top) / 6.0, 0.0, 1.0) * 0.6);
}

// The stoop's top, dressed stone in three slabs, and its riser: the top
// catches the lanterns, the riser faces the viewer in their shadow, and the
// nosing between them is the brightest line.
Argb stoop_stone(double across, int y) {
    const double slab = std::floor((across - stoop_across[0]) / 122.0);
    const double from_joint = (across - stoop_across[0]) - slab * 122.0;
    Argb c = mix(rgb(206, 196, 194), rgb(226, 218, 214), grain(int(slab), 0, 41));
    c = mix(c, rgb(150, 140, 146), fractal_noise(across / 14.0, y / 3.0, 3, 42) * 0.4);
    if (from_joint * ground_scale(y + 0.5) < 1.0)
        c = mix(c, rgb(70, 62, 70), 0.7);
    if (y >= stoop_front - 2)
        c = mix(c, rgb(250, 246, 240), 0.5);
    // Where the stoop meets the wall, and under the threshold.
    return mix(c, rgb(40, 30, 40), 0.6 * std::clamp(1.0 - (y - lawn_top) / 3.0, 0.0, 1.0));
}

Argb riser_stone(int x, int y) {
    Argb c = mix(rgb(150, 142, 146), rgb(172, 164, 166), grain(x / 40, 0, 43));
    c = mix(c, rgb(110, 104, 112), grain(x, y, 44) * 0.3);
    return mix(c, rgb(30, 26, 34), 0.5 * smoothstep(riser_bottom - 3, riser_bottom, y + 0.5));
}

// The path: pale slabs two to a row, their joints broken row by row, between
// kerbs of darker stone.
Argb path_stone(double across, double depth_units, int x, int y) {
    constexpr double kerb = 14;
    const int row = int(std::floor(depth_units / 0.5));
    const double into_row = depth_units / 0.5 - row;
    const double from_left = across - path_across[0], from_right = path_across[1] - across;
    const double scale = ground_scale(y + 0.5);
    // A row's far edge, a unit of depth there being 1000 / depth squared rows high.
    const double depth = 1000.0 / (y + 0.5 - vanish_y);
    const bool row_joint = into_row * 0.5 * 1000.0 / depth / depth < 1.0;
    if (std::min(from_left, from_right) < kerb) {
        Argb c = mix(rgb(96, 92, 104), rgb(118, 114, 124), grain(row, from_left < kerb, 45));
        const bool joint = row_joint || std::min(from_left, from_right) * scale < 1.0 ||
                           std::abs(std::min(from_left, from_right) - kerb) * scale < 1.0;
        return mix(c, rgb(30, 28, 36), joint ? 0.8 : grain(x, y, 46) * 0.15);
    }
    const double middle = (path_across[0] + path_across[1]) / 2 + (row % 2 ? 34 : -34);
    const bool left_slab = across < middle;
    Argb c = mix(rgb(176, 164, 154), rgb(198, 188, 178), grain(row, left_slab, 47));
    c = mix(c, rgb(130, 120, 116), fractal_noise(across / 11.0, depth_units * 8, 3, 48) * 0.4);
    c = mix(c, rgb(220, 214, 206), !row_joint && into_row < 0.1 ? 0.3 : 0.0);
    const bool joint = row_joint || std::abs(across - middle) * scale < 1.0;
    return mix(c, rgb(44, 40, 46), joint ? 0.8 : grain(x, y, 49) * 0.12);
}

void paint_ground(Canvas& canvas) {
    Image pixels = canvas.to_image();
    std::vector<int> edges(width);
    for (int x = 0; x < width; ++x)
        edges[std::size_t(x)] = lawn_edge(x);
    // The terrace's flagstones: the joints that run away from the viewer meet
    // at the vanishing point over the door, and the rows deepen toward the
    // viewer as their distance shrinks.
    constexpr double row_depth = 0.36, stones_reach = 900;
    auto depth_of = [&](int y) { return 1000.0 / (y + 0.5 - vanish_y); };
    const double far_depth = depth_of(flags_top - 4);
    Random random(23);
    std::vector<std::vector<double>> joints; // per row, the across places of its joints
    std::vector<std::vector<double>> tones;
    for (int y = flags_top - 4; y < height; ++y) {
        const int row = int((far_depth - depth_of(y)) / row_depth);
        while (int(joints.size()) <= row) {
            std::vector<double> row_joints{-stones_reach - random.between(0, 90)};
            std::vector<double> row_tones;
            while (row_joints.back() < stones_reach) {
                row_joints.push_back(row_joints.back() + random.between(62, 104));
                row_tones.push_back(random.uniform());
            }
            joints.push_back(std::move(row_joints));
            tones.push_back(std::move(row_tones));
        }
        const double depth = depth_of(y);
        const double into_row = (far_depth - depth) / row_depth - row; // 0 at the row's far edge
        const double scale = ground_scale(y + 0.5);
        const bool row_joint = into_row * row_depth * 1000.0 / depth / depth < 1.0;
        for (int x = 0; x < width; ++x) {
            if (y < edges[std::size_t(x)])
                continue;
            const double across = (x + 0.5 - vanish_x) / scale;
            const std::vector<double>& row_joints = joints[std::size_t(row)];
            const auto next = std::upper_bound(row_joints.begin(), row_joints.end(), across);
            const std::size_t stone = std::size_t(next - row_joints.begin()) - 1;
            const double from_joint = (across - row_joints[stone]) * scale;
            const bool joint = row_joint || from_joint < 1.0;
            Argb c = mix(rgb(118, 118, 134), rgb(158, 158, 174), tones[std::size_t(row)][stone]);
            c = mix(c, rgb(86, 86, 104),
                    fractal_noise(across / 9.0, depth * 9.0, 3, 24 + row) * 0.5);
            // The far lip of each stone catches what light there is.
            c = mix(c, rgb(200, 202, 218), !row_joint && into_row < 0.12 ? 0.3 : 0.0);
            c = mix(c, rgb(36, 36, 48), joint ? 0.85 : grain(x, y, 25) * 0.15);
            // The lawn's shadow on the first stones below its edge.
            c = mix(c, rgb(16, 22, 28),
                    0.5 * std::clamp(1.0 - (y - edges[std::size_t(x)]) / 3.0, 0.0, 1.0));
            pixels.at(x, y) = lit(c, ground_light(x + 0.5, y + 0.5));
        }
    }
    for (int x = 0; x < width; ++x)
        for (int y = lawn_top; y < edges[std::size_t(x)]; ++y) {
            Argb c = grass(x, y);
            // The blade tips at the edge thin out over the stone beneath.
            if (y == edges[std::size_t(x)] - 1)
                c = mix(c, rgb(56, 62, 74), 0.4);
            pixels.at(x, y) = lit(c, ground_light(x + 0.5, y + 0.5));
        }
    // The stoop and its riser, then the path from the riser to the viewer,
    // over the lawn and the terrace alike.
    for (int y = lawn_top; y < height; ++y) {
        const double across_row = ground_scale(y + 0.5);
        for (int x = 0; x < width; ++x) {
            const double across = (x + 0.5 - vanish_x) / across_row;
            if (y < stoop_front) {
                if (across >= stoop_across[0] && across < stoop_across[1])
                    pixels.at(x, y) = lit(stoop_stone(across, y), ground_light(x + 0.5, y + 0.5));
            } else if (y < riser_bottom) {
                const double front = stoop_front - 0.5;
                if (x + 0.5 >= x_at(stoop_across[0], front) &&
                    x + 0.5 < x_at(stoop_across[1], front))
                    pixels.at(x, y) =
                        lit(riser_stone(x, y), ground_light(x + 0.5, y + 0.5).scale(0.75));
            } else if (across >= path_across[0] && across < path_across[1]) {
                const double depth_units =
                    1000.0 / (riser_bottom + 0.5 - vanish_y) - 1000.0 / (y + 0.5 - vanish_y);
                Argb c = path_stone(across, depth_units, x, y);
                // The riser's shadow on the first slabs.
                c = mix(c, rgb(20, 18, 26),
                        0.5 * std::clamp(1.0 - (y - riser_bottom) / 3.0, 0.0, 1.0));
                pixels.at(x, y) = lit(c, ground_light(x + 0.5, y + 0.5));
            }
        }
    }
    canvas.from_image(pixels);
}

// The sky's corners and the roof's ends sink into the night; the wall and the
// ground carry their own light.
void darken_edges(Canvas& canvas) {
    Image pixels = canvas.to_image();
    for (int y = 0; y < facade_top; ++y)
        for (int x = 0; x < width; ++x) {
            const double dx = (x - width / 2.0) / (width / 2.0),
                         dy = (y - height / 2.0) / (height / 2.0);
            pixels.at(x, y) = mix(pixels.at(x, y), rgb(10, 4, 24),
                                  0.35 * std::clamp(dx * dx + dy * dy - 0.5, 0.0, 1.0));
        }
    canvas.from_image(pixels);
}

} // namespace

Image paint_room_background() {
    Canvas canvas(width, height);
    paint_sky(canvas);
    paint_roof(canvas);
    // The house's own surfaces, then the night's light on them.
    Canvas surfaces(width, height);
    paint_stucco(surfaces);
    paint_gable(surfaces.cr());
    for (const Box& window : upper_windows)
        paint_window_surround(surfaces.cr(), window);
    for (const Box& window : lower_windows)
        paint_window_surround(surfaces.cr(), window);
    paint_doorway(surfaces.cr());
    light_onto(canvas, surfaces);
    // The glass shines by its own light, or by none.
    cairo_t* cr = canvas.cr();
    paint_gable_window(cr);
    for (std::size_t i = 0; i < std::size(upper_windows); ++i)
        paint_window_glass(cr, upper_windows[i], i == lamp_window, false,
                           upper_windows[i].left > door_left);
    for (const Box& window : lower_windows)
        paint_window_glass(cr, window, false, true, window.left > door_left);
    paint_door_glass(cr);
    // The wood and the bars in front of the glass, lit like the wall.
    Canvas frames(width, height);
    for (const Box& window : upper_windows)
        paint_glazing_bars(frames.cr(), window);
    for (const Box& window : lower_windows)
        paint_glazing_bars(frames.cr(), window);
    paint_door_leaves(frames.cr());
    light_onto(canvas, frames);
    for (double x : lamp_x)
        paint_lantern(canvas, x, 238);
    paint_ground(canvas);
    for (double x : {362.0, 446.0, 552.0})
        paint_shrub(canvas, x, lawn_top + 3, 16, std::uint64_t(x));
    darken_edges(canvas);
    return canvas.to_image();
}

} // namespace dl::assettool
