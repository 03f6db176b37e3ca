// SPDX-License-Identifier: MIT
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

// The lying mat's weave is drawn flat, large enough to sample the
// perspective from; the inventory's at six times its picture's size.
constexpr int flat_width = 420, flat_height = 228;
constexpr int flat_scale = 6;

// Coir woven in a twill: each strand passes over two and under two, the
// crossings stepping one strand a row, so that the weave runs in diagonal
// ribs, not in courses. A strand on top is round, lit along its crown and
// dark where it dives under its neighbour; fibres streak along it. A darker
// band binds the edge.
Image paint_weave(int width, int height, int border) {
    constexpr int strand = 12;
    Image weave(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int cell_x = x / strand, cell_y = y / strand;
            const bool warp_on_top = (cell_x + cell_y) % 4 < 2;
            // Across the strand on top, and along it from the crossing where it rises.
            const int across = warp_on_top ? x % strand : y % strand;
            const int run_start = warp_on_top ? cell_y - ((cell_x + cell_y) % 4)
                                              : cell_x - ((cell_x + cell_y) % 4 + 2) % 4;
            const double along = ((warp_on_top ? y : x) - run_start * strand) / (2.0 * strand);
            const double crown = std::sin((across + 0.5) / strand * M_PI);
            const double dive = std::sin(std::clamp(along, 0.0, 1.0) * M_PI);
            const double fibre = grain(warp_on_top ? x / 2 : x, warp_on_top ? y : y / 2, 61);
            const double light = 0.12 + 0.62 * crown * (0.45 + 0.55 * dive) + 0.12 * fibre;
            Argb c = mix(rgb(70, 38, 16), rgb(206, 150, 80), light);
            c = mix(c, rgb(110, 64, 28), grain(cell_x, cell_y, 62) * 0.25);
            const int edge = std::min({x, y, width - 1 - x, height - 1 - y});
            if (edge < border)
                c = mix(c, rgb(54, 30, 14), edge < border / 5 ? 0.75 : 0.5);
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
// Bold capitals with two-column stems, most five columns wide, one set for both
// mats so that they are lettered alike: narrow enough for GOVERNOR'S across
// the inventory's small mat, heavy enough for the room's squeezed one.
constexpr Glyph mat_capitals[] = {
    {'W', {"##...##", "##...##", "##.#.##", "##.#.##", "#######", "###.###", "##...##"}},
    {'M', {"##...##", "###.###", "#######", "##.#.##", "##...##", "##...##", "##...##"}},
    {'E', {"#####", "##...", "##...", "####.", "##...", "##...", "#####"}},
    {'L', {"##...", "##...", "##...", "##...", "##...", "##...", "#####"}},
    {'C', {".####", "##...", "##...", "##...", "##...", "##...", ".####"}},
    {'O', {".###.", "##.##", "##.##", "##.##", "##.##", "##.##", ".###."}},
    {'T', {"######", "..##..", "..##..", "..##..", "..##..", "..##..", "..##.."}},
    {'H', {"##.##", "##.##", "##.##", "#####", "##.##", "##.##", "##.##"}},
    {'G', {".####", "##...", "##...", "##.##", "##.##", "##.##", ".####"}},
    {'V', {"##.##", "##.##", "##.##", "##.##", "##.##", ".###.", "..#.."}},
    {'R', {"####.", "##.##", "##.##", "####.", "##.#.", "##.##", "##.##"}},
    {'N', {"##.##", "###.#", "#####", "#.###", "##.##", "##.##", "##.##"}},
    {'S', {".####", "##...", "##...", ".###.", "...##", "...##", "####."}},
    {'\'', {"##", "##", "..", "..", "..", "..", ".."}},
    {' ', {"..", "..", "..", "..", "..", "..", ".."}},
};

struct Lettering {
    std::span<const Glyph> glyphs;
    int cell_width;             // pixels per glyph column
    std::array<int, 8> row_top; // where each glyph row starts, and the last one ends
    // The letters are dyed fibres of the mat itself: their blue follows the
    // weave's light and shade, from `shaded` to `lit`, and a rim of darker
    // dye, not an outline, bleeds into the coir round them.
    Argb lit, shaded, rim;
};

// The lying mat's lettering is woven into the flat weave before the mat is
// laid in perspective, so that it narrows and foreshortens with the mat. On
// the weave's grid the outer rows and the middle bar are two rows of the
// lying picture high so that they survive the room's squash, the two rows
// between them one, which leaves weave between the lines.
constexpr int lying_cell = 5;
constexpr Lettering lying_lettering{
    mat_capitals,       lying_cell,         {0, 10, 19, 24, 33, 38, 48, 57},
    rgb(150, 200, 255), rgb(110, 168, 252), rgb(40, 44, 84)};
// The inventory's flat weave is painted at six times its picture's size, so
// letters on a six-pixel grid come out of the shrink with clean edges; their
// dyes are the lying mat's.
constexpr Lettering flat_lettering{
    mat_capitals,           flat_scale,         {0, 6, 12, 18, 24, 30, 36, 42}, lying_lettering.lit,
    lying_lettering.shaded, lying_lettering.rim};

const Glyph& glyph_for(std::span<const Glyph> glyphs, char letter) {
    for (const Glyph& glyph : glyphs)
        if (glyph.letter == letter)
            return glyph;
    throw std::runtime_error(std::string("no mat lettering for '") + letter + "'");
}

// One line of lettering centred on `centre_x`, with a rim of half a glyph
// column round it that lifts the blue off the brown weave.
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
    const int rim = (style.cell_width + 1) / 2;
    for (int py = top - rim; py < top + style.row_top[7] + rim; ++py)
        for (int px = left - rim; px < left + line_width + rim; ++px) {
            const bool edge = inked(px - rim, py) || inked(px + rim, py) || inked(px, py - rim) ||
                              inked(px, py + rim);
            // How bright the coir is here, from its groove to its lit strand.
            const Argb coir = mat.at(px, py);
            const double light = std::clamp((green(coir) - 40) / 100.0, 0.0, 1.0);
            if (inked(px, py))
                mat.at(px, py) = mix(style.shaded, style.lit, light);
            else if (edge)
                mat.at(px, py) = mix(coir, style.rim, 0.6);
        }
}

} // namespace

