#include "platform/sdl/x11_event_stream.h"

#include <X11/Xlib.h>
#include <X11/Xlibint.h>

namespace dl::platform::x11 {

namespace {

using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);
WireToEvent queue_as_xlib_does = nullptr;

bool same_motion_stream(const XMotionEvent& queued, const XMotionEvent& arrived) {
    return queued.window == arrived.window && queued.state == arrived.state &&
           queued.same_screen == arrived.same_screen;
}

// Called by Xlib, from C and with the display locked, for each motion read
// from the server; returning False keeps the new event out of the queue.
// Nothing has seen the queue's tail yet, so replacing it loses only a place
// the pointer has already left.
Bool queue_or_replace_motion(Display* display, XEvent* event, xEvent* wire) noexcept {
    XEvent arrived;
    if (!queue_as_xlib_does(display, &arrived, wire))
        return False;
    _XQEvent* last = display->tail;
    if (last && last->event.type == MotionNotify &&
        same_motion_stream(last->event.xmotion, arrived.xmotion)) {
        last->event = arrived;
        return False;
    }
    *event = arrived;
    return True;
}

// The first of the RandR extension's event numbers: the screen's change of
// size, then a change of an output or of a CRTC.
int randr_first_event = -1;

bool tells_of_the_screen(const SDL_SysWMmsg& message) {
    if (message.subsystem != SDL_SYSWM_X11 || randr_first_event < 0)
        return false;
    const int type = message.msg.x11.event.type;
    return type == randr_first_event || type == randr_first_event + 1;
}

// SDL's filter of the events it queues: of the X events passed through, only
// those of the screen's changes are kept.
int keep_screen_changes_only(void*, SDL_Event* event) noexcept {
    return event->type != SDL_SYSWMEVENT || tells_of_the_screen(*event->syswm.msg);
}

} // namespace

void tap_event_stream(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (queue_as_xlib_does || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return;
    Display* display = info.info.x11.display;
    XLockDisplay(display);
    queue_as_xlib_does = XESetWireToEvent(display, MotionNotify, queue_or_replace_motion);
    XUnlockDisplay(display);
    // SDL hears of the screen's changes (it asks RandR for them) but keeps
    // the size it read at start-up.
    int opcode = 0, first_error = 0;
    if (!XQueryExtension(display, "RANDR", &opcode, &randr_first_event, &first_error))
        return;
    SDL_SetEventFilter(keep_screen_changes_only, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

std::optional<PixelSize> resized_screen(const SDL_SysWMmsg& message) {
    if (!tells_of_the_screen(message))
        return std::nullopt;
    // The root window is as large as the screen.
    Display* display = message.msg.x11.event.xany.display;
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &width, &height, &border,
                      &depth))
        return std::nullopt;
    return PixelSize{int(width), int(height)};
}

} // namespace dl::platform::x11
