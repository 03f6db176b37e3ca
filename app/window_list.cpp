/*
 * Gives the user interface what it needs to run the game: the window descriptions, a lookup that
 * turns catalogue entries into asset bytes, and the first window to show.
 */
#include "app/window_list.h"

#include "assets/catalogue.h"
#include "frontend/main_menu.h"
#include "frontend/splash.h"
#include "scene/inventory.h"
#include "scene/room.h"

#include <array>

namespace dl::app {

std::span<const ui::WindowDescription* const> window_list() {
    // Static, because the returned span still points into the array after the call.
    static const std::array<const ui::WindowDescription*, 4> windows{
        &frontend::frmMainMenu, &frontend::frmSplash, &scene::frmDemo1, &scene::frmInventory};
    return windows;
}

ui::AssetLookup built_in_assets() {
    return [](std::string_view window, std::string_view control,
              std::string_view property) -> std::optional<ui::AssetBytes> {
        auto entry = assets::find_asset(window, control, property);
        if (!entry)
            return std::nullopt;
        return ui::AssetBytes{entry->bytes, entry->kind, entry->name};
    };
}

void start_up(ui::Application& app) {
    app.show("frmSplash");
}

} // namespace dl::app
