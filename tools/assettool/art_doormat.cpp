// The doormat: a coir mat lettered WELCOME / TO THE / GOVERNOR'S, seen flat
// in the inventory and lying in perspective in the room.
#include "tools/assettool/art.h"
#include "tools/assettool/paint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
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
            // tuft three strands of coir, with a dark groove between tufts;
            // coarse and contrasted enough to read at 70 pixels wide and in the
            // room, squeezed to half its height.
            constexpr int tuft_size = 21, strand = tuft_size / 3;
            const int cell_x = x / tuft_size, cell_y = y / tuft_size;
            const bool across = (cell_x + cell_y) % 2 == 0;
            const int along_strand = across ? y % strand : x % strand;
            const double fibre = std::sin((along_strand + 0.5) / strand * M_PI);
            const double tuft = grain(cell_x, cell_y, 61);
            const int in_tuft = across ? x % tuft_size : y % tuft_size;
            const int to_groove = std::min({x % tuft_size, tuft_size - 1 - x % tuft_size,
                                            y % tuft_size, tuft_size - 1 - y % tuft_size});
            // Strands running across catch the light more than those running along.
            const double light = (across ? 0.75 : 0.55) * fibre * (0.75 + 0.25 * tuft);
            Argb c = mix(rgb(84, 48, 20), rgb(204, 146, 76), 0.15 + light);
            // The ends of each strand turn under into the groove.
            c = mix(c, rgb(52, 28, 12), std::min(in_tuft, tuft_size - 1 - in_tuft) < 2 ? 0.3 : 0.0);
            c = mix(c, rgb(40, 20, 8), to_groove == 0 ? 0.7 : 0.0);
            c = mix(c, rgb(70, 40, 18), grain(x, y, 62) * 0.15);
            // A darker bound border.
            const int edge = std::min({x, y, flat_width - 1 - x, flat_height - 1 - y});
            if (edge < 16)
                c = mix(c, rgb(60, 32, 14), edge < 3 ? 0.75 : 0.45);
            weave.at(x, y) = c;
        }
    return weave;
}

// The mat's lettering is drawn letter by letter on the pixel grid: scaled
// fonts blur away at these sizes, and in the inventory's small JPEG their soft
// edges smudge.
struct Glyph {
    char letter;
    const char* rows[7];
};
// Bold capitals with two-pixel strokes for the lying mat, which the room
// squashes to 27 rows.
constexpr Glyph bold_capitals[] = {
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
// Plain capitals five wide for the inventory's mat, seen flat and close.
constexpr Glyph plain_capitals[] = {
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'S', {".###.", "#...#", "#....", ".###.", "....#", "#...#", ".###."}},
    {'\'', {"#", "#", ".", ".", ".", ".", "."}},
    {' ', {"..", "..", "..", "..", "..", "..", ".."}},
};

struct Lettering {
    std::span<const Glyph> glyphs;
    int cell_width;             // pixels per glyph column
    std::array<int, 8> row_top; // where each glyph row starts, and the last one ends
    Argb lit, shaded, rim;      // the upper half of the letters, the lower, the rim round them
    // Woven letters are dyed fibres of the mat itself: their blue follows the
    // weave's light and shade, and a rim of darker dye, not an outline,
    // bleeds into the coir round them.
    bool woven = false;
};

// The lying mat's lettering is woven into the flat weave before the mat is
// laid in perspective, so that it narrows and foreshortens with the mat. On
// the weave's grid the outer rows and the middle bar are two rows of the
// lying picture high so that they survive the room's squash, the two rows
// between them one, which leaves weave between the lines.
constexpr int lying_cell = 5;
constexpr Lettering lying_lettering{bold_capitals,
                                    lying_cell,
                                    {0, 10, 19, 24, 33, 38, 48, 57},
                                    rgb(150, 200, 255),
                                    rgb(110, 168, 252),
                                    rgb(40, 44, 84),
                                    true};
// The flat weave is painted at six times the inventory picture's size, so
// letters on a six-pixel grid come out of the shrink with clean edges.
constexpr int flat_scale = 6;
constexpr Lettering flat_lettering{plain_capitals,
                                   flat_scale,
                                   {0, 6, 12, 18, 24, 30, 36, 42},
                                   rgb(130, 186, 255),
                                   rgb(80, 136, 240),
                                   rgb(30, 34, 72),
                                   true};

