// SPDX-License-Identifier: MIT
// Keyboard play: the whole demo by keys alone with every text heard, the
// focus frame and the hotspots shown on request; and without it, a room that
// ignores keys as ever.
#include "tests/assetfiles/luminance.h"
#include "tests/game/room_game.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dl::game {
namespace {

using testing::Asked;
using testing::Harness;

// Both aids at once, for the tests that check the spoken texts as well as the keys. The ring and
// frame tests ask for the keyboard alone, and the test with the keys off asks for speech alone.
constexpr Asked keyboard_and_speech{.keyboard = true, .speech = true};

// The focused control of the room and the inventory, by window and name.
std::string focus_of(Harness& game) {
    // The room is asked first, so a control of the inventory is reported only while the room has
    // no focused control. The empty string means that neither window, where shown, has one.
    for (const char* name : {"frmDemo1", "frmInventory"})
        if (game.shown(name))
            if (const ui::Control* focused = game.window(name).focused())
                return std::string(name) + "." + std::string(focused->name());
    return "";
}

// Copies the composed picture row by row into one run without gaps, so the pixel at x, y is at y *
// width + x. A copy stays as it was when the window is drawn again, which lets the tests compare
// two moments.
std::vector<std::uint32_t> pixels_of(ui::Window& window) {
    const ui::Surface& picture = window.composed();
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < picture.height(); ++y)
        pixels.insert(pixels.end(), picture.row(y), picture.row(y) + picture.width());
    return pixels;
}

// Each step depends on the focus the step before left behind, so the keys can't be reordered: only
// two Tabs are pressed, and the other moves of the focus come from the game itself.
TEST(KeyboardPlay, TheWholeDemoByKeysAloneWithEveryTextHeardInOrder) {
    Harness game({800, 600}, 15, keyboard_and_speech);
    game.platform.program_dir = DL_BUILD_DIR;
    game.start();
    game.key("frmSplash", ' ');
    game.tab("frmMainMenu");
    game.key("frmMainMenu", '\r');
    ASSERT_TRUE(game.shown("frmDemo1"));
    EXPECT_EQ(focus_of(game), "frmDemo1.lblDoorwayTrigger") << "the door has the focus at once";

    game.key("frmDemo1", '\r'); // the walk to the door
    // At 1800 ms the walk is over and the opener has taken the trigger's place, so the focus has
    // passed to another control without a Tab.
    game.advance(1800);
    EXPECT_TRUE(game.control("frmDemo1", "lblDoorIsLocked").visible());
    EXPECT_EQ(focus_of(game), "frmDemo1.lblDoorOpener") << "the door keeps the focus";

    game.tab("frmDemo1");
    EXPECT_EQ(focus_of(game), "frmDemo1.picDoormat");
    game.key("frmDemo1", ' ');
    EXPECT_TRUE(game.control("frmInventory", "picDoormat").visible());
    EXPECT_EQ(focus_of(game), "frmDemo1.lblInventory") << "the focus goes on from the mat taken";
    game.key("frmDemo1", '\r');
    ASSERT_TRUE(game.shown("frmInventory"));
    EXPECT_EQ(focus_of(game), "frmInventory.picDoormat");
    // The window system may leave the keys with the room: Enter there lifts
    // the mat in the inventory all the same.
    game.key("frmDemo1", '\r');
    EXPECT_TRUE(game.control("frmDemo1", "lblKey").visible());
    game.advance(1000);

    EXPECT_TRUE(game.app->ended());
    ASSERT_EQ(game.message_boxes.size(), 1u);
    // The whole list is compared, so a text spoken twice fails as surely as a missing one. The
    // door's name stands here once, although the focus passes from its trigger to its opener.
    EXPECT_EQ(game.platform.spoken,
              (std::vector<std::string>{
                  "Introduction",
                  "Begin a New Game",
                  "Door to Governor's Mansion",
                  "Locked...What a surprise!",
                  "Doormat on the stoop",
                  "Inventory",
                  "Doormat in the inventory",
                  "Hmm...A key!  Maybe this will work in the door...",
                  "Skerry3D System Message. Congratulations - You've beaten the shortest demo "
                  "since KVR! OK",
              }));
}

