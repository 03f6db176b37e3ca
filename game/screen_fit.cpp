#include "game/screen_fit.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace dl::app {

namespace {
// The half of a whole difference of sizes: rounded to the nearest integer
// (ties to the even one) as a signed 32-bit value, then halved with the
// remainder dropped toward zero, so -15 twips give -7, not -8.
float half_of_difference(float screen, float window) {
    float difference = screen - window;
    if (!(std::fabs(difference) < float(std::numeric_limits<std::int32_t>::max())))
        throw ui::PlatformError("the screen and window sizes are out of range");
    std::fesetround(FE_TONEAREST);
    auto whole = static_cast<std::int32_t>(std::lrint(difference));
    return float(whole / 2);
}
} // namespace

void FitToScreen(ui::Form& form) {
    ui::Window& window = form.window();
    ui::Application& app = window.application();
    // Both comparisons are made before anything is set, on exact values.
    bool height_matches = app.screen_height() == design_height;
    bool width_matches = app.screen_width() == design_width;
    if (height_matches && width_matches) {
        window.set_window_state(2);
        return;
    }
    window.set_window_state(0);
    window.set_height(design_height);
    window.set_width(design_width);
}

void CenterOnScreen(ui::Form& form) {
    ui::Window& window = form.window();
    ui::Application& app = window.application();
    window.set_top(half_of_difference(app.screen_height(), window.height()));
    window.set_left(half_of_difference(app.screen_width(), window.width()));
}

} // namespace dl::app
