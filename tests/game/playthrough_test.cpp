// SPDX-License-Identifier: MIT
// The whole demo from the splash to the program's end, as a player plays it.
#include "tests/game/room_game.h"

#include <gtest/gtest.h>

namespace dl::game {
namespace {

using testing::Harness;

TEST(PlayThrough, FromTheSplashThroughTheDoorAndTheKeyToTheEnd) {
    // Not a RoomGame: the way to the room is part of what is checked here.
    Harness game;
    game.platform.program_dir = DL_BUILD_DIR;
    game.start();
    game.key("frmSplash", ' ');
    ASSERT_TRUE(game.shown("frmMainMenu"));
    EXPECT_EQ(game.platform.music_playing, 1);
    EXPECT_FALSE(game.loaded("frmDemo1"));
    EXPECT_FALSE(game.loaded("frmInventory"));

    // This one click replaces the menu by the room, stops the music and loads the inventory
    // without showing it; the checks that follow take these effects in turn.
    game.click("frmMainMenu", 136 + 56, 432 + 16);
    EXPECT_FALSE(game.loaded("frmMainMenu"));
    EXPECT_EQ(game.platform.music_playing, 0) << "the music ends with the menu";
    EXPECT_TRUE(game.shown("frmDemo1"));
    EXPECT_TRUE(game.loaded("frmInventory"));
    EXPECT_FALSE(game.shown("frmInventory"));
    EXPECT_EQ(game.window("frmDemo1").outer_rect(), (platform::PixelRect{80, 60, 640, 480}));
    // The vectors are compared in order, so this pins the sequence of the controls as well as
    // which of them are visible.
    EXPECT_EQ(game.visible_controls("frmDemo1"),
              (std::vector<std::string>{"lblDoorwayTrigger", "lblDoorOpener", "lblInventory",
                                        "picStandStill", "picDoormat"}));
    EXPECT_TRUE(game.visible_controls("frmInventory").empty());
    // A timer running at load would let the scene change before the player has done anything, and
    // would shift the times measured further down.
    for (auto& control : game.window("frmDemo1").controls())
        if (control->kind() == ui::ControlKind::Timer) {
            EXPECT_FALSE(control->enabled()) << control->name() << " runs at load";
        }

    game.click("frmDemo1", place::door_upper.x, place::door_upper.y);
    // Long enough for the whole walk: the standing figure has given way to picWalkUp, the locked
    // speech is up, and the doorway trigger is gone from the list.
    game.advance(1800);
    EXPECT_EQ(game.visible_controls("frmDemo1"),
              (std::vector<std::string>{"picWalkUp", "lblDoorOpener", "lblDoorIsLocked",
                                        "lblInventory", "picDoormat"}));

    game.click("frmDemo1", place::doormat.x, place::doormat.y);
    EXPECT_FALSE(game.control("frmDemo1", "picDoormat").visible());
    EXPECT_TRUE(game.control("frmInventory", "picDoormat").visible());
    // Taking the mat changes a control in a window that is loaded but hidden, and must not bring
    // that window up.
    EXPECT_FALSE(game.shown("frmInventory"));

    game.click("frmDemo1", place::inventory_label.x, place::inventory_label.y);
    EXPECT_TRUE(game.shown("frmInventory"));
    EXPECT_TRUE(game.shown("frmDemo1"));

    game.click("frmInventory", place::inventory_doormat.x, place::inventory_doormat.y);
    // The click on the mat is the zero point for what follows: the door is checked 150 ms after it
    // and the closing box 1000 ms after it.
    const std::uint64_t key_found = game.now();
    EXPECT_TRUE(game.control("frmDemo1", "lblKey").visible());
    EXPECT_EQ(game.control("frmDemo1", "lblKey").caption(),
              "Hmm...A key!  Maybe this will work in the door...");
    game.advance(150);
    EXPECT_TRUE(game.control("frmDemo1", "shpDoor").visible());
    EXPECT_TRUE(game.message_boxes.empty());

    // While the closing box is up, before the room goes: both scene windows still shown.
    std::vector<std::string> shown_under_box;
    // Has to be arranged before the time is advanced, because the box opens and is answered during
    // that call; afterwards the windows are gone and there is nothing left to look at.
    look_under_message_box(game, [&] {
        for (auto name : {"frmMainMenu", "frmSplash", "frmDemo1", "frmInventory"})
            if (game.shown(name))
                shown_under_box.emplace_back(name);
    });
    // With the 150 ms above this makes 1000 ms, exactly the moment the box is due.
    game.advance(850);
    EXPECT_EQ(shown_under_box, (std::vector<std::string>{"frmDemo1", "frmInventory"}));
    ASSERT_EQ(game.message_boxes.size(), 1u);
    EXPECT_EQ(game.message_boxes[0].title, "Skerry3D System Message");
    EXPECT_EQ(game.message_boxes[0].text,
              "Congratulations - You've beaten the shortest demo since KVR!");
    EXPECT_EQ(game.message_boxes[0].at_ms, key_found + 1000);
    EXPECT_TRUE(game.app->ended());
    for (auto name : {"frmMainMenu", "frmSplash", "frmDemo1", "frmInventory"})
        EXPECT_FALSE(game.loaded(name)) << name;
    EXPECT_TRUE(game.platform.windows().empty()) << "every window goes with the program";
    // One room and one inventory in the whole run, and no menu made again.
    const auto& made = game.platform.window_history();
    // The splash and the menu come first, then the three windows named below. The size is asserted
    // because begin() + 2 would be out of range on a shorter history.
    ASSERT_EQ(made.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(made.begin() + 2, made.end()),
              (std::vector<std::string>{"DLN Demo", "Inventory", "Skerry3D System Message"}));
}

} // namespace
} // namespace dl::game
