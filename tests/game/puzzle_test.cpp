// SPDX-License-Identifier: MIT
// The doormat, the key and the door in every order a player can take them,
// and the clicks, keys and close requests that change nothing.
#include "tests/game/room_game.h"

#include <gtest/gtest.h>

#include <functional>

namespace dl::game {
namespace {

// After the key: the end comes 1000 ms after it and nowhere else.
void expect_end_at(RoomGame& game, std::uint64_t at_ms) {
    // The times are unsigned, so the clock must still be before at_ms, or the subtraction wraps to
    // a huge wait. With the key at 0 and the clock at 150, an end at 1000 gives a step of 849 to
    // 999, where nothing may have happened yet, and then a step of 1.
    game.advance(at_ms - 1 - game.now());
    EXPECT_TRUE(game.message_boxes.empty()) << "closing box before " << at_ms << " ms";
    EXPECT_FALSE(game.app->ended());
    game.advance(1);
    // ASSERT leaves this helper but not the test that called it; it guards the access to element 0
    // below.
    ASSERT_EQ(game.message_boxes.size(), 1u);
    EXPECT_EQ(game.message_boxes[0].at_ms, at_ms);
    EXPECT_TRUE(game.app->ended());
}

TEST(Puzzle, TheMatMovesIntoTheInventoryWhetherItIsOpenOrNot) {
    for (bool inventory_first : {false, true}) {
        SCOPED_TRACE(inventory_first ? "inventory opened first" : "mat taken first");
        RoomGame game;
        if (inventory_first)
            game.click_room(place::inventory_label);
        game.click_room(place::doormat);
        EXPECT_FALSE(game.control("frmDemo1", "picDoormat").visible());
        EXPECT_TRUE(game.control("frmInventory", "picDoormat").visible());
        EXPECT_EQ(game.shown("frmInventory"), inventory_first)
            << "taking the mat neither shows nor hides it";
        // Opens the inventory in the first round. In the second it is open already, and the click
        // must leave it so.
        game.click_room(place::inventory_label);
        EXPECT_TRUE(game.shown("frmInventory"));

        game.click_inventory(place::inventory_doormat);
        const std::uint64_t key_found = game.now();
        EXPECT_TRUE(game.control("frmDemo1", "lblKey").visible());
        EXPECT_FALSE(game.control("frmDemo1", "lblDoorOpener").visible());
        // The click on the mat starts all three together, so the delays checked below are counted
        // from the same moment.
        for (auto timer : {"timKey", "timOpenDoor", "timFinish"})
            EXPECT_TRUE(game.running(timer)) << timer;
        EXPECT_TRUE(game.control("frmInventory", "picDoormat").visible())
            << "the mat stays in the inventory";

        // 149 and then 1: the door must still be closed just before 150 ms and open at 150 ms,
        // which pins the delay to the millisecond.
        game.advance(149);
        EXPECT_FALSE(game.control("frmDemo1", "shpDoor").visible());
        game.advance(1);
        EXPECT_TRUE(game.control("frmDemo1", "shpDoor").visible());
        // The tick that shows the open door also disables the trigger and stops its own timer, so
        // from here on a click on the doorway starts no walk.
        EXPECT_FALSE(game.control("frmDemo1", "lblDoorwayTrigger").enabled());
        EXPECT_FALSE(game.running("timOpenDoor"));
        EXPECT_TRUE(game.control("frmDemo1", "lblKey").visible())
            << "the key speech stays until the end";
        expect_end_at(game, key_found + 1000);
    }
}

TEST(Puzzle, KeyBeforeAnyWalkTheOpenDoorStopsAnsweringAfter150Ms) {
    RoomGame game;
    game.find_key();
    const std::uint64_t key_found = game.now();
    game.advance(150);
    game.click_room(place::door_upper);
    game.click_room(place::door_lower);
    EXPECT_FALSE(game.running("timWalk"));
    // Reaches 550 ms after the key, time enough for a walk to show other frames had one begun, and
    // still well before the end at 1000.
    game.advance(400);
    EXPECT_EQ(game.visible_frames(), std::vector<std::string>{"picStandStill"})
        << "he stays standing";
    EXPECT_FALSE(game.control("frmDemo1", "lblDoorIsLocked").visible());
    expect_end_at(game, key_found + 1000);
}

TEST(Puzzle, ADoorClickInTheFirst150MsAfterTheKeyStartsAWalkThatTheEndCutsShort) {
    RoomGame game;
    game.find_key();
    const std::uint64_t key_found = game.now();
    // Inside the 150 ms during which the trigger still answers. The walk starts at 100 and the end
    // comes at 1000, which leaves it 900 ms of the 1800 that the other tests allow for a full
    // walk.
    game.advance(100);
    game.click_room(place::door_upper);
    EXPECT_TRUE(game.running("timWalk"));
    std::vector<std::string> frames_under_box;
    // The frame has to be read while the box is up, since the end of the program follows its
    // answer. expect_end_at opens the box, so this must come before it.
    look_under_message_box(game, [&] { frames_under_box = game.visible_frames(); });
    expect_end_at(game, key_found + 1000);
    ASSERT_EQ(frames_under_box.size(), 1u);
    EXPECT_NE(frames_under_box[0], "picStandStill");
    EXPECT_NE(frames_under_box[0], "picWalkUp") << "the end comes before he reaches the door";
}

TEST(Puzzle, KeyDuringTheWalkTheWalkStillEndsLockedBesideTheOpenDoor) {
    RoomGame game;
    game.click_room(place::door_upper);
    const std::uint64_t clicked = game.now();
    game.advance(1000);
    game.find_key(); // at 1000 ms, the end at 2000 ms: after the walk's last row
    EXPECT_EQ(game.visible_frames(), std::vector<std::string>{"picWalk5"});
    // Counted from the click on the door and not as a fixed 800, so time spent in find_key does
    // not matter. At 1800 the walk is over and the door has been open since about 1150, while the
    // end at 2000 is still ahead.
    game.advance(clicked + 1800 - game.now());
    EXPECT_TRUE(game.control("frmDemo1", "shpDoor").visible());
    EXPECT_TRUE(game.control("frmDemo1", "lblDoorIsLocked").visible());
    EXPECT_TRUE(game.control("frmDemo1", "lblKey").visible());
    EXPECT_EQ(game.visible_frames(), std::vector<std::string>{"picWalkUp"});
    EXPECT_FALSE(game.control("frmDemo1", "lblDoorwayTrigger").visible());
    // An empty name means that no control takes a click at this point.
    EXPECT_EQ(game.receiver_at(place::door_upper), "") << "the door no longer answers";
    expect_end_at(game, clicked + 2000);
}

TEST(Puzzle, ASecondClickOnTheInventoryMatRepeatsTheStepsButTheEndStaysAt1000Ms) {
    RoomGame game;
    game.find_key();
    const std::uint64_t key_found = game.now();
    game.advance(500);
    // Taken once the door is open and its timer has stopped, so the comparison below shows whether
    // the repeated steps alter anything.
    const auto before = game.state();
    game.click_inventory(place::inventory_doormat);
    EXPECT_TRUE(game.running("timOpenDoor")) << "switched on again";
    // Now 650 ms after the key: the timer switched on again has ticked once more and stopped
    // itself.
    game.advance(150);
    EXPECT_FALSE(game.running("timOpenDoor"));
    EXPECT_EQ(game.state(), before) << "its second tick changes nothing visible";
    // 1000 ms from the first click, not 1500: the second click must not start the final delay
    // afresh.
    expect_end_at(game, key_found + 1000);
}

TEST(Puzzle, TheDoorAfterTheWalkSaysLockedAgainAndAfterTheKeyNothing) {
    RoomGame game;
    game.click_room(place::door_upper);
    // Well past the end of the walk, so the next click meets the figure already at the door.
    game.advance(4000);
    game.click_room(place::door_upper);
    EXPECT_TRUE(game.control("frmDemo1", "lblDoorIsLocked").visible());
    game.advance(1000);
    game.find_key();
    // Past the 150 ms at which the door opens, yet before the 1000 ms at which the program ends,
    // so there is still a room whose state can be compared.
    game.advance(500);
    const auto before = game.state();
    game.click_room(place::door_upper);
    EXPECT_EQ(game.state(), before);
}

TEST(Puzzle, ClicksKeysAndCloseRequestsThatChangeNothing) {
    // prepare brings a new game to the situation wanted and act does the thing that must have no
    // effect; the state is taken between the two, so changes made by prepare do not count.
    struct Case {
        const char* what;
        std::function<void(RoomGame&)> prepare;
        std::function<void(RoomGame&)> act;
    };
    auto nothing = [](RoomGame&) {};
    auto walked = [](RoomGame& g) {
        g.click_room(place::door_upper);
        g.advance(2000);
    };
    // The point is captured by value, because the returned function runs in the loop below, long
    // after this parameter is gone.
    auto click_at = [](platform::PixelPoint at) { return [at](RoomGame& g) { g.click_room(at); }; };
    const Case cases[] = {
        {"a click on the background", nothing, click_at(place::background)},
        {"a click on the standing figure", nothing, click_at(place::standing_figure)},
        {"a click on a walk frame",
         [](RoomGame& g) {
             // The walk is still under way at 1350 ms, so the click falls on a moving figure, not
             // on one that stands.
             g.click_room(place::door_upper);
             g.advance(1350);
         },
         click_at({160, 420})},
        {"a click on the figure at the door", walked, click_at(place::door_lower)},
        {"a click on the locked speech", walked, click_at({100, 288})},
        {"a click on the key speech", [](RoomGame& g) { g.find_key(); }, click_at({30, 288})},
        {"a click on the black door",
         [](RoomGame& g) {
             g.find_key();
             g.advance(150);
         },
         click_at({200, 250})},
        {"a click in the empty inventory",
         [](RoomGame& g) { g.click_room(place::inventory_label); },
         [](RoomGame& g) { g.click_inventory(place::inventory_doormat); }},
        {"key presses in the room", nothing,
         [](RoomGame& g) {
             // Two printing characters and the control codes for Enter, Escape and Backspace, none
             // of which may act as a shortcut in the room.
             for (int key : {int('a'), int(' '), int('\r'), 27, 8})
                 g.key("frmDemo1", key);
         }},
        {"a close request on the inventory",
         [](RoomGame& g) { g.click_room(place::inventory_label); },
         [](RoomGame& g) { g.close_request("frmInventory"); }},
        {"the Inventory label with the inventory open",
         [](RoomGame& g) { g.click_room(place::inventory_label); },
         click_at(place::inventory_label)},
    };
    for (const Case& c : cases) {
        // A new game for each case, so that no case starts from what another left behind.
        RoomGame game;
        c.prepare(game);
        const auto before = game.state();
        c.act(game);
        // Checked apart from the state so that an action which ends the program, such as a close
        // request wrongly obeyed, is named as such.
        EXPECT_FALSE(game.app->ended()) << c.what;
        EXPECT_EQ(game.state(), before) << c.what;
    }
}

TEST(Puzzle, TheEmptyInventoryIsAPlainGreyWindow) {
    RoomGame game;
    game.click_room(place::inventory_label);
    ASSERT_TRUE(game.shown("frmInventory"));
    EXPECT_TRUE(game.visible_controls("frmInventory").empty());
    ui::Surface& inventory = game.window("frmInventory").composed();
    platform::PixelRect client = game.window("frmInventory").client_rect();
    // The points are relative to the client area, while the composed surface includes the frame,
    // hence the offset by client.x and client.y. The middle one is where the mat would lie, so a
    // mat drawn too early would show here.
    for (platform::PixelPoint at :
         {platform::PixelPoint{0, 0}, place::inventory_doormat, platform::PixelPoint{633, 56}})
        EXPECT_EQ(inventory.rgb(client.x + at.x, client.y + at.y), (ui::Rgb{0xC0, 0xC0, 0xC0}))
            << at.x << ", " << at.y;
}

TEST(Puzzle, AClosingRequestOnTheRoomEndsTheProgramWithoutTheMessage) {
    RoomGame game;
    // With the inventory open there are two windows on screen, so the empty list at the end shows
    // that closing the room takes the other one with it.
    game.click_room(place::inventory_label);
    game.close_request("frmDemo1");
    EXPECT_TRUE(game.app->ended());
    EXPECT_TRUE(game.message_boxes.empty());
    EXPECT_TRUE(game.platform.windows().empty());
}

} // namespace
} // namespace dl::game
