// SPDX-License-Identifier: MIT
// Writes, from the windows' descriptions, the points and areas of controls
// that the tests click or look at, so that a control moved in its description
// moves its tests' clicks with it:
//   game_points HEADER SHELL
// HEADER is for the C++ tests (namespace dl::game::place, and a table of
// every place with the control it belongs to), SHELL for the shell library
// (names of game_points.sh, "X Y" for a point, "WIDTH HEIGHT LEFT TOP" for
// an area). All in design pixels (the game at 1x) from the client area's
// top-left pixel, but the shell's inventory points, which count from the
// inventory's outer corner.
#include "game/inventory.h"
#include "game/main_menu.h"
#include "game/room.h"
#include "game/splash.h"

#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using dl::ui::WindowDescription;

// A control's rectangle in design pixels, as the toolkit places it.
struct Rect {
    int left, top, width, height;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    int centre_x() const { return left + width / 2; }
    int centre_y() const { return top + height / 2; }
};

Rect rect_of(const WindowDescription& window, std::string_view control) {
    constexpr float design_twips_per_pixel = 15;
    for (const auto& c : window.controls)
        if (c.name == control)
            return {dl::ui::control_pixels(c.left, design_twips_per_pixel),
                    dl::ui::control_pixels(c.top, design_twips_per_pixel),
                    dl::ui::control_pixels(c.width, design_twips_per_pixel),
                    dl::ui::control_pixels(c.height, design_twips_per_pixel)};
    throw std::runtime_error(std::string(window.name) + " holds no control " + std::string(control));
}

int midway(int a, int b) { return (a + b) / 2; }

// A point (width and height 0) or an area on `control`, which is the control
// the hit test must answer at a point. Empty names: not written for that side.
struct Place {
    std::string_view cpp_name, shell_name;
    const WindowDescription* window;
    std::string_view control;
    int x, y, width = 0, height = 0;
};

std::vector<Place> places() {
    using namespace dl::game;
    const Rect frame = rect_of(frmSplash, "Frame1"), picture = rect_of(frmSplash, "Picture1");
    const Rect intro = rect_of(frmMainMenu, "cmdIntro"), new_game = rect_of(frmMainMenu, "cmdNewGame"),
               exit = rect_of(frmMainMenu, "cmdExit");
    const Rect door = rect_of(frmDemo1, "lblDoorwayTrigger"), doorway = rect_of(frmDemo1, "shpDoor"),
               speech = rect_of(frmDemo1, "lblDoorIsLocked"), mat = rect_of(frmDemo1, "picDoormat"),
               label = rect_of(frmDemo1, "lblInventory"), standing = rect_of(frmDemo1, "picStandStill"),
               at_door = rect_of(frmDemo1, "picWalkUp"), late_stride = rect_of(frmDemo1, "picWalk8");
    const Rect inventory_mat = rect_of(frmInventory, "picDoormat");
    return {
        // The splash's frame, between its corner and its picture's.
        {"", "splash_frame", &frmSplash, "Frame1", midway(frame.left, picture.left),
         midway(frame.top, picture.top)},
        {"menu_introduction", "menu_introduction", &frmMainMenu, "cmdIntro", intro.centre_x(),
         intro.centre_y()},
        {"menu_new_game", "menu_new_game", &frmMainMenu, "cmdNewGame", new_game.centre_x(),
         new_game.centre_y()},
        {"menu_exit", "menu_exit", &frmMainMenu, "cmdExit", exit.centre_x(), exit.centre_y()},
        // The upper rows of "Introduction", above its caption, where pushed in
        // and raised differ most.
        {"", "menu_introduction_area", &frmMainMenu, "cmdIntro", intro.left, intro.top, intro.width, 20},
        // The door above the speech band and the figure's head.
        {"door_upper", "room_door", &frmDemo1, "lblDoorwayTrigger", door.centre_x(),
         midway(door.top, speech.top)},
        // Where the figure stands after the walk, over the door.
        {"door_lower", "", &frmDemo1, "lblDoorwayTrigger", at_door.centre_x(),
         midway(at_door.top, door.bottom())},
        // The speech line across the door.
        {"door_band", "", &frmDemo1, "lblDoorwayTrigger", door.centre_x(), speech.centre_y()},
        // The door's bottom rows, left of the figure at the door and below the
        // top of the walk's late strides.
        {"door_bottom", "", &frmDemo1, "lblDoorwayTrigger", midway(door.left, at_door.left),
         midway(late_stride.top, door.bottom())},
        // The right end of the mat, clear of every frame of the character.
        {"doormat", "room_doormat", &frmDemo1, "picDoormat", midway(at_door.right(), mat.right()),
         mat.centre_y()},
        {"inventory_label", "room_inventory", &frmDemo1, "lblInventory", label.centre_x(),
         label.centre_y()},
        {"standing_figure", "", &frmDemo1, "picStandStill", standing.centre_x(), standing.centre_y()},
        {"", "room_standing_area", &frmDemo1, "picStandStill", standing.left, standing.top,
         standing.width, standing.height},
        {"", "room_at_door_area", &frmDemo1, "picWalkUp", at_door.left, at_door.top, at_door.width,
         at_door.height},
        {"", "room_speech_area", &frmDemo1, "lblDoorIsLocked", speech.left, speech.top, speech.width,
         speech.height},
        // The open doorway down to the row above the figure's head.
        {"", "room_doorway_area", &frmDemo1, "shpDoor", doorway.left, doorway.top, doorway.width,
         at_door.top - 1 - doorway.top},
        // The key lies under it.
        {"inventory_doormat", "inventory_doormat", &frmInventory, "picDoormat",
         inventory_mat.centre_x(), inventory_mat.centre_y()},
    };
}

