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

// Light as what it multiplies a surface's own colour by, channel by channel.
struct Light {
    double r = 0, g = 0, b = 0;
    Light& add(double weight, double lr, double lg, double lb) {
        r += weight * lr;
        g += weight * lg;
        b += weight * lb;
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

// The night on the front wall: cool moonlight from above, fading into the
// shadow under the cornice and toward the corners, warm pools around the door
// lanterns and the cyan glow of the lit ground-floor rooms round their
// windows. Along the speech line (rows 280-299) the lanterns and the windows
// light the pale stucco from the left edge to the window right of the door, so
// that the magenta speech stands out dark against it.
Light wall_light(double x, double y) {
    Light light;
    const double cornice_shadow = 1.0 - 0.6 * std::exp(-(y - facade_top) / 16.0);
    const double to_corner = 1.0 - 0.1 * std::abs(x - 320) / 320.0;
    light.add((0.5 + 0.18 * smoothstep(150, 330, y)) * cornice_shadow * to_corner, 0.92, 0.84,
              0.97);
    for (double lamp : lamp_x) {
        const double d = std::hypot(x - lamp, (y - lamp_y) * 0.8);
        light.add(0.7 * std::exp(-std::pow(d / 52.0, 2)), 1.0, 0.72, 0.42);
    }
    for (const Box& window : lower_windows)
        light.add(0.6 * std::exp(-std::pow(distance_to(window, x, y) / 44.0, 2)), 0.62, 0.88,
                  1.0);
    return light;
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

    // Main roof, then the gable over the entrance.
    cairo_move_to(cr, -4, eaves);
    cairo_line_to(cr, 30, roof_top);
    cairo_line_to(cr, 610, roof_top);
    cairo_line_to(cr, 644, eaves);
    cairo_close_path(cr);
    paint_slates(canvas, roof_top, eaves, 3);
    fill_box(cr, {24, roof_top - 3, 616, roof_top + 1}, rgb(34, 32, 48));

    cairo_move_to(cr, 136, eaves);
    cairo_line_to(cr, 222, 40);
    cairo_line_to(cr, 308, eaves);
    cairo_close_path(cr);
    set_colour(cr, rgb(214, 170, 182));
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
    set_colour(cr, rgb(236, 214, 222));
    cairo_stroke(cr);
    // A round window in the gable.
    cairo_arc(cr, 222, 88, 13, 0, 2 * M_PI);
    set_colour(cr, rgb(236, 214, 222));
    cairo_fill(cr);
    cairo_pattern_t* glow = cairo_pattern_create_linear(0, 77, 0, 99);
    cairo_pattern_add_color_stop_rgb(glow, 0, 0.55, 0.95, 1.0);
    cairo_pattern_add_color_stop_rgb(glow, 1, 0.12, 0.28, 0.78);
    cairo_arc(cr, 222, 88, 10, 0, 2 * M_PI);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    fill_box(cr, {221, 78, 223, 98}, rgb(236, 214, 222));
    fill_box(cr, {212, 87, 232, 89}, rgb(236, 214, 222));

    // Cornice under the eaves.
    fill_box(cr, {0, eaves, width, facade_top}, rgb(238, 218, 224));
    fill_box(cr, {0, eaves + 6, width, facade_top}, rgb(160, 120, 136));
    for (int x = 4; x < width; x += 12)
        fill_box(cr, {x, eaves + 1, x + 5, eaves + 5}, rgb(170, 136, 150));
}

void paint_facade(Canvas& canvas) {
    // The stucco's own colours first, string course, plinth and quoins included.
    Canvas stucco(width, height);
    cairo_t* cr = stucco.cr();
    fill_box(cr, {0, facade_top, width, lawn_top}, rgb(252, 204, 218));
    fill_box(cr, {0, 224, width, 230}, rgb(255, 240, 244));
    fill_box(cr, {0, 230, width, 232}, rgb(170, 120, 140));
    fill_box(cr, {0, 342, width, lawn_top}, rgb(214, 170, 186));
    fill_box(cr, {0, 342, width, 344}, rgb(255, 236, 242));
    for (int y = facade_top; y < 342; y += 16) {
        const int reach = (y / 16) % 2 ? 14 : 22;
        fill_box(cr, {0, y + 1, reach, y + 15}, rgb(255, 236, 242));
        fill_box(cr, {width - reach, y + 1, width, y + 15}, rgb(255, 236, 242));
    }
    const Image own = stucco.to_image();
    Image pixels = canvas.to_image();
    for (int y = facade_top; y < lawn_top; ++y)
        for (int x = 0; x < width; ++x) {
            const double roughness = fractal_noise(x / 9.0, y / 9.0, 4, 5);
            Argb c = mix(own.at(x, y), rgb(214, 168, 188), roughness * 0.35);
            c = mix(c, rgb(196, 160, 176), grain(x, y, 6) * 0.1);
            pixels.at(x, y) = lit(c, wall_light(x + 0.5, y + 0.5));
        }
    canvas.from_image(pixels);
}

// A tall sash window glowing from the rooms behind it.
// The ground-floor rooms are lit brightest: their pale glass carries the
// speech line.
void paint_window(Canvas& canvas, const Box& b, bool lamp, bool ground_floor) {
    cairo_t* cr = canvas.cr();
    fill_box(cr, {b.left - 6, b.top - 10, b.right + 6, b.top - 4}, rgb(246, 226, 232)); // lintel
    fill_box(cr, {(b.left + b.right) / 2 - 5, b.top - 13, (b.left + b.right) / 2 + 5, b.top - 2},
             rgb(250, 236, 240)); // keystone
    fill_box(cr, {b.left - 4, b.top - 4, b.right + 4, b.bottom + 2}, rgb(250, 236, 240));
    fill_box(cr, {b.left - 8, b.bottom + 2, b.right + 8, b.bottom + 7}, rgb(240, 220, 228)); // sill
    fill_box(cr, {b.left - 8, b.bottom + 7, b.right + 8, b.bottom + 9}, rgb(120, 80, 100));
    fill_box(cr, {b.left, b.top, b.right, b.bottom},
             ground_floor ? rgb(190, 196, 214) : rgb(30, 30, 60));

    cairo_pattern_t* glass = cairo_pattern_create_linear(0, b.top, 0, b.bottom);
    if (ground_floor) {
        cairo_pattern_add_color_stop_rgb(glass, 0, 0.66, 0.98, 1.0);
        cairo_pattern_add_color_stop_rgb(glass, 0.7, 0.56, 0.92, 1.0);
        cairo_pattern_add_color_stop_rgb(glass, 1, 0.16, 0.42, 0.9);
    } else {
        cairo_pattern_add_color_stop_rgb(glass, 0, 0.58, 0.98, 1.0);
        cairo_pattern_add_color_stop_rgb(glass, 0.45, 0.2, 0.66, 0.96);
        cairo_pattern_add_color_stop_rgb(glass, 1, 0.08, 0.2, 0.7);
    }
    cairo_rectangle(cr, b.left + 2, b.top + 2, b.right - b.left - 4, b.bottom - b.top - 4);
    cairo_set_source(cr, glass);
    cairo_fill(cr);
    cairo_pattern_destroy(glass);

    // Curtains drawn back at the sides: heavy ones upstairs, sheer ones below.
    for (int side = 0; side < 2; ++side) {
        const int x = side == 0 ? b.left + 2 : b.right - 9;
        if (ground_floor)
            fill_box(cr, {x, b.top + 2, x + 7, b.bottom - 2}, rgb(236, 250, 255), 0.45);
        else
            fill_box(cr, {x, b.top + 2, x + 7, b.bottom - 2}, rgb(20, 70, 150), 0.7);
    }
    if (lamp) {
        const double cx = b.left + 22, cy = b.top + 26;
        cairo_pattern_t* glare = cairo_pattern_create_radial(cx, cy, 0, cx, cy, 30);
        cairo_pattern_add_color_stop_rgba(glare, 0, 1, 1, 0.95, 1);
        cairo_pattern_add_color_stop_rgba(glare, 0.15, 1, 1, 0.8, 0.95);
        cairo_pattern_add_color_stop_rgba(glare, 0.5, 0.7, 1, 1, 0.4);
        cairo_pattern_add_color_stop_rgba(glare, 1, 0.6, 1, 1, 0);
        cairo_arc(cr, cx, cy, 30, 0, 2 * M_PI);
        cairo_set_source(cr, glare);
        cairo_fill(cr);
        cairo_pattern_destroy(glare);
        // Rays of the glare across the panes.
        for (int ray = 0; ray < 8; ++ray) {
            const double angle = ray * M_PI / 4 + 0.2;
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx + 26 * std::cos(angle), cy + 26 * std::sin(angle));
        }
        cairo_set_line_width(cr, 1);
        cairo_set_source_rgba(cr, 1, 1, 0.9, 0.6);
        cairo_stroke(cr);
    }
    // Glazing bars: a middle mullion, the meeting rail, and pane bars.
    const Argb bar = rgb(240, 226, 234);
    const int middle = (b.left + b.right) / 2;
    fill_box(cr, {middle - 1, b.top, middle + 2, b.bottom}, bar);
    const int rail = b.top + (b.bottom - b.top) / 2;
    fill_box(cr, {b.left, rail - 2, b.right, rail + 2}, bar);
    for (int y : {b.top + (rail - b.top) / 2, rail + (b.bottom - rail) / 2})
        fill_box(cr, {b.left, y, b.right, y + 1}, bar, 0.9);
    for (int x : {b.left + (middle - b.left) / 2, middle + (b.right - middle) / 2})
        fill_box(cr, {x, b.top, x + 1, b.bottom}, bar, 0.9);
}

// The hall behind the door is lit, and the door is painted cream: in the
// lanterns' light both stay pale where the speech line crosses them, its
// glazing and its wood alike, with no dark line for a glyph to fall on. The
// left leaf shows by its tone against the white doorcase, and the right leaf
// by the lantern light catching its leading edge.
void paint_door(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    // Pilasters and the pediment of the doorway.
    fill_box(cr, {door_left - 14, 214, door_left, door_bottom}, rgb(250, 236, 240));
    fill_box(cr, {door_right, 214, door_right + 14, door_bottom}, rgb(250, 236, 240));
    fill_box(cr, {door_right + 11, 214, door_right + 14, door_bottom}, rgb(222, 200, 210));
    fill_box(cr, {door_left - 20, 206, door_right + 20, 214}, rgb(252, 240, 244));
    fill_box(cr, {door_left - 20, 212, door_right + 20, 214}, rgb(150, 110, 130));
    // Transom light over the door.
    const Box transom{door_left, 216, door_right, door_top - 2};
    fill_box(cr, transom, rgb(200, 186, 170));
    cairo_pattern_t* hall_light = cairo_pattern_create_linear(0, door_top, 0, door_bottom);
    cairo_pattern_add_color_stop_rgb(hall_light, 0, 0.86, 0.98, 1.0);
    cairo_pattern_add_color_stop_rgb(hall_light, 0.7, 0.66, 0.93, 1.0);
    cairo_pattern_add_color_stop_rgb(hall_light, 1, 0.4, 0.7, 0.96);
    for (int x = door_left + 3; x < door_right - 3; x += 23)
        cairo_rectangle(cr, x, transom.top + 2, 20, transom.bottom - transom.top - 4);
    cairo_set_source(cr, hall_light);
    cairo_fill(cr);
    fill_box(cr, {door_left, door_top - 2, door_right, door_top}, rgb(120, 100, 92));

    // The two leaves, each with six glazed panes over a panel.
    auto leaf = [&](int left, int right, bool handle_on_right) {
        fill_box(cr, {left, door_top, right, door_bottom}, rgb(226, 210, 190));
        fill_box(cr, {right - 1, door_top, right, door_bottom}, rgb(214, 200, 186));
        const int inner_left = left + 8, inner_right = right - 8;
        const int pane_width = (inner_right - inner_left - 4) / 2;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 2; ++col) {
                const int x = inner_left + col * (pane_width + 4);
                const int y = door_top + 8 + row * 27;
                cairo_rectangle(cr, x, y, pane_width, 23);
            }
        cairo_set_source(cr, hall_light);
        cairo_fill(cr);
        // Rebates round the panes, and a gleam on each glass.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 2; ++col) {
                const int x = inner_left + col * (pane_width + 4);
                const int y = door_top + 8 + row * 27;
                fill_box(cr, {x, y, x + pane_width, y + 1}, rgb(214, 204, 194));
                fill_box(cr, {x, y, x + 1, y + 23}, rgb(214, 204, 194));
                fill_box(cr, {x + 2, y + 3, x + 4, y + 12}, rgb(255, 255, 255), 0.6);
            }
        const Box panel{inner_left, door_top + 92, inner_right, door_bottom - 8};
        fill_box(cr, panel, rgb(214, 198, 178));
        fill_box(cr, {panel.left, panel.top, panel.right, panel.top + 1}, rgb(150, 132, 116));
        fill_box(cr, {panel.left, panel.bottom - 1, panel.right, panel.bottom}, rgb(250, 242, 230));
        fill_box(cr, {panel.left + 4, panel.top + 4, panel.right - 4, panel.bottom - 4},
                 rgb(228, 214, 196));
        if (handle_on_right) {
            // Brass handle and escutcheon near the meeting stile.
            const double hx = right - 7, hy = door_top + 88;
            fill_box(cr, {int(hx) - 2, int(hy) - 8, int(hx) + 3, int(hy) + 10}, rgb(150, 110, 30));
            cairo_arc(cr, hx, hy, 4, 0, 2 * M_PI);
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
    cairo_pattern_destroy(hall_light);
    // The lanterns' warmth on the lower door, fading up into the glazing.
    cairo_pattern_t* warmth = cairo_pattern_create_linear(0, door_top + 60, 0, door_bottom);
    cairo_pattern_add_color_stop_rgba(warmth, 0, 1.0, 0.7, 0.35, 0);
    cairo_pattern_add_color_stop_rgba(warmth, 1, 1.0, 0.7, 0.35, 0.18);
    cairo_rectangle(cr, door_left + 1, door_top + 60, door_right - door_left - 1,
                    door_bottom - door_top - 60);
    cairo_set_source(cr, warmth);
    cairo_fill(cr);
    cairo_pattern_destroy(warmth);
    fill_box(cr, {door_split, door_top, door_split + 1, door_bottom}, rgb(255, 252, 246));
    fill_box(cr, {door_split + 1, door_top, door_split + 2, door_bottom}, rgb(240, 230, 215));
    fill_box(cr, {door_left - 4, door_bottom - 3, door_right + 4, door_bottom},
             rgb(190, 180, 188)); // sill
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
    cairo_pattern_add_color_stop_rgb(glass, 0, 1, 0.95, 0.7);
    cairo_pattern_add_color_stop_rgb(glass, 1, 0.95, 0.6, 0.2);
    cairo_rectangle(cr, cx - 3, top + 3, 6, 14);
    cairo_set_source(cr, glass);
    cairo_fill(cr);
    cairo_pattern_destroy(glass);
    fill_box(cr, {int(cx), int(top) + 3, int(cx) + 1, int(top) + 17},
             rgb(110, 80, 30)); // glazing bar
    fill_box(cr, {int(cx) - 5, int(top) + 18, int(cx) + 5, int(top) + 20}, rgb(120, 90, 30));
}

void paint_shrub(Canvas& canvas, double cx, double base, double radius, std::uint64_t seed) {
    cairo_t* cr = canvas.cr();
    Random random(seed);
    for (int i = 0; i < 24; ++i) {
        const double a = random.between(M_PI, 2 * M_PI);
        const double d = radius * std::sqrt(random.uniform());
        const double x = cx + std::cos(a) * d, y = base - 4 + std::sin(a) * d * 0.8;
        const double r = random.between(radius * 0.25, radius * 0.45);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        const double light =
            std::clamp(0.5 - (x - cx) / radius * 0.3 - (y - base) / radius * 0.4, 0.0, 1.0);
        set_colour(cr, mix(rgb(14, 40, 26), rgb(60, 120, 70), light * random.between(0.6, 1.0)));
        cairo_fill(cr);
    }
}

// The night on the ground: moonlight, the lanterns' pools in front of the
// door, the lit hall's light through the door's glass and the ground-floor
// windows' light falling out across the lawn onto the paving, all fading
// toward the viewer into a dark foreground. Under the "Inventory" label, at
// the bottom right, the paving lies in the deepest dark, so that the magenta
// label stands out light against it.
Light ground_light(double x, double y) {
    Light light;
    light.add(0.42, 0.74, 0.80, 1.0);
    for (double lamp : lamp_x) {
        const double d = std::hypot((x - lamp) / 80.0, (y - 370) / 44.0);
        light.add(0.85 * std::exp(-d * d), 1.0, 0.76, 0.48);
    }
    auto spill = [&](double centre, double half_width, double strength, double reach) {
        const double out = y - lawn_top;
        const double spread = half_width + 0.7 * out;
        const double across = 1.0 - smoothstep(spread - 14, spread + 14, std::abs(x - centre));
        return strength * across * std::exp(-out / reach);
    };
    light.add(spill((door_left + door_right) / 2.0, 66, 0.5, 46), 0.7, 0.92, 1.0);
    for (const Box& window : lower_windows)
        light.add(spill((window.left + window.right) / 2.0, 30, 0.75, 44), 0.55, 0.88, 1.0);
    const double foreground = 1.0 - 0.68 * smoothstep(400, 472, y);
    const double corner = 1.0 - 0.55 * smoothstep(418, 452, y) * smoothstep(470, 548, x);
    const double by = foreground * corner;
    light.r *= by;
    light.g *= by;
    light.b *= by;
    return light;
}

// Where the lawn gives way to the paving in each column: an uneven edge with
// tufts hanging over the first stones.
int lawn_edge(int x) {
    const double wander = fractal_noise(x / 11.0, 0.5, 3, 28) * 4.0 - 2.0;
    const double tuft = std::pow(std::max(0.0, std::sin(x * 0.9 + 3 * value_noise(x / 5.0, 0, 29))),
                                 6) *
                        6.0 * value_noise(x / 3.0, 1.5, 30);
    return flags_top + int(std::lround(wander + tuft));
}

// Night grass: blades in clumps, lighter where a tuft stands up, darker in the
// hollows between, and in the shade of the plinth along the wall.
Argb grass(int x, int y) {
    const double clump = fractal_noise(x / 7.0, y / 4.0, 3, 9);
    const double blade = grain(x, (y + int(grain(x, 0, 31) * 3)) / 3, 8);
    Argb c = mix(rgb(34, 80, 42), rgb(78, 144, 70), clump);
    if (blade > 0.78)
        c = mix(c, rgb(120, 180, 96), 0.55);
    else if (blade < 0.25)
        c = mix(c, rgb(14, 40, 22), 0.6);
    return mix(c, rgb(10, 26, 18), std::clamp(1.0 - (y - lawn_top) / 6.0, 0.0, 1.0) * 0.6);
}

void paint_ground(Canvas& canvas) {
    Image pixels = canvas.to_image();
    std::vector<int> edges(width);
    for (int x = 0; x < width; ++x)
        edges[std::size_t(x)] = lawn_edge(x);
    // Flagstones on the ground plane, seen from a little above: the joints
    // that run away from the viewer meet at a vanishing point over the door,
    // and the rows deepen toward the viewer as their distance shrinks. A
    // pixel's place on the ground is (across, depth); across is measured at
    // the bottom of the picture.
    constexpr double vanish_x = 250, vanish_y = 190;
    constexpr double near_scale = height - vanish_y;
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
        const double scale = (y + 0.5 - vanish_y) / near_scale; // screen pixels per unit across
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
            Argb c = mix(rgb(124, 122, 136), rgb(166, 162, 176), tones[std::size_t(row)][stone]);
            c = mix(c, rgb(90, 88, 104),
                    fractal_noise(across / 9.0, depth * 9.0, 3, 24 + row) * 0.5);
            // The far lip of each stone catches what light there is.
            c = mix(c, rgb(206, 204, 216), !row_joint && into_row < 0.12 ? 0.3 : 0.0);
            c = mix(c, rgb(40, 38, 48), joint ? 0.85 : grain(x, y, 25) * 0.15);
            // The lawn's shadow on the first stones below its edge.
            c = mix(c, rgb(20, 24, 30),
                    0.5 * std::clamp(1.0 - (y - edges[std::size_t(x)]) / 3.0, 0.0, 1.0));
            pixels.at(x, y) = lit(c, ground_light(x + 0.5, y + 0.5));
        }
    }
    for (int x = 0; x < width; ++x)
        for (int y = lawn_top; y < edges[std::size_t(x)]; ++y) {
            Argb c = grass(x, y);
            // The blade tips at the edge thin out over the stone beneath.
            if (y == edges[std::size_t(x)] - 1)
                c = mix(c, rgb(60, 62, 72), 0.4);
            pixels.at(x, y) = lit(c, ground_light(x + 0.5, y + 0.5));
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
    paint_facade(canvas);
    paint_roof(canvas);
    for (std::size_t i = 0; i < std::size(upper_windows); ++i)
        paint_window(canvas, upper_windows[i], i == lamp_window, false);
    for (const Box& window : lower_windows)
        paint_window(canvas, window, false, true);
    paint_door(canvas);
    paint_lantern(canvas, door_left - 26, 238);
    paint_lantern(canvas, door_right + 26, 238);
    paint_ground(canvas);
    for (double x : {322.0, 432.0, 544.0})
        paint_shrub(canvas, x, lawn_top + 2, 16, std::uint64_t(x));
    darken_edges(canvas);
    return canvas.to_image();
}

} // namespace dl::assettool
