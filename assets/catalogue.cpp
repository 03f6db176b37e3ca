/*
 * Finds the embedded image file that belongs to a window, control and property. catalogue builds
 * one fixed table on its first call, and find_asset searches that table from the top. Both hand
 * out views of static data, so no image is copied and the results stay valid after the call.
 */
#include "assets/catalogue.h"

#include <array>

namespace dl::assets {

namespace embedded {
// A const object at namespace scope has internal linkage unless it is declared extern; without
// that word these would be new, empty spans instead of names for the embedded ones.
extern const std::span<const std::uint8_t> mainmenu_background_jpg, mainmenu_icon_ico,
    mainmenu_cursor_cur, splash_logo_jpg, room_background_jpg, room_cursor_cur, walk_up_gif,
    stand_still_gif, walk_together_gif, walk_half_gif, walk_full_gif, room_doormat_gif,
    inventory_cursor_cur, inventory_doormat_jpg;
}

// The table copies the embedded spans when this first runs, so they must be initialised by then;
// that matters to a caller in a static initialiser.
std::span<const CatalogueEntry> catalogue() {
    using enum AssetKind;
    using namespace embedded;
    // The walk frames that share a pose share one file.
    static const std::array<CatalogueEntry, 20> entries{{
        {"frmMainMenu background", "frmMainMenu", "", "Picture", jpeg, mainmenu_background_jpg},
        {"frmMainMenu icon", "frmMainMenu", "", "Icon", icon, mainmenu_icon_ico},
        {"frmMainMenu cursor", "frmMainMenu", "", "MouseIcon", cursor, mainmenu_cursor_cur},
        {"frmSplash logo", "frmSplash", "Picture1", "Picture", jpeg, splash_logo_jpg},
        {"frmDemo1 background", "frmDemo1", "", "Picture", jpeg, room_background_jpg},
        {"frmDemo1 cursor", "frmDemo1", "", "MouseIcon", cursor, room_cursor_cur},
        {"picWalkUp frame", "frmDemo1", "picWalkUp", "Picture", gif, walk_up_gif},
        {"picStandStill frame", "frmDemo1", "picStandStill", "Picture", gif, stand_still_gif},
        {"picWalk9 frame", "frmDemo1", "picWalk9", "Picture", gif, walk_together_gif},
        {"picWalk8 frame", "frmDemo1", "picWalk8", "Picture", gif, walk_half_gif},
        {"picWalk7 frame", "frmDemo1", "picWalk7", "Picture", gif, walk_full_gif},
        {"picWalk6 frame", "frmDemo1", "picWalk6", "Picture", gif, walk_half_gif},
        {"picWalk5 frame", "frmDemo1", "picWalk5", "Picture", gif, walk_together_gif},
        {"picWalk4 frame", "frmDemo1", "picWalk4", "Picture", gif, walk_half_gif},
        {"picWalk3 frame", "frmDemo1", "picWalk3", "Picture", gif, walk_full_gif},
        {"picWalk2 frame", "frmDemo1", "picWalk2", "Picture", gif, walk_half_gif},
        {"picWalk1 frame", "frmDemo1", "picWalk1", "Picture", gif, walk_together_gif},
        {"frmDemo1 doormat", "frmDemo1", "picDoormat", "Picture", gif, room_doormat_gif},
        {"frmInventory cursor", "frmInventory", "", "MouseIcon", cursor, inventory_cursor_cur},
        {"frmInventory doormat", "frmInventory", "picDoormat", "Picture", jpeg,
         inventory_doormat_jpg},
    }};
    return entries;
}

std::optional<CatalogueEntry> find_asset(std::string_view window, std::string_view control,
                                         std::string_view property) {
    // All three names must match exactly, including case, and an empty control matches only the
    // window's own entries: "frmDemo1", "", "Picture" finds the room's background, not a walk
    // frame.
    for (const CatalogueEntry& entry : catalogue())
        if (entry.window == window && entry.control == control && entry.property == property)
            return entry;
    return std::nullopt;
}

} // namespace dl::assets
