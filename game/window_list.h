// The game's four windows, in the order the program declares them.
#pragma once

#include "ui/application.h"

#include <span>

namespace dl::app {

std::span<const ui::WindowDescription* const> window_list();

// Start-up: the splash is the first thing a player sees; it leads to the menu.
void start_up(ui::Application& app);

} // namespace dl::app
