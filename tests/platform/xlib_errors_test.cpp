// X protocol errors on a real X server: those about a window already gone
// pass, on any connection and whatever SDL did to the handlers meanwhile;
// every other still ends the program with Xlib's report, unless the game
// asked for the server's answer to those very requests.
#include "platform/sdl/xlib_errors.h"

// Before Xlib's header, whose macros (None, Bool) would clash with its names.
#include <gtest/gtest.h>

#include <SDL.h>
#include <X11/Xlib.h>

#include <functional>

namespace dl::platform {
namespace {

struct Connection {
    Display* display = XOpenDisplay(nullptr);
    ~Connection() {
        if (display)
            XCloseDisplay(display);
    }
    Window new_window(int width = 10) const {
        return XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, width, 10, 0, 0, 0);
    }
};

// The requests that raced a window's end in the game: a wake-up message sent
// on a second connection, and focus for a window that is not viewable.
void race_a_vanished_window() {
    Connection game, wake_up;
    ASSERT_TRUE(game.display && wake_up.display);
    const Window gone = game.new_window();
    XDestroyWindow(game.display, gone);
    XSync(game.display, False);
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = gone;
    message.xclient.format = 8;
    XSendEvent(wake_up.display, gone, False, NoEventMask, &message);
    XSync(wake_up.display, False);
    XSetInputFocus(game.display, game.new_window(), RevertToNone, CurrentTime);
    XSync(game.display, False);
}

class XlibErrors : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { tolerate_errors_about_vanished_windows(); }
};

TEST_F(XlibErrors, ErrorsAboutVanishedWindowsPassBeforeDuringAndAfterSdl) {
    race_a_vanished_window();
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("shown", 0, 0, 20, 20, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    race_a_vanished_window();
    SDL_DestroyWindow(window);
    SDL_Quit();
    race_a_vanished_window();
}

TEST_F(XlibErrors, OtherErrorsStillEndTheProgramWithXlibsReport) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Connection game;
            game.new_window(0); // no window is 0 pixels wide
            XSync(game.display, False);
        },
        ::testing::ExitedWithCode(1), "BadValue");
}

TEST_F(XlibErrors, ARefusalAskedAboutIsToldAndEndsNothingWhileLaterErrorsEndTheProgram) {
    Connection game;
    ASSERT_TRUE(game.display);
    EXPECT_TRUE(refused_by_server(game.display, [&] { game.new_window(0); }));
    EXPECT_FALSE(refused_by_server(game.display, [&] { game.new_window(); }));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Connection later;
            EXPECT_TRUE(refused_by_server(later.display, [&] { later.new_window(0); }));
            later.new_window(0);
            XSync(later.display, False);
        },
        ::testing::ExitedWithCode(1), "BadValue");
}

} // namespace
} // namespace dl::platform
