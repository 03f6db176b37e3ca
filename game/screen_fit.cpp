// SPDX-License-Identifier: MIT
#include "game/screen_fit.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace dl::game {

namespace {
// To the nearest whole number, ties to the even one, whatever rounding mode
// the rest of the program runs in.
float round_half_to_even(float value) {
    float below = std::floor(value);
    float rest = value - below;
    if (rest > 0.5f || (rest == 0.5f && std::fmod(below, 2.0f) != 0.0f))
        return below + 1.0f;
    return below;
}

// The half of a whole difference of sizes: rounded to the nearest integer
// (ties to the even one) as a signed 32-bit value, then halved with the
// remainder dropped toward zero, so -15 twips give -7, not -8.
float half_of_difference(float screen, float window) {
    float difference = screen - window;
    if (!(std::fabs(difference) < float(std::numeric_limits<std::int32_t>::max())))
        throw BadScreenSize("bad screen size: the screen and window sizes are out of range");
    auto whole = static_cast<std::int32_t>(round_half_to_even(difference));
    return float(whole / 2);
}
} // namespace

void FitToScreen(ui::Script& app, ui::FormView window) {
    // Both comparisons are made before anything is set, on exact values.
    bool height_matches = app.screen_height() == design_height;
    bool width_matches = app.screen_width() == design_width;
    if (height_matches && width_matches) {
        window.set_window_state(ui::WindowState::Maximized);
        return;
    }
    window.set_window_state(ui::WindowState::Normal);
    window.set_height(design_height);
    window.set_width(design_width);
}

void CenterOnScreen(ui::Script& app, ui::FormView window) {
    window.set_top(half_of_difference(app.screen_height(), window.height()));
    window.set_left(half_of_difference(app.screen_width(), window.width()));
}

} // namespace dl::game
