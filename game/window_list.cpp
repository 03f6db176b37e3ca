// SPDX-License-Identifier: MIT
#include "game/window_list.h"

#include "game/inventory.h"
#include "game/main_menu.h"
#include "game/room.h"
#include "game/splash.h"

#include <array>

namespace dl::game {

// Supplies the table of the game's window descriptions and shows the splash at start-up. The table
// is a function-local static, so the span handed out stays valid after the call returns.
std::span<const ui::WindowDescription* const> window_list() {
    static const std::array<const ui::WindowDescription*, 4> windows{&frmMainMenu, &frmSplash,
                                                                     &frmDemo1, &frmInventory};
    return windows;
}

const ui::WindowDescription& first_window() {
    return frmSplash;
}

void start_up(ui::Script& app) {
    app.show(first_window());
}

} // namespace dl::game
