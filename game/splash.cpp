// SPDX-License-Identifier: MIT AND CC-BY-4.0
#include "game/splash.h"

#include "game/catalogue.h"
#include "game/main_menu.h"
#include "game/screen_fit.h"
#include "ui/script.h"

namespace dl::game {

using namespace ui;

namespace {

// The splash's script, below the description that names it.
void load_splash(Script& app);
// The handlers are declared ahead of the tables because controls and frmSplash name them, while
// their bodies need lblVersion and so must come after controls.
void continue_to_menu(Script& app);
void continue_on_key(Script& app, int key_ascii);
void close_splash(Script& app);

// Shared by the window, the frame and the picture box, so the three surfaces have one background.
constexpr StoredColour black = stored_rgb(0, 0, 0);
constexpr StoredColour cyan = stored_rgb(0x00, 0xC0, 0xC0);

// Every other control names Frame1 as its container, and only Frame1 has a click handler. The
// caption given to lblVersion here is a placeholder that load_splash replaces.
constexpr ControlDescription controls[] = {
    {.name = "Frame1",
     .kind = ControlKind::Frame,
     .left = 165,
     .top = 60,
     .width = 7035,
     .height = 4035,
     .focus_order = 0,
     .back_color = black,
     .on_click = continue_to_menu},
    {.name = "Picture1",
     .kind = ControlKind::PictureBox,
     .container = "Frame1",
     .left = 480,
     .top = 480,
     .width = 6090,
     .height = 1755,
     .focus_order = 1,
     .back_color = black,
     .fore_color = system_window_text,
     .auto_size = true,
     .picture = assets::splash_logo},
    {.name = "Label1",
     .kind = ControlKind::Label,
     .container = "Frame1",
     .left = 4965,
     .top = 3780,
     .width = 2070,
     .height = 210,
     .focus_order = 3,
     .caption = "(Press any key to Continue)",
     .back_style = BackStyle::Transparent,
     .fore_color = cyan,
     .alignment = Alignment::Center},
    {.name = "lblVersion",
     .kind = ControlKind::Label,
     .container = "Frame1",
     .left = 270,
     .top = 2625,
     .width = 6555,
     .height = 1275,
     .focus_order = 2,
     .caption = "Product and Version Information",
     .back_style = BackStyle::Transparent,
     .fore_color = cyan,
     .alignment = Alignment::Center,
     .font = {"Arial", 15.75f, 400}},
};

// Any key leads to the menu.
constexpr const WindowDescription* leads_to[] = {&frmMainMenu};

// Found by name rather than by a written index, so reordering controls cannot make load_splash
// write into another control.
constexpr ControlRef lblVersion{&frmSplash, control_index(controls, "lblVersion")};

// Position and caption are set before show, so the window first appears complete. If
// CenterOnScreen throws BadScreenSize, neither of the later steps runs.
void load_splash(Script& app) {
    CenterOnScreen(app, app.form(frmSplash));
    app[lblVersion].set_caption(std::string(version_text));
    app.show(frmSplash);
}

// Serves both the click on Frame1 and, through continue_on_key, the keyboard. The splash is
// unloaded only after the call that shows the menu has returned.
void continue_to_menu(Script& app) {
    app.show(frmMainMenu);
    app.unload(frmSplash);
}

void continue_on_key(Script& app, int /*key_ascii: any character key will do*/) {
    continue_to_menu(app);
}

// A request to close the splash ends the program instead of going on to the menu.
void close_splash(Script& app) {
    app.end();
}

} // namespace

const WindowDescription frmSplash{
    .name = "frmSplash",
    .client_width = 7350,
    .client_height = 4260,
    .border_style = BorderStyle::FixedDialog,
    .control_box = false,
    .key_preview = true,
    .start_up_position = StartUpPosition::CenterScreen,
    .back_color = black,
    .controls = controls,
    .leads_to = leads_to,
    .on_load = load_splash,
    .on_key_press = continue_on_key,
    .on_close_request = close_splash,
};

} // namespace dl::game
