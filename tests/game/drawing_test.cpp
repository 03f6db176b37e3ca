// SPDX-License-Identifier: MIT
// The room and the inventory as the player sees them: the composed pictures,
// the tool tips and where the inventory lands on the screen.
#include "tests/game/room_game.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace dl::game {
namespace {

using Pixels = std::vector<std::uint32_t>;

// Drops the alpha byte, so that a picture's pixel and a composed one compare by colour alone:
// 0xFF204080 becomes 0x204080.
std::uint32_t rgb_of(std::uint32_t argb) {
    return argb & 0xFFFFFF;
}

// The buffer holds exactly '#', six digits and the closing zero. The value must come without
// alpha, or the last digits would be cut off.
std::string hex(std::uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", unsigned(rgb));
    return text;
}

// A copy of the client area of a window as it shows now.
Pixels client_pixels(ui::Window& window) {
    // The composed surface is addressed in window coordinates, so the client area's own offset is
    // added. The result is stored row by row: the pixel at x, y lies at y * width + x, which the
    // tests below rely on.
    const ui::Surface& shown = window.composed();
    platform::PixelRect client = window.client_rect();
    Pixels pixels;
    for (int y = 0; y < client.height; ++y)
        for (int x = 0; x < client.width; ++x)
            pixels.push_back(rgb_of(shown.pixel(client.x + x, client.y + y)));
    return pixels;
}

// Counts of what a check really met, so that a test can tell a picture that passed from one that
// had nothing to compare.
struct Coverage {
    int opaque = 0;
    int transparent = 0;
    int opaque_inside = 0; // opaque pixels inside the region asked about
};

// Checks every pixel of an unscaled picture in the room: opaque ones show the
// picture's colour, transparent ones whatever the room shows with the control
// hidden.
Coverage expect_drawn_over_the_room(RoomGame& game, std::string_view name,
                                    platform::PixelRect region = {}) {
    // The room is taken twice, without the control and with it, and nothing else may change in
    // between. The control is left visible, whatever it was before.
    ui::Window& room = game.window("frmDemo1");
    ui::Control& control = room.control(name);
    control.set_visible(false);
    const Pixels beneath = client_pixels(room);
    control.set_visible(true);
    const Pixels shown = client_pixels(room);
    const int room_width = room.client_rect().width, room_height = room.client_rect().height;

    const ui::Surface& picture = *control.picture();
    const platform::PixelRect at = control.rect();
    // Pixels are compared one to one, which makes sense just for a picture drawn at its own size;
    // the squashed doormat has its own test.
    EXPECT_EQ(at.width, picture.width()) << name;
    EXPECT_EQ(at.height, picture.height()) << name;
    Coverage coverage;
    int failures = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            platform::PixelPoint point{at.x + x, at.y + y};
            // Parts past the right or bottom edge are not in the copies. Without this skip, x =
            // 640 in row 10 of a room 640 wide would read index 7040, the first pixel of row 11.
            if (point.x >= room_width || point.y >= room_height)
                continue;
            const std::size_t index = std::size_t(point.y) * room_width + point.x;
            // Full alpha counts as opaque; any lower value is expected to leave the room beneath
            // untouched.
            const bool opaque = picture.pixel(x, y) >> 24 == 0xFF;
            const std::uint32_t expected = opaque ? rgb_of(picture.pixel(x, y)) : beneath[index];
            if (opaque) {
                ++coverage.opaque;
                // The region is given in the room's client coordinates, like the point, not in
                // those of the picture.
                coverage.opaque_inside += region.contains(point);
            } else {
                ++coverage.transparent;
            }
            // The counter moves on mismatches alone, and the first five are reported, so a
            // misplaced picture does not flood the log.
            if (shown[index] != expected && ++failures <= 5)
                ADD_FAILURE() << name << " pixel " << x << ", " << y
                              << (opaque ? " (opaque)" : " (transparent)") << ": expected "
                              << hex(expected) << ", got " << hex(shown[index]);
        }
    // Both kinds of pixel must occur, or one half of the comparison would have passed without
    // being tried.
    EXPECT_GT(coverage.opaque, 0) << name;
    EXPECT_GT(coverage.transparent, 0) << name;
    return coverage;
}

