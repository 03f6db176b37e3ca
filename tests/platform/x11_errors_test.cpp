// SPDX-License-Identifier: MIT
// X protocol errors on a real X server: those about a window already gone
// pass, every other ends the game in one line of its own; a connection the
// server closes (the server gone, or the game's window killed) says so.
#include "platform/x11/process_start.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace dl::platform {
namespace {

// A client of its own beside the platform under test, closed when the scope ends. screen stands
// before c because members are initialised in that order: the other way round, its 0 would
// overwrite what xcb_connect stored there.
struct Connection {
    int screen = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen);
    ~Connection() { xcb_disconnect(c); }
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }
    xcb_window_t new_window(std::uint16_t width = 10) const {
        const xcb_window_t window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root(), 0, 0, width, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        return window;
    }
    // The error the server answered the request with, or null.
    xcb_generic_error_t* error_of(xcb_void_cookie_t cookie) const {
        // Only for requests sent by a _checked call. It waits for the server to have handled the
        // request if need be, and the caller frees the error.
        return xcb_request_check(c, cookie);
    }
};

TEST(X11Errors, ErrorsAboutVanishedWindowsPassAndOthersSayWhatWasRefused) {
    Connection x;
    ASSERT_FALSE(xcb_connection_has_error(x.c));
    // The server handles one connection's requests in order, so by the time the map request below
    // arrives this id names no window.
    const xcb_window_t gone = x.new_window();
    xcb_destroy_window(x.c, gone);
    // Never mapped, so the server refuses it the focus although the window exists.
    const xcb_window_t unmapped = x.new_window();
    // Building the array sends all three requests; each cookie then leads the loop to the error of
    // its own request.
    struct Case {
        const char* what;
        xcb_void_cookie_t request;
        bool vanished;
    } const cases[] = {
        {"a window mapped after it went", xcb_map_window_checked(x.c, gone), true},
        {"focus given to a window not viewable",
         xcb_set_input_focus_checked(x.c, XCB_INPUT_FOCUS_NONE, unmapped, XCB_CURRENT_TIME), true},
        {"a window no pixels wide", [&] {
             const xcb_window_t window = xcb_generate_id(x.c);
             return xcb_create_window_checked(x.c, XCB_COPY_FROM_PARENT, window, x.root(), 0, 0, 0,
                                              10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                                              XCB_COPY_FROM_PARENT, 0, nullptr);
         }(), false},
    };
    for (const Case& c : cases) {
        xcb_generic_error_t* error = x.error_of(c.request);
        ASSERT_NE(error, nullptr) << c.what;
        EXPECT_EQ(x11::about_a_vanished_window(*error), c.vanished) << c.what;
        if (!c.vanished) {
            // Window creation is request 1 of the core protocol, which has no minor codes, hence
            // 1.0.
            EXPECT_EQ(x11::error_line(*error),
                      "the X server refused a request of the game's: BadValue (request 1.0)");
        }
        std::free(error);
    }
}

TEST(X11Errors, AKilledConnectionEndsTheWaitWithTheDisplayGone) {
    X11Platform platform(settle_process_while_alone(), {.sound = false, .scale = {}});
    NativeWindowRequest request;
    request.title = "killed";
    request.outer = {0, 0, 40, 30};
    const WindowHandle window = platform.create_window(request);
    platform.set_window_visible(window, true);
    Connection killer;
    // Naming a window kills the client that made it, here the platform's connection, not the
    // killer's.
    xcb_kill_client(killer.c, window);
    // The reply comes only after the server has handled the kill sent before it, so the waiting
    // starts with the connection already cut.
    std::free(xcb_get_input_focus_reply(killer.c, xcb_get_input_focus(killer.c), nullptr));
    try {
        // Only an exception leaves this loop; each wait is bounded, so the loss may show in a
        // later one.
        while (true)
            platform.wait_event(platform.now_ms() + 100);
    } catch (const PlatformError& gone) {
        EXPECT_EQ(std::string(gone.what()),
                  "the X display " + std::string(std::getenv("DISPLAY")) + " went away");
        return;
    }
}

} // namespace
} // namespace dl::platform
