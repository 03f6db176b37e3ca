// SPDX-License-Identifier: MIT AND CC-BY-4.0
#include "game/inventory.h"

#include "game/catalogue.h"
#include "game/room.h"
#include "ui/script.h"

namespace dl::game {

using namespace ui;

namespace {

void find_key(Script& app);

// Not the room's doormat: this one shows the mat seen flat, once it is picked up.
constexpr ControlDescription controls[] = {
    {.name = "picDoormat",
     .kind = ControlKind::Image,
     .left = 120,
     .top = 150,
     .width = 1050,
     .height = 570,
     .visible = false,
     .focus_order = 0,
     .tool_tip = "Governor's Door Mat",
     .keyboard_name = "Doormat in the inventory",
     .picture = assets::inventory_doormat,
     .on_click = find_key},
};

} // namespace

namespace inventory {
constexpr ControlRef picDoormat{&frmInventory, control_index(controls, "picDoormat")};
} // namespace inventory

namespace {

// The key lies under the doormat. The room is reached by its name at every
// step; the inventory and its doormat stay as they are.
void find_key(Script& app) {
    app[room::lblKey].set_visible(true);
    app[room::timKey].set_enabled(true);
    app[room::lblDoorOpener].set_visible(false);
    app[room::timOpenDoor].set_enabled(true);
    app[room::timFinish].set_enabled(true);
}

} // namespace

// Opens at a fixed place on the screen, not relative to the room. It has no
// close box and ignores a close request: the player cannot lose the mat.
const WindowDescription frmInventory{
    .name = "frmInventory",
    .caption = "Inventory",
    .client_left = 1245,
    .client_top = 7215,
    .client_width = 9510,
    .client_height = 855,
    .border_style = BorderStyle::FixedToolWindow,
    .control_box = false,
    .shares_focus_ring = true,
    .show_in_taskbar = false,
    .back_color = stored_rgb(0xC0, 0xC0, 0xC0),
    .mouse_pointer = MousePointer::Custom,
    .mouse_icon = assets::inventory_cursor,
    .controls = controls,
};

} // namespace dl::game
