// SPDX-License-Identifier: MIT
// The walk to the door, tick by tick on the virtual clock.
#include "tests/game/room_game.h"

#include <gtest/gtest.h>

namespace dl::game {
namespace {

using Frames = std::vector<std::string>;

const char* const walk_chain[] = {"timWalk",  "timWalk2",  "timWalk3",  "timWalk4",
                                  "timWalk5", "timWalk6",  "timWalk7",  "timWalk8",
                                  "timWalk9", "timWalk10", "timWalk11", "timWalkUp"};

std::string joined(const Frames& frames) {
    std::string text;
    for (const std::string& frame : frames)
        text += (text.empty() ? "" : " ") + frame;
    return text.empty() ? "(none)" : text;
}

// The state a walk leaves for good, however many passes made it.
void expect_at_the_door(RoomGame& game) {
    EXPECT_EQ(game.visible_frames(), Frames{"picWalkUp"});
    EXPECT_FALSE(game.control("frmDemo1", "lblDoorwayTrigger").visible());
    EXPECT_TRUE(game.control("frmDemo1", "lblDoorwayTrigger").enabled());
    EXPECT_TRUE(game.control("frmDemo1", "lblDoorOpener").visible());
    for (const char* timer : walk_chain)
        EXPECT_FALSE(game.running(timer)) << timer;
    EXPECT_TRUE(game.running("speechDoorIsLocked"));
    EXPECT_EQ(game.receiver_at(place::door_upper), "lblDoorOpener");
}

TEST(Walk, ShowsEachFrameInTurnHoldsTheFourthAndEndsFacingTheLockedDoor) {
    struct Step {
        std::uint64_t ms; // after the click on the door
        Frames frames;
        bool speech;
    };
    const Step steps[] = {
        {0, {"picStandStill"}, false}, {149, {"picStandStill"}, false},
        {150, {"picWalk1"}, false},    {300, {"picWalk2"}, false},
        {450, {"picWalk3"}, false},    {600, {"picWalk4"}, false},
        {750, {"picWalk4"}, false},    {899, {"picWalk4"}, false},
        {900, {"picWalk5"}, false},    {1050, {"picWalk6"}, false},
        {1200, {"picWalk7"}, false},   {1350, {"picWalk8"}, false},
        {1500, {"picWalk9"}, false},   {1650, {"picWalkUp"}, false},
        {1799, {"picWalkUp"}, false},  {1800, {"picWalkUp"}, true},
        {3799, {"picWalkUp"}, true},   {3800, {"picWalkUp"}, false},
        {9000, {"picWalkUp"}, false},
    };
    RoomGame game;
    game.click_room(place::door_upper);
    const std::uint64_t clicked = game.now();
    for (const Step& step : steps) {
        game.advance(clicked + step.ms - game.now());
        EXPECT_EQ(joined(game.visible_frames()), joined(step.frames)) << "at " << step.ms << " ms";
        EXPECT_EQ(game.control("frmDemo1", "lblDoorIsLocked").visible(), step.speech)
            << "at " << step.ms << " ms";
        // The front hotspot goes with the speech's first showing.
        EXPECT_EQ(game.control("frmDemo1", "lblDoorwayTrigger").visible(), step.ms < 1800)
            << "at " << step.ms;
    }
    expect_at_the_door(game);
    EXPECT_FALSE(game.app->ended());
}

TEST(Walk, TheLockedSpeechTimerKeepsRunningSoALaterSpeechGoesAtItsNextTick) {
    RoomGame game;
    game.click_room(place::door_upper);
    const std::uint64_t clicked = game.now();
    // The speech timer started at 1800 ms and ticks every 2000 ms from then on.
    game.advance(4800);
    game.click_room(place::door_upper);
    EXPECT_TRUE(game.control("frmDemo1", "lblDoorIsLocked").visible());
    game.advance(clicked + 5799 - game.now());
    EXPECT_TRUE(game.control("frmDemo1", "lblDoorIsLocked").visible());
    game.advance(1);
    EXPECT_FALSE(game.control("frmDemo1", "lblDoorIsLocked").visible())
        << "hidden 1000 ms after the click";
    expect_at_the_door(game);
}

TEST(Walk, ASecondClickOnTheDoorRunsASecondPassAlongsideTheFirst) {
    RoomGame game;
    game.click_room(place::door_upper);
    const std::uint64_t clicked = game.now();
    // Before row 1 the chain has not started yet: a click changes nothing.
    game.advance(100);
    game.click_room(place::door_upper);
    game.advance(50);
    EXPECT_EQ(game.visible_frames(), Frames{"picWalk1"});
    EXPECT_FALSE(game.running("timWalk"));

    game.advance(150);
    game.click_room(place::door_upper); // at 300 ms, a second pass two rows behind
    for (std::uint64_t ms = 450; ms <= 1800; ms += 150) {
        game.advance(clicked + ms - game.now());
        Frames frames = game.visible_frames();
        EXPECT_EQ(frames.size(), 2u) << "at " << ms << " ms: " << joined(frames);
        if (ms >= 1650) {
            EXPECT_EQ(frames.front(), "picWalkUp") << "at " << ms << " ms";
        }
    }
    game.advance(clicked + 2100 - game.now());
    expect_at_the_door(game);
    // The second pass showed the speech again; the running timer still hides it at 3800 ms.
    EXPECT_TRUE(game.control("frmDemo1", "lblDoorIsLocked").visible());
    game.advance(clicked + 3800 - game.now());
    EXPECT_FALSE(game.control("frmDemo1", "lblDoorIsLocked").visible());
}

} // namespace
} // namespace dl::game
