#include "game/window_list.h"

#include "game/inventory.h"
#include "game/main_menu.h"
#include "game/room.h"
#include "game/splash.h"

#include <array>

namespace dl::app {

std::span<const ui::WindowDescription* const> window_list() {
    static const std::array<const ui::WindowDescription*, 4> windows{
        &frontend::frmMainMenu, &frontend::frmSplash, &scene::frmDemo1, &scene::frmInventory};
    return windows;
}

const ui::WindowDescription& first_window() {
    return frontend::frmSplash;
}

void start_up(ui::Application& app) {
    app.show(first_window().name);
}

} // namespace dl::app
