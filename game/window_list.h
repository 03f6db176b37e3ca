// SPDX-License-Identifier: MIT
// The game's four windows, in the order the program declares them.
#pragma once

#include "ui/script.h"

#include <span>

namespace dl::game {

std::span<const ui::WindowDescription* const> window_list();

// The splash is the first thing a player sees; it leads to the menu.
const ui::WindowDescription& first_window();
// Start-up: shows the first window.
void start_up(ui::Script& app);

} // namespace dl::game
