// The doormat: a coir mat lettered WELCOME / TO THE / GOVERNOR'S, seen flat
// in the inventory and lying in perspective in the room.
#include "tools/assettool/art.h"
#include "tools/assettool/paint.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dl::assettool {

namespace {

// The mat's weave drawn flat, large enough to sample both pictures from.
constexpr int flat_width = 420, flat_height = 228;

Image paint_weave() {
    Image weave(flat_width, flat_height);
    for (int y = 0; y < flat_height; ++y)
        for (int x = 0; x < flat_width; ++x) {
            // Basket weave: square tufts alternating their fibre direction, each
            // tuft three strands of coir; coarse enough to show at 70 pixels wide.
            constexpr int tuft_size = 18, strand = tuft_size / 3;
            const int cell_x = x / tuft_size, cell_y = y / tuft_size;
            const bool across = (cell_x + cell_y) % 2 == 0;
            const int along_strand = across ? y % strand : x % strand;
            const double fibre = std::sin((along_strand + 0.5) / strand * M_PI);
            const double tuft = grain(cell_x, cell_y, 61);
            const int in_tuft = across ? x % tuft_size : y % tuft_size;
            const double tuft_edge = std::min(in_tuft, tuft_size - 1 - in_tuft) < 2 ? 0.35 : 0.0;
            Argb c =
                mix(rgb(96, 56, 24), rgb(186, 128, 64), 0.3 + 0.55 * fibre * (0.7 + 0.3 * tuft));
            c = mix(c, rgb(60, 32, 14), tuft_edge);
            c = mix(c, rgb(70, 40, 18), grain(x, y, 62) * 0.3);
            // A darker bound border.
            const int edge = std::min({x, y, flat_width - 1 - x, flat_height - 1 - y});
            if (edge < 16)
                c = mix(c, rgb(60, 32, 14), edge < 3 ? 0.75 : 0.45);
            weave.at(x, y) = c;
        }
    return weave;
}

// The inventory's mat: tall condensed capitals filling its three lines.
Image paint_lettered_weave() {
    Canvas canvas(flat_width, flat_height);
    canvas.from_image(paint_weave());
    cairo_t* cr = canvas.cr();
    const Font font{"DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD, 58};
    const char* lines[] = {"WELCOME", "TO THE", "GOVERNOR'S"};
    for (int i = 0; i < 3; ++i) {
        const double centre_y = 50 + i * 64;
        cairo_save(cr);
        cairo_translate(cr, flat_width / 2.0, centre_y);
        cairo_scale(cr, 0.82, 1.25); // condensed and tall
        centred_text_path(cr, font, lines[i], 0, 0, 2);
        cairo_restore(cr);
        cairo_set_line_width(cr, 4);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        set_colour(cr, rgb(14, 24, 70));
        cairo_stroke_preserve(cr);
        set_colour(cr, rgb(40, 80, 200));
        cairo_fill(cr);
    }
    return canvas.to_image();
}

// Bold capitals seven rows high with two-pixel strokes, drawn for the lying
// mat: scaled fonts blur away when the room squashes the mat to 27 rows.
struct Glyph {
    char letter;
    const char* rows[7];
};
constexpr Glyph glyphs[] = {
    {'W', {"##...##", "##...##", "##.#.##", "##.#.##", "#######", "###.###", "##...##"}},
    {'M', {"##...##", "###.###", "#######", "##.#.##", "##...##", "##...##", "##...##"}},
    {'E', {"######", "##....", "##....", "#####.", "##....", "##....", "######"}},
    {'L', {"##....", "##....", "##....", "##....", "##....", "##....", "######"}},
    {'C', {".#####", "##....", "##....", "##....", "##....", "##....", ".#####"}},
    {'O', {".####.", "##..##", "##..##", "##..##", "##..##", "##..##", ".####."}},
    {'T', {"######", "..##..", "..##..", "..##..", "..##..", "..##..", "..##.."}},
    {'H', {"##..##", "##..##", "##..##", "######", "##..##", "##..##", "##..##"}},
    {'G', {".#####", "##....", "##....", "##.###", "##..##", "##..##", ".#####"}},
    {'V', {"##..##", "##..##", "##..##", "##..##", "##..##", ".####.", "..##.."}},
    {'R', {"#####.", "##..##", "##..##", "#####.", "##.##.", "##..##", "##..##"}},
    {'N', {"##..##", "###.##", "######", "##.###", "##..##", "##..##", "##..##"}},
    {'S', {".#####", "##....", "##....", ".####.", "....##", "....##", "#####."}},
    {'\'', {"##", "##", "..", "..", "..", "..", ".."}},
    {' ', {"...", "...", "...", "...", "...", "...", "..."}},
};

const Glyph& glyph_for(char letter) {
    for (const Glyph& glyph : glyphs)
        if (glyph.letter == letter)
            return glyph;
    throw std::runtime_error(std::string("no mat lettering for '") + letter + "'");
}

// Where each of a glyph's seven rows starts on the mat, and where it ends: the
// outer rows and the middle bar two pixels high so that they survive the
// squash, the two rows between them one, which leaves a row of weave between
// the lines of lettering.
constexpr int row_top[8] = {0, 2, 4, 5, 7, 8, 10, 12};

// One line of lettering centred on `centre_x`. A navy rim all round lifts the
// blue off the brown weave; the upper half of the letters is lit, as by the
// lanterns.
void letter_line(Image& mat, std::string_view text, double centre_x, int top) {
    int line_width = -1;
    for (char letter : text)
        line_width += int(std::string_view(glyph_for(letter).rows[0]).size()) + 1;
    const int left = int(std::lround(centre_x - line_width / 2.0));
    std::vector<bool> ink(std::size_t(mat.width * mat.height));
    int x = left;
    for (char letter : text) {
        const Glyph& glyph = glyph_for(letter);
        const int glyph_width = int(std::string_view(glyph.rows[0]).size());
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < glyph_width; ++column)
                if (glyph.rows[row][column] == '#')
                    for (int y = row_top[row]; y < row_top[row + 1]; ++y)
                        ink[std::size_t((top + y) * mat.width + x + column)] = true;
        x += glyph_width + 1;
    }
    auto inked = [&](int px, int py) {
        return px >= 0 && py >= 0 && px < mat.width && py < mat.height &&
               ink[std::size_t(py * mat.width + px)];
    };
    for (int py = top - 1; py <= top + row_top[7]; ++py)
        for (int px = left - 1; px <= left + line_width; ++px) {
            if (inked(px, py))
                mat.at(px, py) = py < top + row_top[4] ? rgb(110, 170, 255) : rgb(80, 140, 250);
            else if (inked(px - 1, py) || inked(px + 1, py) || inked(px, py - 1) ||
                     inked(px, py + 1))
                mat.at(px, py) = rgb(12, 16, 48);
        }
}

} // namespace

