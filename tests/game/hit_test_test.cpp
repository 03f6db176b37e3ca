// SPDX-License-Identifier: MIT
// Which control of the room takes a click at each place, as the scene goes on.
#include "tests/game/room_game.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace dl::game {
namespace {

struct HitCase {
    const char* place;
    platform::PixelPoint at;
    const char* receiver; // "" for the room itself, which does nothing
};

// At every scale each design pixel is a block of screen pixels, and each of
// them answers as the design pixel does.
void expect_receivers(RoomGame& game, const char* moment, std::initializer_list<HitCase> cases) {
    const int n = game.scale;
    for (const HitCase& c : cases)
        for (int dy = 0; dy < n; ++dy)
            for (int dx = 0; dx < n; ++dx)
                EXPECT_EQ(game.receiver_at({c.at.x * n + dx, c.at.y * n + dy}), c.receiver)
                    << moment << ", " << c.place << " at " << c.at.x << ", " << c.at.y
                    << " (screen pixel " << dx << ", " << dy << " of it at scale " << n << ")";
}

// The game at 1, 2 and 3 times its size, on a screen as many times larger.
class RoomHitTest : public ::testing::TestWithParam<int> {
  protected:
    RoomGame game{{800 * GetParam(), 600 * GetParam()}, GetParam()};
};
INSTANTIATE_TEST_SUITE_P(AtScale, RoomHitTest, ::testing::Values(1, 2, 3));

// The speech labels fit themselves to their captions in bold Arial at 12
// points as the room's layout gives them, and to N times that at N times
// the size.
TEST_P(RoomHitTest, TheSpeechLabelsFitTheirCaptionsAtTheirDesignedSizes) {
    const int n = game.scale;
    game.find_key(); // both captions are set, and the labels fitted, at load already
    EXPECT_EQ(game.control("frmDemo1", "lblKey").rect(),
              (platform::PixelRect{8 * n, 280 * n, 357 * n, 19 * n}));
    EXPECT_EQ(game.control("frmDemo1", "lblDoorIsLocked").rect(),
              (platform::PixelRect{88 * n, 280 * n, 192 * n, 19 * n}));
}

TEST_P(RoomHitTest, AtLoadTheDoorTriggerAndTheMatTakeTheirClicks) {
    expect_receivers(game, "at load",
                     {
                         {"door, top-left corner", {151, 233}, "lblDoorwayTrigger"},
                         {"door, upper part", place::door_upper, "lblDoorwayTrigger"},
                         {"door, lower part", place::door_lower, "lblDoorwayTrigger"},
                         {"door, bottom-right corner", {223, 356}, "lblDoorwayTrigger"},
                         {"just right of the door", {224, 300}, ""},
                         {"just below the door", {187, 357}, ""},
                         {"doormat, left edge", {128, 370}, "picDoormat"},
                         {"doormat, middle", {185, 370}, "picDoormat"},
                         {"doormat, right edge", {244, 386}, "picDoormat"},
                         {"just right of the doormat", {245, 370}, ""},
                         {"just below the doormat", {185, 387}, ""},
                         {"the standing figure", place::standing_figure, "picStandStill"},
                         {"Inventory label", place::inventory_label, "lblInventory"},
                         {"Inventory label, last pixel", {632, 472}, "lblInventory"},
                         {"background", place::background, ""},
                     });
}

TEST_P(RoomHitTest, DuringTheWalkTheDoorLabelsLieInFrontOfTheFramesAndTheFramesInFrontOfTheMat) {
    game.click_room(place::door_upper);
    game.advance(1050); // picWalk6 shows
    expect_receivers(game, "with picWalk6 shown",
                     {
                         {"doormat under picWalk6", {140, 370}, "picWalk6"},
                         {"doormat beside picWalk6", {160, 370}, "picDoormat"},
                     });
    game.advance(300); // picWalk8 shows
    expect_receivers(
        game, "with picWalk8 shown",
        {
            {"door's bottom rows over picWalk8", place::door_bottom, "lblDoorwayTrigger"},
            {"picWalk8 below the door", {160, 420}, "picWalk8"},
        });
    game.advance(300); // picWalkUp shows; the trigger is still there above it
    expect_receivers(game, "with picWalkUp shown, before the speech",
                     {
                         {"door, upper part", place::door_upper, "lblDoorwayTrigger"},
                         {"door, lower part", place::door_lower, "picWalkUp"},
                     });
}

TEST_P(RoomHitTest, AfterTheWalkTheOpenerAnswersAndTheFigureCoversPartOfDoorAndMat) {
    game.click_room(place::door_upper);
    game.advance(1800);
    expect_receivers(
        game, "after the walk",
        {
            {"door, upper part", place::door_upper, "lblDoorOpener"},
            {"door, speech band (lblDoorIsLocked behind the door)", place::door_band,
             "lblDoorOpener"},
            {"door, bottom rows beside the figure", place::door_bottom, "lblDoorOpener"},
            {"door, lower part", place::door_lower, "picWalkUp"},
            {"door, bottom-right corner", {223, 356}, "lblDoorOpener"},
            {"the figure's left column", {160, 370}, "picWalkUp"},
            {"the figure's right column", {209, 370}, "picWalkUp"},
            {"doormat, left end", {128, 370}, "picDoormat"},
            {"doormat, left of the figure", {159, 370}, "picDoormat"},
            {"doormat, right of the figure", {210, 370}, "picDoormat"},
            {"doormat, right end", {244, 370}, "picDoormat"},
            {"the locked speech left of the door", {100, 288}, "lblDoorIsLocked"},
            {"where the figure stood", place::standing_figure, ""},
        });
}

TEST_P(RoomHitTest, AfterTheKeyTheKeySpeechCoversTheBandAndTheOpenDoorAnswersNothing) {
    game.find_key();
    expect_receivers(game, "just after the key",
                     {
                         {"door, speech band", place::door_band, "lblKey"},
                         {"door, the speech band's first row", {187, 280}, "lblKey"},
                         {"door, the speech band's last row", {187, 298}, "lblKey"},
                         {"door, just below the speech band", {187, 299}, "lblDoorwayTrigger"},
                         {"door, upper part", place::door_upper, "lblDoorwayTrigger"},
                     });
    game.advance(150); // the door opens: the trigger is disabled, the opener hidden
    expect_receivers(game, "with the door open",
                     {
                         {"door, upper part (the black shape)", place::door_upper, ""},
                         {"door, lower part", place::door_lower, ""},
                         {"door, speech band", place::door_band, "lblKey"},
                         {"Inventory label", place::inventory_label, "lblInventory"},
                     });
    EXPECT_TRUE(game.control("frmDemo1", "lblDoorwayTrigger").visible());
}

// Each point and area the build writes for the tests lies on its control,
// and at each point, with the control shown, the hit test answers that control.
TEST(TestPlaces, EachLiesOnItsControlAndAPointTakesItsClicks) {
    testing::Harness game;
    game.platform.program_dir = DL_BUILD_DIR;
    game.start();
    auto check_window = [&game](std::string_view window) {
        for (const place::OnControl& p : place::on_controls) {
            if (p.window != window)
                continue;
            ui::Control& control = game.control(p.window, p.control);
            const platform::PixelRect rect = control.rect();
            const platform::PixelPoint corner{p.at.x + std::max(p.at.width, 1) - 1,
                                              p.at.y + std::max(p.at.height, 1) - 1};
            EXPECT_TRUE(rect.contains({p.at.x, p.at.y}) && rect.contains(corner))
                << p.name << " lies off " << p.control;
            if (p.at.width == 0) {
                control.set_visible(true);
                const ui::Control* receiver = game.window(p.window).receiver_at({p.at.x, p.at.y});
                EXPECT_EQ(receiver ? receiver->name() : "", p.control) << p.name;
            }
        }
    };
    check_window("frmSplash");
    game.key("frmSplash", ' ');
    check_window("frmMainMenu");
    game.click("frmMainMenu", place::menu_new_game.x, place::menu_new_game.y);
    check_window("frmDemo1");
    check_window("frmInventory");
}

} // namespace
} // namespace dl::game
