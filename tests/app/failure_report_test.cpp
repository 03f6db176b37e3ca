// SPDX-License-Identifier: MIT
#include "app/failure_report.h"
#include "game/screen_fit.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace dl::app {
namespace {

// Checks the one line that what_failed makes of an exception, from the window system's errors to a
// thrown int. Each case is a callable that reported runs; whatever it throws is caught and passed
// on as an exception_ptr, taken inside the catch block because current_exception is null outside
// it. A callable that returns normally gives "nothing failed", which matches no expected line. Two
// cases get their error from a game run in a Harness, with a script that names a missing window or
// control.
std::string reported(const std::function<void()>& failing) {
    try {
        failing();
    } catch (...) {
        return what_failed(std::current_exception());
    }
    return "nothing failed";
}

// A window whose Load names what the game does not have.
void show_a_window_nobody_made(ui::Script& app) {
    app.show("frmNowhere");
}
void reach_a_missing_control(ui::Script& app) {
    app.form("frmLost")["lblNowhere"].set_visible(false);
}
// The description lists no controls, so finding the window works and looking up the label is what
// fails.
const ui::WindowDescription frmLost{
    .name = "frmLost", .client_width = 1500, .client_height = 1500, .visible = false};
const std::array<const ui::WindowDescription*, 1> lost_list{&frmLost};

TEST(FailureReport, SaysWhatFailedInOneLine) {
    struct Case {
        const char* what;
        std::function<void()> failing;
        std::string line;
    };
    const Case cases[] = {
        {"the window system",
         [] { throw platform::PlatformError("cannot draw a window: the display went away"); },
         "cannot draw a window: the display went away"},
        {"the screen fit", [] { throw game::BadScreenSize("bad screen size: out of range"); },
         "bad screen size: out of range"},
        {"a picture", [] { throw formats::DecodeError("roomfade.jpg: truncated"); },
         "a picture is damaged: roomfade.jpg: truncated"},
        {"a handler naming no window",
         [] {
             // Built inside the callable, so the game is torn down as the exception leaves it,
             // before the line is compared.
             testing::Harness game(lost_list);
             game.app->run(show_a_window_nobody_made);
         },
         "the game went wrong: the game has no window named frmNowhere"},
        {"a handler naming no control",
         [] {
             testing::Harness game(lost_list);
             game.app->run(reach_a_missing_control);
         },
         "the game went wrong: frmLost has no control named lblNowhere"},
        {"memory", [] { throw std::bad_alloc(); }, "out of memory"},
        {"something not an exception", [] { throw 42; }, "failed for an unknown reason"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reported(c.failing), c.line) << c.what;
}

} // namespace
} // namespace dl::app