Image paint_flat_doormat() {
    return shrink(paint_lettered_weave(), 70, 38);
}

Image paint_lying_doormat() {
    constexpr int width = 117, height = 51;
    constexpr double top = 2, bottom = 50; // rows of the far and near edges
    constexpr double top_width = 82, bottom_width = 115;
    constexpr double centre = width / 2.0;
    const Image flat = paint_weave();
    Image out(width, height);
    constexpr int samples = 4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int inside = 0, r = 0, g = 0, b = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    const double px = x + (sx + 0.5) / samples, py = y + (sy + 0.5) / samples;
                    const double s = (py - top) / (bottom - top);
                    if (s < 0 || s >= 1)
                        continue;
                    const double row_width = top_width + (bottom_width - top_width) * s;
                    const double u = 0.5 + (px - centre) / row_width;
                    if (u < 0 || u >= 1)
                        continue;
                    // Rows map to the flat mat evenly, without perspective: the room
                    // squashes the picture to half height, which foreshortens it enough.
                    const Argb c = flat.at(int(u * flat_width),
                                           std::min(flat_height - 1, int(s * flat_height)));
                    ++inside;
                    r += red(c);
                    g += green(c);
                    b += blue(c);
                }
            if (inside * 2 < samples * samples)
                continue;
            // The far end lies in the door's shadow.
            const double shade = 0.25 * (1 - (y - top) / (bottom - top));
            out.at(x, y) = mix(rgb(r / inside, g / inside, b / inside), rgb(20, 10, 6), shade);
        }
    letter_line(out, "WELCOME", centre, 5);
    letter_line(out, "TO THE", centre, 20);
    letter_line(out, "GOVERNOR'S", centre, 35);
    return out;
}

} // namespace dl::assettool
