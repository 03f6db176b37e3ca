// SPDX-License-Identifier: MIT
// One whole game, from start-up through every window to the finish, small
// enough to run under valgrind's memcheck: every window is built, drawn and
// destroyed, a message box opens and closes on the menu and at the finish.
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace dl::storm {
namespace {

TEST(MemcheckPlayThrough, EveryWindowFromStartUpToTheFinish) {
    testing::Harness game;
    game.platform.program_dir = DL_BUILD_DIR; // where the build writes the menu music
    game.start();
    game.move_pointer("frmSplash", 100, 100);
    game.advance(1000);
    game.key("frmSplash", ' ');
    ASSERT_TRUE(game.shown("frmMainMenu"));
    game.click("frmMainMenu", 64, 448); // Introduction: unavailable
    game.click("frmMainMenu", 192, 448);
    ASSERT_TRUE(game.shown("frmDemo1"));

    game.move_pointer("frmDemo1", 187, 250); // the door's tool tip
    game.advance(1000);
    game.click("frmDemo1", 187, 250);
    game.advance(4000);
    game.click("frmDemo1", 187, 250); // locked
    game.click("frmDemo1", 235, 375); // the doormat
    game.click("frmDemo1", 590, 460); // Inventory
    ASSERT_TRUE(game.shown("frmInventory"));
    game.click("frmInventory", 40, 28); // the key
    game.advance(1000);

    EXPECT_TRUE(game.app->ended());
    ASSERT_EQ(game.message_boxes.size(), 2u);
    EXPECT_EQ(game.message_boxes[1].title, "Skerry3D System Message");
    EXPECT_TRUE(game.platform.windows().empty());
}

} // namespace
} // namespace dl::storm