TEST(RoomPicture, EveryFrameShowsItsFigureAndLeavesItsSurroundingsUnchanged) {
    RoomGame game;
    game.click_room(place::door_upper);
    const std::uint64_t clicked = game.now();
    // Times count from the click. The steps are 150 ms apart except after picWalk4, whose
    // successor comes 300 ms later.
    const std::pair<std::uint64_t, const char*> frames[] = {
        {0, "picStandStill"}, {150, "picWalk1"},  {300, "picWalk2"},   {450, "picWalk3"},
        {600, "picWalk4"},    {900, "picWalk5"},  {1050, "picWalk6"},  {1200, "picWalk7"},
        {1350, "picWalk8"},   {1500, "picWalk9"}, {1650, "picWalkUp"},
    };
    for (auto [ms, frame] : frames) {
        // Moves on by the difference to the wanted moment, so errors cannot add up from row to
        // row. The subtraction is unsigned: the times must rise down the table.
        game.advance(clicked + ms - game.now());
        // Exactly one frame may be visible, since a second one would overlap the picture compared
        // next.
        ASSERT_EQ(game.visible_frames(), std::vector<std::string>{frame}) << "at " << ms << " ms";
        expect_drawn_over_the_room(game, frame);
    }
}

TEST(RoomPicture, TheShirtOfTheStandingFigureStaysWhiteWhileTheWalkFramesBringNoWhite) {
    RoomGame game;
    ui::Control& standing = game.control("frmDemo1", "picStandStill");
    const Pixels shown = client_pixels(game.window("frmDemo1"));
    // Counts the opaque white pixels compared, because the loop would pass silently if white had
    // been turned transparent in the picture.
    int white_shirt = 0;
    for (int y = 0; y < standing.picture()->height(); ++y)
        for (int x = 0; x < standing.picture()->width(); ++x)
            if (standing.picture()->pixel(x, y) == 0xFFFFFFFFu) {
                ++white_shirt;
                EXPECT_EQ(
                    hex(shown[std::size_t(standing.rect().y + y) * 640 + standing.rect().x + x]),
                    "#FFFFFF");
            }
    EXPECT_GT(white_shirt, 0) << "picStandStill keeps opaque white pixels";

    game.click_room(place::door_upper);
    // Eleven steps of 150 ms make 1650 ms, the moment at which picWalkUp appears in the frame
    // table above. The visible frame is looked up afresh after each step.
    for (int row = 1; row <= 11; ++row) {
        game.advance(150);
        ui::Control& frame = game.control("frmDemo1", game.visible_frames().front());
        for (int y = 0; y < frame.picture()->height(); ++y)
            for (int x = 0; x < frame.picture()->width(); ++x)
                EXPECT_NE(frame.picture()->pixel(x, y), 0xFFFFFFFFu)
                    << frame.name() << " draws white at " << x << ", " << y;
    }
}

TEST(RoomPicture, TheDoorLabelsDrawNothingAndTheOpenDoorIsBlackBehindTheFigure) {
    RoomGame game;
    ui::Window& room = game.window("frmDemo1");
    const platform::PixelRect door = game.control("frmDemo1", "shpDoor").rect();
    EXPECT_EQ(door, (platform::PixelRect{151, 233, 72, 124}));
    // The two empty hotspots over the door leave the painted door as it is.
    for (auto name : {"lblDoorwayTrigger", "lblDoorOpener"})
        game.control("frmDemo1", name).set_visible(false);
    // Taken with both labels hidden, then compared with the room after they are shown again; a
    // single pixel drawn by either would make the copies differ.
    const Pixels painted_door = client_pixels(room);
    for (auto name : {"lblDoorwayTrigger", "lblDoorOpener"})
        game.control("frmDemo1", name).set_visible(true);
    EXPECT_EQ(client_pixels(room), painted_door);

    game.click_room(place::door_upper);
    game.advance(3800); // the walk and its speech are over
    game.find_key();
    game.advance(150);
    ASSERT_TRUE(game.control("frmDemo1", "shpDoor").visible());
    game.control("frmDemo1", "lblKey").set_visible(false); // its text crosses the door
    const Pixels shown = client_pixels(room);
    // The figure's whole rectangle is left out here, its transparent parts too. Those are covered
    // further down, where picWalkUp is compared with the room beneath it.
    const platform::PixelRect figure = game.control("frmDemo1", "picWalkUp").rect();
    for (int y = door.y; y < door.y + door.height; ++y)
        for (int x = door.x; x < door.x + door.width; ++x)
            if (!figure.contains({x, y})) {
                ASSERT_EQ(hex(shown[std::size_t(y) * 640 + x]), "#000000")
                    << "door at " << x << ", " << y;
            }

    const platform::PixelRect mat = game.control("frmDemo1", "picDoormat").rect();
    game.control("frmDemo1", "picDoormat")
        .set_visible(true); // the mat lies there once more for this look
    // The same figure is checked twice with different regions, as one call counts the opaque
    // pixels inside a single rectangle.
    Coverage over_door = expect_drawn_over_the_room(game, "picWalkUp", door);
    Coverage over_mat = expect_drawn_over_the_room(game, "picWalkUp", mat);
    EXPECT_GT(over_door.opaque_inside, 0) << "the figure stands in front of the black doorway";
    EXPECT_GT(over_mat.opaque_inside, 0) << "the figure stands over the doormat";
}

