// SPDX-License-Identifier: MIT
// What the game asks of the window system for its windows: where each shows
// its own pointer, and which window each message box belongs to.
#include "tests/game/room_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace dl::game {
namespace {

// Whether the window shows its own pointer at a point of the whole window
// (frame included): the platform shows it over the client area only.
bool own_cursor_at(RoomGame& game, std::string_view window, platform::PixelPoint at) {
    const auto& native = game.platform.windows().at(game.window(window).handle());
    return native.has_cursor && platform::in_client_area({native.rect.width, native.rect.height},
                                                         native.request.frame, at);
}

TEST(NativeWindows, EachWindowShowsItsOwnPointerOverItsClientAreaOnly) {
    RoomGame game;
    game.click_room(place::inventory_label);
    platform::PixelRect inventory = game.window("frmInventory").outer_rect();
    struct Case {
        const char* what;
        const char* window;
        platform::PixelPoint at;
        bool own;
    } const cases[] = {
        {"the inventory's client area", "frmInventory", {3 + 40, 18 + 28}, true},
        {"its client area's first pixel", "frmInventory", {3, 18}, true},
        {"its small title bar", "frmInventory", {200, 8}, false},
        {"the title bar's last row", "frmInventory", {200, 17}, false},
        {"its left frame", "frmInventory", {1, 40}, false},
        {"its right frame", "frmInventory", {inventory.width - 2, 40}, false},
        {"its bottom frame", "frmInventory", {200, inventory.height - 1}, false},
        {"the room's top-left corner", "frmDemo1", {0, 0}, true},
        {"the room's bottom-right corner", "frmDemo1", {639, 479}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(own_cursor_at(game, c.window, c.at), c.own) << c.what;
}

// The room loads the inventory hidden; the window system hears of it only
// when it first shows, then sized, placed, with its pointer, and
// just once however often it is shown.
TEST(NativeWindows, AWindowLoadedHiddenIsMadeOnScreenOnlyWhenItFirstShows) {
    RoomGame game;
    auto made = [&](const std::string& title) {
        return std::ranges::count(game.platform.window_history(), title);
    };
    ui::Window& inventory = game.window("frmInventory");
    EXPECT_EQ(inventory.handle(), 0u);
    EXPECT_EQ(made("Inventory"), 0);
    game.click_room(place::doormat); // changes the hidden inventory
    EXPECT_EQ(made("Inventory"), 0);

    game.click_room(place::inventory_label);
    game.click_room(place::inventory_label);
    ASSERT_NE(inventory.handle(), 0u);
    EXPECT_EQ(made("Inventory"), 1);
    const auto& native = game.platform.windows().at(inventory.handle());
    EXPECT_TRUE(native.visible);
    EXPECT_EQ(native.rect, inventory.outer_rect());
    EXPECT_EQ(native.hotspot, (platform::PixelPoint{12, 1}));
    EXPECT_EQ(native.request.title, "Inventory");
    EXPECT_TRUE(native.request.utility);
    EXPECT_GE(native.presented, 1);
}

// Uncovered, a window is shown again, once, as it stands.
TEST(NativeWindows, AnExposedWindowIsPresentedAgainOnce) {
    RoomGame game;
    const platform::WindowHandle room = game.window("frmDemo1").handle();
    const int before = game.platform.windows().at(room).presented;
    game.platform.push({.type = platform::PlatformEvent::Type::expose, .window = room});
    game.app->process_pending();
    EXPECT_EQ(game.platform.windows().at(room).presented, before + 1);
}

// A window is shown again only when a pixel of it may have changed: the click
// on the door only switches on a timer, the walk's first tick moves the figure.
TEST(NativeWindows, SwitchingATimerOnOrOffShowsNothingAgain) {
    RoomGame game;
    const platform::WindowHandle room = game.window("frmDemo1").handle();
    const auto presented = [&] { return game.platform.windows().at(room).presented; };
    const int before = presented();
    game.click_room(place::door_upper);
    EXPECT_EQ(presented(), before) << "the click on the door";
    game.act([&] { game.control("frmDemo1", "timFinish").set_enabled(true); });
    game.act([&] { game.control("frmDemo1", "timFinish").set_enabled(false); });
    EXPECT_EQ(presented(), before) << "a timer switched on and off";
    game.advance(150);
    EXPECT_EQ(presented(), before + 1) << "the walk's first tick";
}

TEST(NativeWindows, TheSplashAndTheBoxesShowTheArrow) {
    testing::Harness game;
    game.platform.program_dir = DL_BUILD_DIR;
    game.start();
    const auto& splash = game.platform.windows().at(game.window("frmSplash").handle());
    EXPECT_FALSE(splash.has_cursor);
    bool box_has_cursor = true;
    game.answer = [&](ui::Window& box) {
        box_has_cursor = game.platform.windows().at(box.handle()).has_cursor;
        game.platform.push({.type = platform::PlatformEvent::Type::key_ascii,
                            .window = box.handle(),
                            .key_ascii = '\r'});
    };
    game.key("frmSplash", ' ');
    game.click("frmMainMenu", 8 + 56, 432 + 16); // Introduction
    ASSERT_EQ(game.message_boxes.size(), 1u);
    EXPECT_FALSE(box_has_cursor);
}

// The native request behind the box that is up now.
const platform::NativeWindowRequest& box_request(testing::Harness& game, ui::Window& box) {
    return game.platform.windows().at(box.handle()).request;
}

TEST(MessageBoxes, BelongToTheWindowWhoseHandlerOpenedThem) {
    // The closing message comes from the room's timer, while the player's
    // last click was on the inventory: the box is still the room's.
    RoomGame game;
    platform::WindowHandle owner = 0;
    bool modal = false;
    game.answer = [&](ui::Window& box) {
        owner = box_request(game, box).owner;
        modal = box_request(game, box).modal_box;
        game.platform.push({.type = platform::PlatformEvent::Type::key_ascii,
                            .window = box.handle(),
                            .key_ascii = '\r'});
    };
    platform::WindowHandle room = game.window("frmDemo1").handle();
    game.find_key();
    game.advance(1500);
    ASSERT_EQ(game.message_boxes.size(), 1u);
    EXPECT_EQ(owner, room);
    EXPECT_TRUE(modal);

    testing::Harness menu_game;
    menu_game.platform.program_dir = DL_BUILD_DIR;
    menu_game.start();
    menu_game.key("frmSplash", ' ');
    platform::WindowHandle menu = menu_game.window("frmMainMenu").handle();
    menu_game.answer = [&](ui::Window& box) {
        owner = box_request(menu_game, box).owner;
        menu_game.platform.push({.type = platform::PlatformEvent::Type::key_ascii,
                                 .window = box.handle(),
                                 .key_ascii = '\r'});
    };
    menu_game.click("frmMainMenu", 392 + 56, 432 + 16); // View the Credits
    ASSERT_EQ(menu_game.message_boxes.size(), 1u);
    EXPECT_EQ(owner, menu);
}

TEST(NativeWindows, OnlyMessageBoxesAskToBeModal) {
    RoomGame game;
    game.click_room(place::inventory_label);
    for (auto name : {"frmDemo1", "frmInventory"}) {
        const auto& request = game.platform.windows().at(game.window(name).handle()).request;
        EXPECT_FALSE(request.modal_box) << name;
        EXPECT_EQ(request.owner, 0u) << name;
    }
}

} // namespace
} // namespace dl::game
