// SPDX-License-Identifier: MIT
#include "game/screen_fit.h"
#include "tests/game/room_game.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <array>
#include <cfenv>
#include <string>
#include <utility>
#include <vector>

namespace dl::game {
namespace {

void fit_and_centre(ui::Script& app) {
    FitToScreen(app, app.form("frmFull"));
    CenterOnScreen(app, app.form("frmFull"));
}

// Stored elsewhere on purpose: the steps must not depend on where it was.
const ui::WindowDescription frmFull{.name = "frmFull",
                                    .client_left = 1215,
                                    .client_top = 960,
                                    .client_width = 9600,
                                    .client_height = 7200,
                                    .visible = false,
                                    .on_load = fit_and_centre};
// At 15 twips per pixel the form is 640 x 480 pixels with its stored corner at 81, 64. No case in
// the first table expects that corner, so centring that did not happen would show.
const std::array<const ui::WindowDescription*, 1> full_list{&frmFull};

TEST(ScreenFit, FitsAndCentresADesignSizedWindow) {
    struct Case {
        const char* screen;
        platform::PixelSize pixels;
        int twips_per_pixel;
        ui::WindowState window_state;
        float width, height, top, left; // twips
    };
    constexpr auto normal = ui::WindowState::Normal, maximized = ui::WindowState::Maximized;
    // The window is maximised where both dimensions match the screen's, not where just one does.
    // Each corner is half of the screen less the window, in twips: at 12 twips per pixel, (480 *
    // 12 - 7200) / 2 = -720, which is -60 * 12. A negative corner lets a window larger than the
    // screen overhang it equally on both sides. The last two cases show that the division drops
    // its fraction toward zero.
    const Case cases[] = {
        {"640 x 480", {640, 480}, 15, maximized, 9600, 7200, 0, 0},
        {"800 x 600", {800, 600}, 15, normal, 9600, 7200, 60 * 15, 80 * 15},
        {"1024 x 768", {1024, 768}, 15, normal, 9600, 7200, 144 * 15, 192 * 15},
        {"640 x 400: the width matches, the height does not",
         {640, 400},
         15,
         normal,
         9600,
         7200,
         -40 * 15,
         0},
        {"640 x 480 at 12 twips per pixel", {640, 480}, 12, normal, 9600, 7200, -60 * 12, -80 * 12},
        {"15 twips taller than the window: 15 / 2 is 7", {640, 481}, 15, normal, 9600, 7200, 7, 0},
        {"15 twips shorter: -15 / 2 is -7, not -8", {640, 479}, 15, normal, 9600, 7200, -7, 0},
    };
    for (const Case& c : cases) {
        testing::Harness game(full_list, c.pixels, c.twips_per_pixel);
        game.act([&] { game.app->load("frmFull"); });
        ui::Window& window = game.window("frmFull");
        EXPECT_EQ(window.window_state(), c.window_state) << c.screen;
        EXPECT_EQ(window.width(), c.width) << c.screen;
        EXPECT_EQ(window.height(), c.height) << c.screen;
        EXPECT_EQ(window.top(), c.top) << c.screen;
        EXPECT_EQ(window.left(), c.left) << c.screen;
    }
}

TEST(ScreenFit, CentringLeavesTheProgramsRoundingModeAsItFoundIt) {
    const int before = std::fegetround();
    std::fesetround(FE_UPWARD);
    testing::Harness game(full_list, {640, 479});
    game.act([&] { game.app->load("frmFull"); });
    const int during = std::fegetround();
    // The rounding mode outlives this test, so it is put back for whatever runs next. It is read
    // into `during` first, or the check below would see the restored mode.
    std::fesetround(before);
    EXPECT_EQ(during, FE_UPWARD);
    EXPECT_EQ(game.window("frmFull").top(), -7) << "-15 / 2 is still -7";
}

TEST(ScreenFit, FitsAndCentresOnThePrimaryDisplayWhereverItLiesOnTheDesktop) {
    struct Case {
        platform::PixelRect screen;
        platform::PixelRect expected;
    };
    // The centred offset is added to the display's own corner: in the second case (1024 - 640) / 2
    // = 192 from -800 gives -608, and (768 - 480) / 2 = 144 from -200 gives -56.
    const Case cases[] = {
        {{1024, 0, 800, 600}, {1104, 60, 640, 480}},      // right of another display
        {{-800, -200, 1024, 768}, {-608, -56, 640, 480}}, // left of and above it
        {{300, 200, 640, 480}, {300, 200, 640, 480}},     // maximised on it
    };
    for (const Case& c : cases) {
        testing::Harness game(full_list, {c.screen.width, c.screen.height});
        // The corner has to be set before the show, which loads the form and so runs the steps.
        game.platform.screen = c.screen;
        game.act([&] { game.app->show("frmFull"); });
        ui::Window& window = game.window("frmFull");
        EXPECT_EQ(window.outer_rect(), c.expected) << c.screen.x << ", " << c.screen.y;
        EXPECT_EQ(game.platform.windows().at(window.handle()).rect, c.expected);
        // `Left` and `Top` count from the screen's own corner.
        EXPECT_EQ(window.left(), float((c.expected.x - c.screen.x) * 15));
        EXPECT_EQ(window.top(), float((c.expected.y - c.screen.y) * 15));
    }
}

// 1600 x 1200 pixels at 7.5 twips are 12000 x 9000 twips, just as 800 x 600 are at 15, so both
// forms get the same corner of 1200, 900 twips. In pixels that is 80, 60 on the one and 160, 120
// on the other.
TEST(ScreenFit, AtTwiceTheSizeATwiceAsLargeScreenFitsAsTheDesignScreenDid) {
    // At 7.5 twips per pixel the steps see the screen in twips as it is.
    for (platform::PixelSize design : {platform::PixelSize{640, 480}, {800, 600}, {1024, 768}}) {
        const platform::PixelSize doubled{design.width * 2, design.height * 2};
        testing::Harness at_one(full_list, design);
        testing::Harness at_two(full_list, doubled, 7.5f);
        for (testing::Harness* game : {&at_one, &at_two})
            game->act([&] { game->app->load("frmFull"); });
        const ui::Window& one = at_one.window("frmFull");
        const ui::Window& two = at_two.window("frmFull");
        const std::string screen =
            std::to_string(doubled.width) + " x " + std::to_string(doubled.height);
        EXPECT_EQ(two.window_state(), one.window_state()) << screen;
        EXPECT_EQ(two.width(), one.width()) << screen;
        EXPECT_EQ(two.height(), one.height()) << screen;
        EXPECT_EQ(two.top(), one.top()) << screen;
        EXPECT_EQ(two.left(), one.left()) << screen;
        const platform::PixelRect small = one.outer_rect();
        EXPECT_EQ(two.outer_rect(), (platform::PixelRect{small.x * 2, small.y * 2, small.width * 2,
                                                         small.height * 2}))
            << screen;
    }
}

TEST(ScreenFit, MaximisedWindowCoversTheWholeScreen) {
    testing::Harness game(full_list, {640, 480});
    game.act([&] { game.app->load("frmFull"); });
    EXPECT_EQ(game.window("frmFull").outer_rect(), (platform::PixelRect{0, 0, 640, 480}));
}

TEST(ScreenFit, AWindowLeftOffAShrunkenScreenMovesJustOntoIt) {
    // The menu centred on a large screen, which then shrinks under it (as
    // xrandr --fb does): it moves just far enough to lie on the new one; on
    // a screen that still holds it, it stays.
    struct Case {
        platform::PixelSize now;
        platform::PixelRect expected;
    };
    // On 800 x 600 the furthest corner that still fits is 800 - 640 = 160 and 600 - 480 = 120;
    // centring again would give 80, 60 instead. On 1600 x 1200 the window's right and bottom
    // edges, 1376 and 1032, still fit, so it stays.
    const Case cases[] = {
        {{800, 600}, {160, 120, 640, 480}},
        {{1600, 1200}, {736, 552, 640, 480}},
        {{640, 480}, {0, 0, 640, 480}},
    };
    for (const Case& c : cases) {
        testing::Harness game(full_list, {2112, 1584});
        game.act([&] { game.app->show("frmFull"); });
        ui::Window& window = game.window("frmFull");
        ASSERT_EQ(window.outer_rect(), (platform::PixelRect{736, 552, 640, 480}));
        // The new size is in place before the event is pushed, because the event itself carries
        // none.
        game.platform.screen = {0, 0, c.now.width, c.now.height};
        game.platform.push({.type = platform::PlatformEvent::Type::screen_changed});
        // A zero advance handles the queued event without letting time pass.
        game.advance(0);
        SCOPED_TRACE(std::to_string(c.now.width) + " x " + std::to_string(c.now.height));
        EXPECT_EQ(window.outer_rect(), c.expected);
        EXPECT_EQ(game.platform.windows().at(window.handle()).rect, c.expected);
    }
}

// --- The screen changing under the game at 2x ------------------------------

// What a window shows on the screen: where, and its pixels as presented.
struct OnScreen {
    platform::PixelRect rect;
    platform::PixelSize size;
    std::vector<std::uint32_t> pixels;
};

OnScreen on_screen(testing::Harness& game, const ui::Window& window) {
    const auto& native = game.platform.windows().at(window.handle());
    return {native.rect, native.shown_size, native.shown};
}

OnScreen on_screen(testing::Harness& game, std::string_view window) {
    return on_screen(game, game.window(window));
}

bool lies_within(platform::PixelRect inner, platform::PixelRect outer) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// Each control's rectangle, and the size of the picture it draws, as text
// that prints well when two records differ.
std::vector<std::string> control_layout(const ui::Window& window) {
    std::vector<std::string> layout;
    for (auto& control : window.controls()) {
        const platform::PixelRect r = control->rect();
        std::string line = std::string(control->name()) + " " + std::to_string(r.x) + "," +
                           std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
                           std::to_string(r.height);
        if (const ui::Surface* drawn = control->drawn_picture())
            line += " picture " + std::to_string(drawn->width()) + "x" +
                    std::to_string(drawn->height());
        layout.push_back(line);
    }
    return layout;
}

std::vector<std::string> timer_deadlines(testing::Harness& game, std::string_view window) {
    std::vector<std::string> deadlines;
    for (auto& control : game.window(window).controls())
        if (auto due = control->timer_deadline())
            deadlines.push_back(std::string(control->name()) + " at " + std::to_string(*due));
    return deadlines;
}

// Mid-walk, the mat taken and the inventory open: the same play at any scale.
void play_to_the_open_inventory(RoomGame& game) {
    game.click_room(place::door_upper);
    game.advance(450);
    game.click_room(place::doormat);
    game.click_room(place::inventory_label);
}

constexpr std::array<const char*, 2> room_windows{"frmDemo1", "frmInventory"};

TEST(ScreenFit, AScreenShrunkBelowTheScaleBringsEveryWindowDownToTheScaleThatFits) {
    // 2x on 1920 x 1080; then the screen is 1440 x 900 (xrandr), where only
    // 1x fits. Every window is drawn again as a game started at 1x draws it,
    // the game's state untouched, and play goes on there.
    RoomGame shrunk({1920, 1080}, 2);
    RoomGame started_at_one({1440, 900}, 1);
    for (RoomGame* game : {&shrunk, &started_at_one})
        play_to_the_open_inventory(*game);
    const auto state = shrunk.state();
    const auto deadlines = timer_deadlines(shrunk, "frmDemo1");
    ASSERT_FALSE(deadlines.empty()) << "the walk is under way";

    shrunk.platform.change_screen({1440, 900}, 15);
    shrunk.advance(0);

    const platform::PixelRect screen{0, 0, 1440, 900};
    for (const char* window : room_windows) {
        SCOPED_TRACE(window);
        EXPECT_EQ(control_layout(shrunk.window(window)),
                  control_layout(started_at_one.window(window)));
        const OnScreen now = on_screen(shrunk, window), at_one = on_screen(started_at_one, window);
        EXPECT_TRUE(lies_within(now.rect, screen));
        EXPECT_EQ(now.size, at_one.size);
        EXPECT_TRUE(now.pixels == at_one.pixels) << "not the picture a game at 1x shows";
        EXPECT_EQ(shrunk.platform.windows().at(shrunk.window(window).handle()).cursor_scale, 1);
    }
    // Its place kept in twips: centred at 2x at (320, 60), it is at (160, 30).
    EXPECT_EQ(on_screen(shrunk, "frmDemo1").rect, (platform::PixelRect{160, 30, 640, 480}));
    EXPECT_EQ(shrunk.state(), state);
    EXPECT_EQ(timer_deadlines(shrunk, "frmDemo1"), deadlines);

    shrunk.click("frmInventory", place::inventory_doormat.x, place::inventory_doormat.y);
    EXPECT_TRUE(shrunk.control("frmDemo1", "lblKey").visible()) << "the mat in the inventory";
    shrunk.advance(2000);
    EXPECT_TRUE(shrunk.app->ended());
    EXPECT_EQ(shrunk.message_boxes.size(), 1u);
}

TEST(ScreenFit, AScreenShrunkUnderTheMenuAt2xLeadsToARoomDrawnAt1x) {
    // While the menu waits the room's pictures are made ahead at the scale
    // of the moment; the menu and then the room show as at 1x all along.
    testing::Harness shrunk({1920, 1080}, 7.5f);
    testing::Harness started_at_one({1440, 900});
    for (testing::Harness* game : {&shrunk, &started_at_one}) {
        game->platform.program_dir = DL_BUILD_DIR;
        game->start();
        game->key("frmSplash", ' ');
    }
    shrunk.platform.change_screen({1440, 900}, 15);
    shrunk.advance(0);
    EXPECT_TRUE(on_screen(shrunk, "frmMainMenu").pixels ==
                on_screen(started_at_one, "frmMainMenu").pixels);
    for (testing::Harness* game : {&shrunk, &started_at_one})
        game->click("frmMainMenu", place::menu_new_game.x, place::menu_new_game.y);
    ASSERT_TRUE(shrunk.shown("frmDemo1"));
    EXPECT_TRUE(on_screen(shrunk, "frmDemo1").pixels ==
                on_screen(started_at_one, "frmDemo1").pixels);
    for (const char* window : room_windows)
        EXPECT_EQ(control_layout(shrunk.window(window)),
                  control_layout(started_at_one.window(window)));
}

TEST(ScreenFit, AScreenGrownBackBringsTheScaleBackUpWhereItWas) {
    // The game follows the screen both ways, as it chose its scale at
    // start-up: back on 1920 x 1080 it is at 2x again, each window where
    // and as it was.
    RoomGame game({1920, 1080}, 2);
    play_to_the_open_inventory(game);
    std::vector<OnScreen> before;
    std::vector<std::vector<std::string>> layout_before;
    for (const char* window : room_windows) {
        before.push_back(on_screen(game, window));
        layout_before.push_back(control_layout(game.window(window)));
    }
    game.platform.change_screen({1440, 900}, 15);
    game.advance(0);
    game.platform.change_screen({1920, 1080}, 7.5f);
    game.advance(0);
    for (std::size_t i = 0; i < room_windows.size(); ++i) {
        SCOPED_TRACE(room_windows[i]);
        const OnScreen now = on_screen(game, room_windows[i]);
        EXPECT_EQ(now.rect, before[i].rect);
        EXPECT_EQ(control_layout(game.window(room_windows[i])), layout_before[i]);
        EXPECT_TRUE(now.pixels == before[i].pixels) << "not the picture it showed before";
        EXPECT_EQ(game.platform.windows().at(game.window(room_windows[i]).handle()).cursor_scale,
                  2);
    }
}

TEST(ScreenFit, AMessageBoxOpenWhileTheScreenShrinksComesDownWithTheWindowsBeneathIt) {
    // The closing message up at 2x when the screen shrinks: the box, laid
    // out in pixels at 2x when it opened, shows as a box opened at 1x does.
    RoomGame shrunk({1920, 1080}, 2);
    RoomGame started_at_one({1440, 900}, 1);
    struct Seen {
        std::vector<std::string> layout;
        OnScreen box;
    };
    std::vector<Seen> seen;
    for (RoomGame* game : {&shrunk, &started_at_one}) {
        bool screen_to_shrink = game == &shrunk;
        game->answer = [&, game](ui::Window& box) {
            if (std::exchange(screen_to_shrink, false)) {
                game->platform.change_screen({1440, 900}, 15);
                return;
            }
            seen.push_back({control_layout(box), on_screen(*game, box)});
            game->platform.push({.type = platform::PlatformEvent::Type::key_ascii,
                                 .window = box.handle(),
                                 .key_ascii = '\r'});
        };
        game->find_key();
        game->advance(2000);
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].layout, seen[1].layout);
    EXPECT_EQ(seen[0].box.size, seen[1].box.size);
    EXPECT_TRUE(seen[0].box.pixels == seen[1].box.pixels) << "not the box a game at 1x shows";
    EXPECT_TRUE(shrunk.app->ended());
}

} // namespace
} // namespace dl::game