const Glyph& glyph_for(std::span<const Glyph> glyphs, char letter) {
    for (const Glyph& glyph : glyphs)
        if (glyph.letter == letter)
            return glyph;
    throw std::runtime_error(std::string("no mat lettering for '") + letter + "'");
}

// One line of lettering centred on `centre_x`. A rim of one glyph column all
// round lifts the blue off the brown weave; the upper half of the letters is
// lit, as by the lanterns.
void letter_line(Image& mat, const Lettering& style, std::string_view text, double centre_x,
                 int top) {
    auto width_of = [&](char letter) {
        return int(std::string_view(glyph_for(style.glyphs, letter).rows[0]).size());
    };
    int line_width = -1;
    for (char letter : text)
        line_width += width_of(letter) + 1;
    line_width *= style.cell_width;
    const int left =
        int(std::lround((centre_x - line_width / 2.0) / style.cell_width)) * style.cell_width;
    std::vector<bool> ink(std::size_t(mat.width * mat.height));
    int x = left;
    for (char letter : text) {
        const Glyph& glyph = glyph_for(style.glyphs, letter);
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < width_of(letter); ++column)
                if (glyph.rows[row][column] == '#')
                    for (int y = style.row_top[row]; y < style.row_top[row + 1]; ++y)
                        for (int dx = 0; dx < style.cell_width; ++dx)
                            ink[std::size_t((top + y) * mat.width + x + column * style.cell_width +
                                            dx)] = true;
        x += (width_of(letter) + 1) * style.cell_width;
    }
    auto inked = [&](int px, int py) {
        return px >= 0 && py >= 0 && px < mat.width && py < mat.height &&
               ink[std::size_t(py * mat.width + px)];
    };
    const int rim = style.woven ? (style.cell_width + 1) / 2 : style.cell_width;
    for (int py = top - rim; py < top + style.row_top[7] + rim; ++py)
        for (int px = left - rim; px < left + line_width + rim; ++px) {
            const bool edge = inked(px - rim, py) || inked(px + rim, py) || inked(px, py - rim) ||
                              inked(px, py + rim);
            if (style.woven) {
                // How bright the coir is here, from its groove to its lit strand.
                const Argb coir = mat.at(px, py);
                const double light = std::clamp((green(coir) - 40) / 100.0, 0.0, 1.0);
                if (inked(px, py))
                    mat.at(px, py) = mix(style.shaded, style.lit, light);
                else if (edge)
                    mat.at(px, py) = mix(coir, style.rim, 0.6);
            } else if (inked(px, py)) {
                mat.at(px, py) = py < top + style.row_top[4] ? style.lit : style.shaded;
            } else if (edge) {
                mat.at(px, py) = style.rim;
            }
        }
}

} // namespace

Image paint_flat_doormat() {
    Image mat = paint_weave();
    // Line tops on the inventory picture's rows 6, 15 and 24, a clear row of
    // weave between the lines and the bound border round them.
    letter_line(mat, flat_lettering, "WELCOME", flat_width / 2.0, 6 * flat_scale);
    letter_line(mat, flat_lettering, "TO THE", flat_width / 2.0, 15 * flat_scale);
    letter_line(mat, flat_lettering, "GOVERNOR'S", flat_width / 2.0, 24 * flat_scale);
    return shrink(mat, flat_width / flat_scale, flat_height / flat_scale);
}

Image paint_lying_doormat() {
    constexpr int width = 117, height = 51;
    constexpr double top = 2, bottom = 50; // rows of the far and near edges
    constexpr double top_width = 82, bottom_width = 115;
    constexpr double centre = width / 2.0;
    Image flat = paint_weave();
    // Line tops on the lying picture's rows 5, 20 and 35.
    auto flat_row = [&](double lying_row) {
        return int(std::lround((lying_row - top) / (bottom - top) * flat_height));
    };
    letter_line(flat, lying_lettering, "WELCOME", flat_width / 2.0, flat_row(5));
    letter_line(flat, lying_lettering, "TO THE", flat_width / 2.0, flat_row(20));
    letter_line(flat, lying_lettering, "GOVERNOR'S", flat_width / 2.0, flat_row(35));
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
    return out;
}

} // namespace dl::assettool