TEST(RoomPicture, TheSquashedDoormatKeepsItsTransparentUpperCorners) {
    RoomGame game;
    ui::Control& mat = game.control("frmDemo1", "picDoormat");
    // The control is 27 pixels high and its picture 51, while both are 117 wide, so the picture is
    // squashed in height alone.
    EXPECT_EQ(mat.rect(), (platform::PixelRect{128, 360, 117, 27}));
    EXPECT_EQ(mat.picture()->width(), 117);
    EXPECT_EQ(mat.picture()->height(), 51);
    ui::Window& room = game.window("frmDemo1");
    const Pixels with_mat = client_pixels(room);
    mat.set_visible(false);
    const Pixels lawn = client_pixels(room);
    auto at = [](const Pixels& pixels, int x, int y) {
        return hex(pixels[std::size_t(y) * 640 + x]);
    };
    // Two points at each upper corner: the corner itself and its neighbour one pixel inwards and
    // down. The right-hand column is 128 + 117 - 1 = 244.
    for (platform::PixelPoint corner :
         {platform::PixelPoint{128, 360}, {129, 361}, {244, 360}, {243, 361}})
        EXPECT_EQ(at(with_mat, corner.x, corner.y), at(lawn, corner.x, corner.y))
            << "corner " << corner.x << ", " << corner.y;
    // Counts the pixels that change when the mat is hidden. The rectangle has 117 * 27 = 3159
    // pixels, so at least 1580 must differ.
    int mat_pixels = 0;
    for (int y = 360; y < 387; ++y)
        for (int x = 128; x < 245; ++x)
            mat_pixels += with_mat[std::size_t(y) * 640 + x] != lawn[std::size_t(y) * 640 + x];
    EXPECT_GT(mat_pixels, 117 * 27 / 2) << "the mat covers most of its rectangle";
    // Column 186 - 128 = 58 is unscaled. Row 373 - 360 = 13 is the middle of 27 rows, and the
    // middle of the picture's 51 rows is row 25.
    EXPECT_EQ(at(with_mat, 186, 373), hex(rgb_of(mat.picture()->pixel(58, 25))))
        << "the middle of the mat shows the middle of its picture";
}

TEST(RoomPicture, ToolTipsShowAfterThePointerRests) {
    struct Case {
        const char* what;
        const char* window;
        platform::PixelPoint at;
        const char* tip; // "" for none
    };
    const Case before_walk[] = {
        {"the door", "frmDemo1", place::door_upper, "Door to Governor's Mansion"},
        {"the doormat", "frmDemo1", place::doormat, "Doormat"},
        {"the background", "frmDemo1", place::background, ""},
        {"the standing figure", "frmDemo1", place::standing_figure, ""},
        {"the Inventory label", "frmDemo1", place::inventory_label, ""},
    };
    const Case after_walk[] = {
        {"the door's opener", "frmDemo1", place::door_upper, "Door to Governor's Mansion"},
        {"the figure at the door", "frmDemo1", place::door_lower, ""},
        {"the inventory's doormat", "frmInventory", place::inventory_doormat,
         "Governor's Door Mat"},
    };
    RoomGame game;
    auto check = [&](const Case& c) {
        game.move_pointer(c.window, 1, 1); // away first, so each case rests afresh
        game.move_pointer(c.window, c.at.x, c.at.y);
        // Taken as soon as the pointer has arrived, before a tip is due, to compare with the
        // window after the delay.
        const Pixels before = client_pixels(game.window(c.window));
        // Stops one millisecond short of the delay and then takes that last step, so a tip that
        // comes early or late is caught.
        game.advance(ui::Application::tool_tip_delay_ms - 1);
        EXPECT_FALSE(game.window(c.window).tool_tip()) << c.what << ": too early";
        game.advance(1);
        const auto& tip = game.window(c.window).tool_tip();
        EXPECT_EQ(tip ? tip->text : "", c.tip) << c.what;
        // The picture must change exactly when a tip is expected. Nothing else in the client area
        // may therefore change during the delay.
        EXPECT_EQ(client_pixels(game.window(c.window)) != before, tip.has_value())
            << c.what << ": tip drawn";
    };
    for (const Case& c : before_walk)
        check(c);
    // The second group needs the figure at the door and the inventory open with the doormat in it.
    // The order matters: walk, take the mat, then open the inventory.
    game.click_room(place::door_upper);
    game.advance(1800);
    game.click_room(place::doormat);
    game.click_room(place::inventory_label);
    for (const Case& c : after_walk)
        check(c);
}

