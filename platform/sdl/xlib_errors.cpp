#include "platform/sdl/xlib_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace dl::platform {

namespace {

XErrorHandler xlib_default_handler = nullptr;

// The requests whose errors are being watched for: those on `display` from
// `first_serial` on.
struct Watch {
    Display* display;
    unsigned long first_serial;
    bool refused = false;
};
Watch* watching = nullptr;

// A window destroyed while a request about it was on its way: SDL's
// wake-up message sent on its second connection to a window just closed, a
// picture put to it, or focus given to a window the window manager has not
// yet mapped or has just unmapped. The game's only drawables are its windows.
bool about_a_vanished_window(const XErrorEvent& error) {
    switch (error.error_code) {
    case BadWindow:
    case BadDrawable:
        return true;
    case BadMatch:
        return error.request_code == X_SetInputFocus;
    default:
        return false;
    }
}

// Called by Xlib, from C.
int handle_protocol_error(Display* display, XErrorEvent* error) noexcept {
    if (watching && display == watching->display && error->serial >= watching->first_serial) {
        watching->refused = true;
        return 0;
    }
    if (about_a_vanished_window(*error))
        return 0;
    return xlib_default_handler ? xlib_default_handler(display, error) : 0;
}

} // namespace

void tolerate_errors_about_vanished_windows() {
    const XErrorHandler previous = XSetErrorHandler(handle_protocol_error);
    if (previous != handle_protocol_error)
        xlib_default_handler = previous;
}

bool refused_by_server(Display* display, const std::function<void()>& requests) {
    XSync(display, False); // errors of earlier requests are handled as ever
    Watch watch{display, NextRequest(display)};
    watching = &watch;
    requests();
    XSync(display, False);
    watching = nullptr;
    return watch.refused;
}

} // namespace dl::platform
