// What the game takes from the X server's stream of events beside SDL:
// pointer motions coalesced where Xlib queues them, so that a flood of them
// costs what its last one costs before SDL does any work for each, and the
// screen's new size when the server changes it.
#pragma once

#include "platform/platform.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <optional>

namespace dl::platform::x11 {

// Once per display, with one of the game's windows to find it by. From then
// on a motion that lands in the queue right behind another motion over the
// same window, with the same buttons held, takes that motion's place; and a
// change of the screen's size comes as SDL_SYSWMEVENT (no other X event
// does).
void tap_event_stream(SDL_Window* window);

// The screen's size now, when the message tells of a change to it.
std::optional<PixelSize> resized_screen(const SDL_SysWMmsg& message);

} // namespace dl::platform::x11
