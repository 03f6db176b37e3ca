// SPDX-License-Identifier: MIT
// The game driven headless up to the room, with the places a player clicks
// in it and a record of everything the room's handlers can change.
#pragma once

#include "tests/support/harness.h"

#include <functional>
#include <string>
#include <vector>

namespace dl::game {

// Points of the room's client area, in pixels.
namespace place {
inline constexpr platform::PixelPoint door_upper{
    187, 250}; // above the speech band and the figure's head
inline constexpr platform::PixelPoint door_lower{185,
                                                 330};     // where the figure stands after the walk
inline constexpr platform::PixelPoint door_band{187, 290}; // the speech line across the door
inline constexpr platform::PixelPoint door_bottom{155,
                                                  350}; // the door's bottom rows, beside the figure
inline constexpr platform::PixelPoint doormat{
    235, 375}; // the right end of the mat, clear of every sprite
inline constexpr platform::PixelPoint inventory_label{590, 460};
inline constexpr platform::PixelPoint background{420, 120};
inline constexpr platform::PixelPoint standing_figure{30, 400};
// The inventory's doormat, in the inventory window.
inline constexpr platform::PixelPoint inventory_doormat{40, 28};
} // namespace place

inline const std::vector<std::string> character_frames{
    "picWalkUp", "picStandStill", "picWalk9", "picWalk8", "picWalk7", "picWalk6",
    "picWalk5",  "picWalk4",      "picWalk3", "picWalk2", "picWalk1"};

// Runs `look` while a message box is up, then answers the box with Enter.
inline void look_under_message_box(testing::Harness& game, std::function<void()> look) {
    game.answer = [&game, look](ui::Window& box) {
        look();
        game.platform.push({.type = platform::PlatformEvent::Type::key_ascii,
                            .window = box.handle(),
                            .key_ascii = '\r'});
    };
}

struct RoomGame : testing::Harness {
    // From start-up through the splash and the menu's "Begin a New Game".
    // At a `scale` above 1 the game is drawn that many times its size, and
    // every place named here in design pixels is that many times further.
    explicit RoomGame(platform::PixelSize screen = {800, 600}, int scale = 1)
        : Harness(screen, 15.0f / float(scale)), scale(scale) {
        platform.program_dir = DL_BUILD_DIR; // where the build writes the menu music
        start();
        key("frmSplash", ' ');
        click("frmMainMenu", (136 + 56) * scale, (432 + 16) * scale);
    }

    const int scale;

    void click_room(platform::PixelPoint at) { click("frmDemo1", at.x * scale, at.y * scale); }
    void click_inventory(platform::PixelPoint at) {
        click("frmInventory", at.x * scale, at.y * scale);
    }

    // The usual way to the key: take the mat, open the inventory, lift the mat.
    void find_key() {
        click_room(place::doormat);
        click_room(place::inventory_label);
        click_inventory(place::inventory_doormat);
    }

    // The name of whatever takes a click at a pixel of the room; "" for the room itself.
    std::string receiver_at(platform::PixelPoint at) {
        ui::Control* receiver = window("frmDemo1").receiver_at(at);
        return receiver ? std::string(receiver->name()) : std::string();
    }

    // The visible frames of the character, front-most first.
    std::vector<std::string> visible_frames() {
        std::vector<std::string> shown;
        for (const std::string& frame : character_frames)
            if (control("frmDemo1", frame).visible())
                shown.push_back(frame);
        return shown;
    }

    bool running(std::string_view timer) { return control("frmDemo1", timer).enabled(); }

    // Every value the handlers can change, in both windows, as text that
    // prints well when two records differ.
    std::vector<std::string> state() {
        std::vector<std::string> values;
        for (const char* name : {"frmDemo1", "frmInventory"}) {
            values.push_back(std::string(name) + (shown(name) ? " shown" : " hidden"));
            for (auto& control : window(name).controls())
                values.push_back(std::string(name) + "." + std::string(control->name()) +
                                 (control->visible() ? " visible" : " hidden") +
                                 (control->enabled() ? " enabled" : " disabled"));
        }
        return values;
    }
};

} // namespace dl::game
