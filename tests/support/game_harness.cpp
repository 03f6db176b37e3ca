// SPDX-License-Identifier: MIT
// The harness with the game's own windows and pictures.
#include "game/window_list.h"
#include "tests/support/harness.h"

namespace dl::testing {

Harness::Harness(platform::PixelSize screen, float twips_per_pixel, Asked asked)
    : Harness(game::window_list(), screen, twips_per_pixel, asked) {}

void Harness::start() {
    app->run_step([&] { game::start_up(*app); });
    app->process_pending();
}

} // namespace dl::testing