TEST(KeyboardPlay, TheRingGoesOverWhatTakesAClickNowInBothWindows) {
    RoomGame game({800, 600}, 1, {.keyboard = true});
    // Takes four steps from wherever the focus is and notes where each one lands. The Tabs go to
    // the room's window even while the focus is in the inventory.
    auto ring_from_here = [&](bool forward) {
        std::vector<std::string> visited;
        for (int i = 0; i < 4; ++i) {
            game.tab("frmDemo1", !forward);
            visited.push_back(focus_of(game));
        }
        return visited;
    };
    // With three stops the fourth step lands on the first again, which shows that the ring closes.
    // It also leaves the focus on the mat, which the Space below needs in order to take it.
    EXPECT_EQ(ring_from_here(true),
              (std::vector<std::string>{"frmDemo1.picDoormat", "frmDemo1.lblInventory",
                                        "frmDemo1.lblDoorwayTrigger", "frmDemo1.picDoormat"}));
    // The mat taken, the inventory open: its mat joins the ring, the room's
    // leaves it. Once the door has opened it takes no click, nor the focus.
    game.key("frmDemo1", ' ');
    game.key("frmDemo1", '\r');
    game.key("frmInventory", '\r');
    game.advance(150);
    ASSERT_TRUE(game.control("frmDemo1", "shpDoor").visible());
    // Two stops are left, so four steps back go round twice and cross between the windows each
    // time.
    EXPECT_EQ(ring_from_here(false),
              (std::vector<std::string>{"frmDemo1.lblInventory", "frmInventory.picDoormat",
                                        "frmDemo1.lblInventory", "frmInventory.picDoormat"}));
}

TEST(KeyboardPlay, OffTheRoomIgnoresEveryKey) {
    RoomGame game({800, 600}, 1, {.speech = true});
    const std::vector<std::string> before = game.state();
    // Kept as a reference so that its count can be read again after the keys; the number beside it
    // is the copy to compare with.
    const auto& room = game.platform.windows().at(game.window("frmDemo1").handle());
    const int presented = room.presented;
    for (int key : {int('\r'), int(' '), int('h'), int('H'), 27}) {
        game.tab("frmDemo1");
        game.tab("frmDemo1", true);
        game.key("frmDemo1", key);
    }
    // Longer than the 1800 ms walk, so anything a key had set going would show in the state by
    // now.
    game.advance(3000);
    EXPECT_EQ(game.state(), before);
    EXPECT_EQ(room.presented, presented) << "nothing was drawn";
    EXPECT_EQ(focus_of(game), "");
    EXPECT_EQ(game.platform.spoken,
              (std::vector<std::string>{"Introduction", "Begin a New Game"}))
        << "only the menu's buttons, before the room";
}

