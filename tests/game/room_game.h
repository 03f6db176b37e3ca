// SPDX-License-Identifier: MIT
// The game driven headless up to the room, with the places a player clicks
// in it and a record of everything the room's handlers can change.
#pragma once

#include "tests/generated/game_points.h"
#include "tests/support/harness.h"

#include <functional>
#include <string>
#include <vector>

namespace dl::game {

// Points of the room's client area, in pixels. Those on its controls the
// build writes from the descriptions (tests/support/game_points.cpp) into
// tests/generated/game_points.h: door_upper, door_lower, door_band,
// door_bottom, doormat, inventory_label, standing_figure, and
// inventory_doormat in the inventory window.
namespace place {
// The room's own picture: no control lies there.
inline constexpr platform::PixelPoint background{420, 120};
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
    explicit RoomGame(platform::PixelSize screen = {800, 600}, int scale = 1,
                      testing::Asked asked = {})
        : Harness(screen, 15.0f / float(scale), asked), scale(scale) {
        platform.program_dir = DL_BUILD_DIR; // where the build writes the menu music
        start();
        key("frmSplash", ' ');
        click("frmMainMenu", place::menu_new_game.x * scale, place::menu_new_game.y * scale);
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
