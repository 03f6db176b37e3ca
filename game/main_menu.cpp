// SPDX-License-Identifier: MIT AND CC-BY-4.0
#include "game/main_menu.h"

#include "game/catalogue.h"
#include "game/inventory.h"
#include "game/music_object.h"
#include "game/room.h"
#include "game/screen_fit.h"
#include "ui/script.h"

namespace dl::game {

using namespace ui;

namespace {

// The menu's script, below the description that names it.
void load_menu(Script& app);
void say_unavailable(Script& app);
void begin_new_game(Script& app);
void exit_game(Script& app);

constexpr StoredColour magenta = stored_rgb(0xC0, 0x00, 0xC0);

// A button of the bottom row; they stand 1920 twips apart.
constexpr ControlDescription menu_button(std::string_view name, std::string_view caption,
                                         Twips left, int focus_order, Handler on_click) {
    return {.name = name,
            .kind = ControlKind::CommandButton,
            .left = left,
            .top = 6480,
            .width = 1695,
            .height = 495,
            .focus_order = focus_order,
            .caption = caption,
            .on_click = on_click};
}

constexpr ControlDescription controls[] = {
    menu_button("cmdExit", "Exit Driftlantern", 7800, 4, exit_game),
    menu_button("cmdCredits", "View the Credits", 5880, 3, say_unavailable),
    menu_button("cmdLoad", "Load a Saved Game", 3960, 2, say_unavailable),
    menu_button("cmdNewGame", "Begin a New Game", 2040, 1, begin_new_game),
    menu_button("cmdIntro", "Introduction", 120, 0, say_unavailable),
    // One pixel wider than the window: its text is centred on its own width.
    {.name = "Label1",
     .kind = ControlKind::Label,
     .left = 0,
     .top = 6000,
     .width = 9615,
     .height = 255,
     .focus_order = 6,
     .caption = "Skerrymoor: Driftlantern - Main Menu",
     .back_style = BackStyle::Transparent,
     .fore_color = magenta,
     .alignment = Alignment::Center,
     .font = {"Arial", 9.75f, 700}},
    // Lies wholly outside the client area: the music object is never seen.
    {.name = "oleMainMenu",
     .kind = ControlKind::ObjectContainer,
     .left = 9600,
     .top = 7200,
     .width = 1335,
     .height = 855,
     .focus_order = 5,
     .create_object = create_main_menu_music_object},
};

// "Begin a New Game" shows the room, whose Load loads the inventory.
constexpr const WindowDescription* leads_to[] = {&frmDemo1, &frmInventory};

constexpr ControlRef oleMainMenu{&frmMainMenu, control_index(controls, "oleMainMenu")};

void load_menu(Script& app) {
    FormView menu = app.form(frmMainMenu);
    FitToScreen(app, menu);
    CenterOnScreen(app, menu);
    menu.set_visible(true);
    app[oleMainMenu].do_default_verb();
}

void say_unavailable(Script& app) {
    app.message_box("That function is unavailable in this release.", "Beta Error");
}

void begin_new_game(Script& app) {
    app.show(frmDemo1);
    app.unload(frmMainMenu);
}

void exit_game(Script& app) {
    app.unload(frmMainMenu);
    app.end();
}

} // namespace

const WindowDescription frmMainMenu{
    .name = "frmMainMenu",
    .caption = "Driftlantern \u00DF"
               "1 (Test of the Skerry3D Game Engine by Quennick)",
    .client_width = 9600,
    .client_height = 7200,
    .border_style = BorderStyle::None,
    .control_box = false,
    .start_up_position = StartUpPosition::CenterScreen,
    .mouse_pointer = MousePointer::Custom,
    .picture = assets::mainmenu_background,
    .icon = assets::mainmenu_icon,
    .mouse_icon = assets::mainmenu_cursor,
    .visible = false,
    .controls = controls,
    .leads_to = leads_to,
    .on_load = load_menu,
    // A close request from the window manager leaves as Exit does.
    .on_close_request = exit_game,
};

} // namespace dl::game