// The door opens 150 ms after the key is found, disabling the trigger that
// stays where it was; a pointer that came to rest on it before shows no tip
// over the open door.
TEST(RoomPicture, NoToolTipForTheDoorThatOpenedUnderTheRestingPointer) {
    RoomGame game;
    game.find_key();
    game.move_pointer("frmDemo1", place::door_upper.x, place::door_upper.y);
    game.advance(150);
    ASSERT_TRUE(game.control("frmDemo1", "shpDoor").visible());
    // The trigger must still be visible but disabled; had it been hidden, the missing tip would
    // say nothing about disabled controls.
    ASSERT_TRUE(game.control("frmDemo1", "lblDoorwayTrigger").visible());
    ASSERT_FALSE(game.control("frmDemo1", "lblDoorwayTrigger").enabled());
    // Waits a full delay after the door has opened, so the pointer has rested for longer than a
    // tip needs.
    game.advance(ui::Application::tool_tip_delay_ms);
    EXPECT_FALSE(game.window("frmDemo1").tool_tip());
}

TEST(InventoryWindow, ShowsItsOwnDoormatAtItsStoredPlaceOrJustOnASmallScreen) {
    for (platform::PixelSize screen :
         {platform::PixelSize{800, 600}, platform::PixelSize{640, 480}}) {
        SCOPED_TRACE(std::to_string(screen.width) + " x " + std::to_string(screen.height));
        RoomGame game(screen);
        game.click_room(place::doormat);
        game.click_room(place::inventory_label);
        ui::Window& inventory = game.window("frmInventory");
        ASSERT_TRUE(inventory.visible());
        const platform::PixelRect outer = inventory.outer_rect(), client = inventory.client_rect();
        // The width is checked here because 634 is the row length used to index the copied pixels
        // further down.
        EXPECT_EQ(client.width, 634);
        EXPECT_EQ(client.height, 57);
        // With room enough, the client area, not the outer frame, starts at the stored place 83,
        // 481.
        if (screen.width == 800) {
            EXPECT_EQ(outer.x + client.x, 83);
            EXPECT_EQ(outer.y + client.y, 481);
        } else {
            // Moved just far enough to lie wholly on the screen.
            EXPECT_EQ(outer.x, std::min(83 - client.x, screen.width - outer.width));
            // At 480 rows the stored place does not fit: 481 + 57 = 538. Across, 83 + 634 = 717
            // passes 640 as well, so the window ends flush with both edges.
            EXPECT_EQ(outer.y, screen.height - outer.height);
            EXPECT_EQ(game.window("frmDemo1").outer_rect(), (platform::PixelRect{0, 0, 640, 480}));
        }
        EXPECT_GE(outer.x, 0);
        EXPECT_LE(outer.x + outer.width, screen.width);

        const ui::Control& mat = inventory.control("picDoormat");
        EXPECT_EQ(mat.rect(), (platform::PixelRect{8, 10, 70, 38}));
        const Pixels shown = client_pixels(inventory);
        // First, middle and last pixel of the 70 x 38 picture; matching all three rules out a
        // shift or a scaling. The mat's origin 8, 10 is added, so the first one is read at 10 *
        // 634 + 8 = 6348.
        for (platform::PixelPoint p : {platform::PixelPoint{0, 0}, {35, 19}, {69, 37}})
            EXPECT_EQ(hex(shown[std::size_t(10 + p.y) * 634 + 8 + p.x]),
                      hex(rgb_of(mat.picture()->pixel(p.x, p.y))))
                << "inventory doormat pixel " << p.x << ", " << p.y;
        // The point 100, 5 lies above the mat's top row 10 and to the right of its last column 77.
        EXPECT_EQ(hex(shown[std::size_t(5) * 634 + 100]), "#C0C0C0") << "grey around the mat";
    }
}

} // namespace
} // namespace dl::game