// Every pixel of the frame stands out at least 3:1 from the same pixel
// without it, and the hotspot inside the frame is left as it is.
TEST(KeyboardPlay, TheFocusFrameStandsOutThreeToOneAtTheGamesScale) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE("drawn at " + std::to_string(scale) + "x");
        RoomGame game(scale == 1 ? platform::PixelSize{800, 600} : platform::PixelSize{1920, 1080},
                      scale, {.keyboard = true});
        ui::Window& room = game.window("frmDemo1");
        const platform::PixelRect door = game.control("frmDemo1", "lblDoorwayTrigger").rect();
        // At scale 1 the door covers columns 151 to 223, which is 73 pixels; at scale 2 it must be
        // 146.
        ASSERT_EQ(door.width, 73 * scale);
        ASSERT_EQ(focus_of(game), "frmDemo1.lblDoorwayTrigger");
        const std::vector<std::uint32_t> framed = pixels_of(room);
        // Moves the focus off the door, so the second picture has the same scene without the
        // door's frame. The first picture must be taken before this.
        game.tab("frmDemo1");
        const std::vector<std::uint32_t> plain = pixels_of(room);
        const int width = room.composed().width(), depth = 2 * scale;
        int weakest_pixel = -1;
        // 21 is the highest contrast ratio there is, black against white, so any lower one
        // replaces it.
        double weakest = 21;
        for (int y = door.y; y < door.y + door.height; ++y)
            for (int x = door.x; x < door.x + door.width; ++x) {
                // The frame is 2 design pixels deep on each side: at scale 1 columns 151, 152, 222
                // and 223 of the door belong to it, and at scale 2 it is 4 screen pixels deep.
                const bool in_frame = x < door.x + depth || x >= door.x + door.width - depth ||
                                      y < door.y + depth || y >= door.y + door.height - depth;
                const std::size_t at = std::size_t(y * width + x);
                if (!in_frame) {
                    ASSERT_EQ(framed[at], plain[at]) << "inside the frame at " << x << "," << y;
                    continue;
                }
                const double contrast =
                    assetfiles::contrast_ratio(assetfiles::relative_luminance(framed[at]),
                                               assetfiles::relative_luminance(plain[at]));
                if (contrast < weakest) {
                    weakest = contrast;
                    weakest_pixel = int(at);
                }
            }
        // Only the weakest pixel is judged, which gives one message in place of one for each
        // pixel. Its index is turned back into a place: in a picture 800 wide, 186551 is 151, 233.
        EXPECT_GE(weakest, 3.0) << "at " << weakest_pixel % width << "," << weakest_pixel / width;
    }
}

TEST(KeyboardPlay, HShowsEveryHotspotWithItsNameForTwoSeconds) {
    RoomGame game({800, 600}, 1, keyboard_and_speech);
    game.tab("frmDemo1", true); // the focus on "Inventory", away from the door
    ui::Window& room = game.window("frmDemo1");
    const std::vector<std::uint32_t> before = pixels_of(room);
    // Counted after the Tab, so that the text spoken for the new focus isn't taken for the answer
    // to H.
    const std::size_t heard = game.platform.spoken.size();

    game.key("frmDemo1", 'h');
    EXPECT_TRUE(room.hotspots_shown());
    const std::vector<std::uint32_t> shown = pixels_of(room);
    // Each hotspot is outlined where the focus frame would be, and named in
    // a box at its foot.
    const int width = room.composed().width();
    // The Inventory label is left out because it has the focus and so is framed in both pictures;
    // it is checked on its own below.
    for (const char* name : {"lblDoorwayTrigger", "picDoormat"}) {
        const platform::PixelRect r = game.control("frmDemo1", name).rect();
        const std::size_t corner = std::size_t(r.y * width + r.x);
        // The middle column, 6 rows up from the bottom edge: for the door, with rows 233 to 356,
        // that is 187, 351.
        const std::size_t foot = std::size_t((r.y + r.height - 6) * width + r.x + r.width / 2);
        EXPECT_NE(shown[corner], before[corner]) << name << " is not outlined";
        EXPECT_NE(shown[foot], before[foot]) << name << " is not named";
    }
    const platform::PixelRect focused = game.control("frmDemo1", "lblInventory").rect();
    const std::size_t focus_corner = std::size_t(focused.y * width + focused.x);
    EXPECT_EQ(shown[focus_corner], before[focus_corner]) << "the focused hotspot is framed once";
    // All the names come as one text, so exactly one entry is added.
    ASSERT_EQ(game.platform.spoken.size(), heard + 1);
    EXPECT_EQ(game.platform.spoken.back(),
              "Door to Governor's Mansion. Doormat on the stoop. Inventory");

    // One millisecond short of the two seconds the hotspots must still show, and the next one must
    // end them.
    game.advance(1999);
    EXPECT_TRUE(room.hotspots_shown());
    game.advance(1);
    EXPECT_FALSE(room.hotspots_shown());
    EXPECT_EQ(pixels_of(room), before) << "nothing of the outlines is left";
}

} // namespace
} // namespace dl::game
