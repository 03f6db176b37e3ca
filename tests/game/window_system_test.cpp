// SPDX-License-Identifier: MIT
// What the window system tells the game and how the game takes it: windows
// moved by their title bars and by the window manager, the order of clicks
// and ticks.
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dl::game {
namespace {

using testing::Harness;
using Type = platform::PlatformEvent::Type;

platform::PixelPoint corner(const platform::PixelRect& rect) {
    return {rect.x, rect.y};
}
// Sums desktop points, so a corner plus the offset of a grab gives the pointer's place: a window
// at 300, 150 taken at 200, 8 has the pointer at 500, 158.
platform::PixelPoint operator+(platform::PixelPoint a, platform::PixelPoint b) {
    return {a.x + b.x, a.y + b.y};
}

// The room with the inventory shown, on a screen that may lie anywhere on
// the desktop.
struct Room : Harness {
    // The screen must be placed before start(), so that the windows open on it. The clicks are
    // relative to their windows, so the same numbers serve for every origin.
    explicit Room(platform::PixelPoint screen_origin = {}) {
        platform.screen.x = screen_origin.x;
        platform.screen.y = screen_origin.y;
        platform.program_dir = DL_BUILD_DIR; // where the build put mainmenu.mid
        start();
        key("frmSplash", ' ');
        click("frmMainMenu", 136 + 56, 432 + 16); // Begin a New Game
        click("frmDemo1", 590, 460);              // Inventory
    }
    ui::Window& inventory() { return window("frmInventory"); }
    platform::WindowHandle inventory_handle() { return inventory().handle(); }
    // Where the window system has the inventory.
    platform::PixelPoint inventory_on_screen() {
        // This is the platform's record, while outer_rect() is the game's own. The two can differ
        // while a window manager lags, so the tests check them separately.
        return corner(platform.windows().at(inventory_handle()).rect);
    }
    // Only queues the event: the game acts on it at the next process_pending(). The position is on
    // the desktop, so it need not change when the window moves under the pointer.
    void pointer(Type type, platform::PixelPoint on_screen) {
        platform.push_pointer({.type = type, .window = inventory_handle()}, on_screen);
    }
};

// On the inventory's small title bar, well away from its ends.
constexpr platform::PixelPoint title_bar_grab{200, 8};

// Each of the 50 steps moves the pointer by -2, -4, so the window must end 100 pixels left of and
// 200 above its start, whether the steps are handled singly or together and whether or not the
// window manager keeps up.
TEST(TitleBarDrag, KeepsTheWindowAtTheOffsetItWasTakenAtHoweverTheMotionComes) {
    struct Case {
        const char* how;
        bool window_manager_lags;
        bool motion_in_one_burst; // every motion queued before the game looks
    };
    const Case cases[] = {
        {"step by step", false, false},
        {"in one burst", false, true},
        {"step by step, the window manager behind", true, false},
        {"in one burst, the window manager behind", true, true},
    };
    for (const Case& c : cases) {
        Room room;
        room.platform.window_manager_lags = c.window_manager_lags;
        platform::PixelPoint start = room.inventory_on_screen();
        platform::PixelPoint pointer = start + title_bar_grab;
        room.pointer(Type::mouse_down, pointer);
        for (int step = 1; step <= 50; ++step) {
            pointer = pointer + platform::PixelPoint{-2, -4};
            room.pointer(Type::mouse_move, pointer);
            // Skips both the handling and the check, so all 50 motions and the release wait in the
            // queue for the first process_pending() after the loop.
            if (c.motion_in_one_burst)
                continue;
            room.app->process_pending();
            // Measured from the start and not from the last step, so an error that builds up
            // shows: after step 3 the corner is at start + (-6, -12). The game's own rectangle is
            // asked because the platform's may still be behind here.
            EXPECT_EQ(corner(room.inventory().outer_rect()),
                      (start + platform::PixelPoint{-2 * step, -4 * step}))
                << c.how << ", step " << step;
        }
        room.pointer(Type::mouse_up, pointer);
        room.app->process_pending();
        room.app->process_pending(); // the window manager catches up
        platform::PixelPoint end = start + platform::PixelPoint{-100, -200};
        EXPECT_EQ(corner(room.inventory().outer_rect()), end) << c.how;
        EXPECT_EQ(room.inventory_on_screen(), end) << c.how;
        // left() and top() count 15 units to a pixel, from the screen's corner. The screen lies at
        // 0, 0 here, so desktop pixels convert directly: 100 pixels are 1500 units.
        EXPECT_EQ(room.inventory().left(), float(end.x * 15)) << c.how;
        EXPECT_EQ(room.inventory().top(), float(end.y * 15)) << c.how;
    }
}

TEST(TitleBarDrag, KeepsTheTitleBarOnTheDesktopAndFollowsAgainOnTheWayBack) {
    Room room({1024, 0}); // the screen: 800 x 600 at 1024, 0
    platform::PixelPoint start = room.inventory_on_screen();
    platform::PixelRect outer = room.inventory().outer_rect();
    // The top inset reaches down to the title bar's lower edge, so a window whose corner is this
    // far above the screen's bottom still shows its whole title bar.
    int title_bar_bottom = room.inventory().insets().top;
    struct Case {
        platform::PixelPoint pointer;
        platform::PixelPoint expected_corner;
    };
    // Far to the left, the window's last 40 columns stay on the screen; far to the right, its
    // corner stops at 1024 + 800 - 40 = 1784, which leaves its first 40. The third case comes back
    // within the limits.
    const Case cases[] = {
        {{-5000, -5000}, {1024 + 40 - outer.width, 0}},
        {{9000, 9000}, {1024 + 800 - 40, 600 - title_bar_bottom}},
        {start + title_bar_grab + platform::PixelPoint{10, -20},
         start + platform::PixelPoint{10, -20}},
    };
    // One press serves all the cases, which therefore depend on their order: the last shows that
    // the offset of the grab outlives the two stops at the edges, as the window is again exactly
    // 10, -20 from its start.
    room.pointer(Type::mouse_down, start + title_bar_grab);
    for (const Case& c : cases) {
        room.pointer(Type::mouse_move, c.pointer);
        room.app->process_pending();
        EXPECT_EQ(corner(room.inventory().outer_rect()), c.expected_corner)
            << "pointer at " << c.pointer.x << ", " << c.pointer.y;
    }
    room.pointer(Type::mouse_up, cases[2].pointer);
    room.app->process_pending();
    EXPECT_EQ(room.inventory_on_screen(), cases[2].expected_corner);
}

TEST(WindowManagerMoves, KeepLeftAndTopTrueAndTheNextDragStartsFromThere) {
    // With the screen's top at 100, desktop and screen positions differ in y, so a mix-up of the
    // two would show.
    Room room({0, 100});
    room.platform.move_by_window_manager(room.inventory_handle(), {300, 150}); // Alt+drag
    room.app->process_pending();
    EXPECT_EQ(room.inventory().left(), 300.0f * 15);
    // 150 on the desktop less the screen's 100 is 50 pixels, or 750 units, while outer_rect()
    // below stays in desktop pixels.
    EXPECT_EQ(room.inventory().top(), 50.0f * 15); // from the screen's top edge
    EXPECT_EQ(corner(room.inventory().outer_rect()), (platform::PixelPoint{300, 150}));

    // The grab is reckoned from the new corner. A drag that began from the old one would not end
    // at 300 + 20, 150 + 30.
    platform::PixelPoint pointer = platform::PixelPoint{300, 150} + title_bar_grab;
    room.pointer(Type::mouse_down, pointer);
    room.pointer(Type::mouse_move, pointer + platform::PixelPoint{20, 30});
    room.pointer(Type::mouse_up, pointer + platform::PixelPoint{20, 30});
    room.app->process_pending();
    EXPECT_EQ(room.inventory_on_screen(), (platform::PixelPoint{320, 180}));
    EXPECT_EQ(room.inventory().left(), 320.0f * 15);
}

TEST(TitleBarDrag, GoesToAWindowManagerThatTakesItAndTheGameMovesItWhereNoneDoes) {
    Room room;
    room.platform.window_manager_takes_drags = true;
    platform::PixelPoint start = room.inventory_on_screen();
    room.pointer(Type::mouse_down, start + title_bar_grab);
    // The press must be handled by itself, so that the drag is handed over before the window
    // manager moves the window.
    room.app->process_pending();
    EXPECT_EQ(room.platform.drags_handed_over,
              (std::vector<platform::WindowHandle>{room.inventory_handle()}));
    // The window manager carries the window and keeps the button's release;
    // the pointer then goes on without a button.
    const platform::PixelPoint dropped{300, 200};
    room.platform.move_by_window_manager(room.inventory_handle(), dropped);
    // No release was sent, so a game that still held the drag would follow this motion to 350,
    // 260. The window must stay where it was dropped.
    room.pointer(Type::mouse_move, dropped + title_bar_grab + platform::PixelPoint{50, 60});
    room.app->process_pending();
    EXPECT_EQ(room.inventory_on_screen(), dropped);
    EXPECT_EQ(corner(room.inventory().outer_rect()), dropped);
    EXPECT_EQ(room.inventory().left(), float(dropped.x * 15));

    // Where no window manager takes it, the game moves the window itself,
    // from where it lies and by where it was taken.
    room.platform.window_manager_takes_drags = false;
    room.pointer(Type::mouse_down, dropped + title_bar_grab);
    room.pointer(Type::mouse_move, dropped + title_bar_grab + platform::PixelPoint{-20, 30});
    room.pointer(Type::mouse_up, dropped + title_bar_grab + platform::PixelPoint{-20, 30});
    room.app->process_pending();
    // The platform notes this second press too, though it now declines the drag: the game offers
    // each one first and moves the window itself only when refused.
    EXPECT_EQ(room.platform.drags_handed_over.size(), 2u);
    EXPECT_EQ(room.inventory_on_screen(), (dropped + platform::PixelPoint{-20, 30}));
}

TEST(MessageBoxDrag, MovesTheBoxByItsTitleBarAndNotByItsCloseBox) {
    Harness game;
    game.platform.program_dir = DL_BUILD_DIR;
    game.start();
    game.key("frmSplash", ' ');
    std::vector<platform::PixelPoint> places; // of the box, each time the player looks
    // Set before the click that opens the box, since the whole exchange runs inside that click.
    // The number of places noted so far picks the next action: drag the title bar, drag from the
    // close box, then press Enter.
    game.answer = [&](ui::Window& box) {
        platform::PixelPoint at = corner(box.outer_rect());
        places.push_back(at);
        // Queues press, motion and release together; their effect is seen at the next call, as the
        // next entry in places.
        auto drag = [&](platform::PixelPoint grab) {
            game.platform.push_pointer({.type = Type::mouse_down, .window = box.handle()},
                                       at + grab);
            game.platform.push_pointer({.type = Type::mouse_move, .window = box.handle()},
                                       at + grab + platform::PixelPoint{-30, 40});
            game.platform.push_pointer({.type = Type::mouse_up, .window = box.handle()},
                                       at + grab + platform::PixelPoint{-30, 40});
        };
        if (places.size() == 1)
            drag({40, 10}); // the title bar
        else if (places.size() == 2)
            drag({box.outer_rect().width - 10, 10}); // the close box: a press, no move
        else
            game.platform.push(
                {.type = Type::key_ascii, .window = box.handle(), .key_ascii = '\r'});
    };
    game.click("frmMainMenu", 8 + 56, 432 + 16); // Introduction
    // Three looks mean that the press on the close box, released away from it, left the box open
    // for Enter to answer. The check also guards the indexing below.
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(places[1], (places[0] + platform::PixelPoint{-30, 40}));
    EXPECT_EQ(places[2], places[1]);
}

// A window with a one-shot timer and a label, both writing down when they run.
struct Clock {
    // The notes refer back to this object and the list points into it, so a Clock must stay where
    // it was made: a copy's notes would still write to the first one. Members are initialised in
    // the order they stand, so the notes must come before the controls, and these before the
    // window and the list.
    std::vector<std::string> happened;

    struct Note {
        Clock& clock;
        const char* what;
        bool once = false; // the timer switches itself off
        void operator()(ui::Script& app) const {
            clock.happened.emplace_back(what);
            // Left on, the 100 ms timer could tick again before 300 and add a second entry.
            if (once)
                app.form("frmClock")["timOnce"].set_enabled(false);
        }
    };
    Note click{*this, "click"};
    Note tick{*this, "tick", true};

    const ui::ControlDescription controls[2] = {
        {.name = "lblButton",
         .kind = ui::ControlKind::Label,
         .width = 1500,
         .height = 1500,
         .on_click = click},
        {.name = "timOnce", .kind = ui::ControlKind::Timer, .interval_ms = 100, .on_timer = tick},
    };
    const ui::WindowDescription window{.name = "frmClock",
                                       .client_width = 3000,
                                       .client_height = 3000,
                                       .visible = false,
                                       .controls = controls,
                                       .on_load = start_the_clock};
    const ui::WindowDescription* const list[1] = {&window};

    static void start_the_clock(ui::Script& app) {
        // The timer is switched on as the window loads, so its 100 ms count from there.
        app.form("frmClock")["timOnce"].set_enabled(true);
        app.form("frmClock").set_visible(true);
    }
};

TEST(EventOrder, ClicksAndTicksRunInTheOrderTheyHappenedThoughTheGameWasBusy) {
    struct Case {
        std::uint64_t click_at_ms; // the tick falls due at 100
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {120, {"tick", "click"}},
        {80, {"click", "tick"}},
    };
    for (const Case& c : cases) {
        // Declared before the harness and so destroyed after it, as the harness is given the
        // clock's descriptions.
        Clock clock;
        Harness game(clock.list);
        game.act([&] { game.app->load("frmClock"); });
        platform::WindowHandle clock_window = game.window("frmClock").handle();
        // The time is set before the click is pushed and moved on only afterwards, so at 300 both
        // the click and the tick are overdue. Taking all clicks first would fail the 120 case, and
        // all ticks first the 80 case.
        game.platform.set_now(c.click_at_ms);
        // 20, 20 is in pixels and falls on the label, whose 1500 units make 100 pixels.
        game.platform.push({.type = Type::mouse_down, .window = clock_window, .point = {20, 20}});
        game.platform.push({.type = Type::mouse_up, .window = clock_window, .point = {20, 20}});
        game.platform.set_now(300); // the game gets to its queue only now
        game.app->process_pending();
        EXPECT_EQ(clock.happened, c.expected) << "click at " << c.click_at_ms;
    }
}

} // namespace
} // namespace dl::game
