// The program icon: DLN on a tile of brushed blue-grey metal.
#include "tools/assettool/art.h"
#include "tools/assettool/paint.h"

#include <algorithm>
#include <cmath>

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

} // namespace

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