// The inventory draws its frame (3 pixels) and small title bar (15) itself,
// so its client area starts this far from its outer corner, where the shell
// library counts from.
constexpr int inventory_client_x = 3, inventory_client_y = 18;

std::string shell_value(const Place& place) {
    const bool outer = place.window == &dl::game::frmInventory;
    const int x = place.x + (outer ? inventory_client_x : 0);
    const int y = place.y + (outer ? inventory_client_y : 0);
    if (place.width == 0)
        return std::to_string(x) + " " + std::to_string(y);
    return std::to_string(place.width) + " " + std::to_string(place.height) + " " +
           std::to_string(x) + " " + std::to_string(y);
}

void write_header(std::ostream& out, const std::vector<Place>& all) {
    out << "// Written by the build (tests/support/game_points.cpp) from the windows'\n"
           "// descriptions.\n"
           "#pragma once\n\n#include \"platform/platform.h\"\n\n#include <string_view>\n\n"
           "namespace dl::game::place {\n\n";
    for (const Place& p : all)
        if (!p.cpp_name.empty())
            out << "inline constexpr platform::PixelPoint " << p.cpp_name << "{" << p.x << ", "
                << p.y << "};\n";
    out << "\n// Every place written, with the control it lies on (a point's width and\n"
           "// height are 0).\nstruct OnControl {\n    std::string_view name, window, control;\n"
           "    platform::PixelRect at;\n};\ninline constexpr OnControl on_controls[] = {\n";
    for (const Place& p : all)
        out << "    {\"" << (p.cpp_name.empty() ? p.shell_name : p.cpp_name) << "\", \""
            << p.window->name << "\", \"" << p.control << "\", {" << p.x << ", " << p.y << ", "
            << p.width << ", " << p.height << "}},\n";
    out << "};\n\n} // namespace dl::game::place\n";
}

void write_shell(std::ostream& out, const std::vector<Place>& all) {
    out << "# shellcheck shell=bash disable=SC2034\n"
           "# SPDX-License-Identifier: MIT\n"
           "# Written by the build (tests/support/game_points.cpp) from the windows'\n"
           "# descriptions; tests/support/game_points.sh reads it. The installed\n"
           "# game's tests have no build: they read the copy in tests/support/,\n"
           "# which the test control_points_current holds to this.\n";
    for (const Place& p : all)
        if (!p.shell_name.empty())
            out << p.shell_name << "=\"" << shell_value(p) << "\"\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: game_points HEADER SHELL\n";
        return 2;
    }
    try {
        const std::vector<Place> all = places();
        std::ofstream header(argv[1]), shell(argv[2]);
        write_header(header, all);
        write_shell(shell, all);
        if (!header.flush() || !shell.flush())
            throw std::runtime_error("cannot write the points");
    } catch (const std::exception& e) {
        std::cerr << "game_points: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