// The inventory's mat lies in a slot sunk into the window's grey: a bevel
// dark above and left, light below and right, round a dark floor on which
// the mat lies, the slot's lip shading its top and left edges.
Image paint_flat_doormat() {
    constexpr int picture_width = 70, picture_height = 38, inset = 3;
    constexpr int mat_width = picture_width - 2 * inset, mat_height = picture_height - 2 * inset;
    Image weave = paint_weave(mat_width * flat_scale, mat_height * flat_scale, 2 * flat_scale);
    // Line tops on the mat's rows 4, 13 and 22.
    const double centre = mat_width * flat_scale / 2.0;
    letter_line(weave, flat_lettering, "WELCOME", centre, 4 * flat_scale);
    letter_line(weave, flat_lettering, "TO THE", centre, 13 * flat_scale);
    letter_line(weave, flat_lettering, "GOVERNOR'S", centre, 22 * flat_scale);
    const Image mat = shrink(weave, mat_width, mat_height);
    Image slot(picture_width, picture_height, rgb(36, 32, 30));
    for (int y = 0; y < picture_height; ++y)
        for (int x = 0; x < picture_width; ++x) {
            const int from_right = picture_width - 1 - x, from_bottom = picture_height - 1 - y;
            Argb& pixel = slot.at(x, y);
            if (std::min(x, y) == 0 && std::min(from_right, from_bottom) > 0)
                pixel = rgb(128, 128, 128);
            else if (std::min(from_right, from_bottom) == 0)
                pixel = rgb(255, 255, 255);
            else if (std::min(x, y) == 1 && std::min(from_right, from_bottom) > 1)
                pixel = rgb(64, 64, 64);
            else if (std::min(from_right, from_bottom) == 1)
                pixel = rgb(223, 223, 223);
            else if (x >= inset && y >= inset && from_right >= inset && from_bottom >= inset) {
                const int mx = x - inset, my = y - inset;
                pixel = mix(mat.at(mx, my), rgb(20, 12, 6), mx == 0 || my == 0 ? 0.45 : 0.0);
            }
        }
    return slot;
}

Image paint_lying_doormat() {
    constexpr int width = 117, height = 51;
    constexpr double top = 2, bottom = 50; // rows of the far and near edges
    constexpr double top_width = 82, bottom_width = 115;
    constexpr double centre = width / 2.0;
    Image flat = paint_weave(flat_width, flat_height, 16);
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
