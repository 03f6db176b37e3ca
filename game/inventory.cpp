#include "game/inventory.h"

#include "game/catalogue.h"
#include "ui/script.h"

namespace dl::game {

using namespace ui;

namespace {

// The key lies under the doormat. The room is reached by its name at every
// step; the inventory and its doormat stay as they are.
void find_key(Script& app) {
    app.form("frmDemo1")["lblKey"].set_visible(true);
    app.form("frmDemo1")["timKey"].set_enabled(true);
    app.form("frmDemo1")["lblDoorOpener"].set_visible(false);
    app.form("frmDemo1")["timOpenDoor"].set_enabled(true);
    app.form("frmDemo1")["timFinish"].set_enabled(true);
}

// Not the room's doormat: this one shows the mat seen flat, once it is picked up.
const ControlDescription controls[] = {
    {.name = "picDoormat",
     .kind = ControlKind::Image,
     .left = 120,
     .top = 150,
     .width = 1050,
     .height = 570,
     .visible = false,
     .tool_tip = "Governor's Door Mat",
     .picture = assets::inventory_doormat,
     .on_click = find_key},
};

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
    .show_in_taskbar = false,
    .back_color = stored_rgb(0xC0, 0xC0, 0xC0),
    .mouse_pointer = MousePointer::Custom,
    .mouse_icon = assets::inventory_cursor,
    .controls = controls,
};

} // namespace dl::game
