// The game's four windows, in the order the program declares them.
#pragma once

#include "ui/application.h"

#include <span>

namespace dl::app {

std::span<const ui::WindowDescription* const> window_list();

// The pictures of every window, from the catalogue built into the program.
ui::AssetLookup built_in_assets();

// Start-up: the splash is the first thing a player sees; it leads to the menu.
void start_up(ui::Application& app);

} // namespace dl::app
