// X protocol errors that the game lives through.
#pragma once

#include <functional>

typedef struct _XDisplay Display;

namespace dl::platform {

// From here to the end of the process, an X protocol error about a window
// that is already gone is ignored on every connection, and every other error
// ends the program with Xlib's own report as before. Called before SDL opens
// its connections, so that SDL keeps this handler beneath its own: SDL's
// safety net passes errors on to the handler it found, its brief switches
// around single requests put it back, and its shutdown restores it before the
// last requests are synchronised.
void tolerate_errors_about_vanished_windows();

// Sends what `requests` asks of the server and waits for its answer: true
// when the server refused any of them, an error that then ends nothing.
// Needs the handler above.
bool refused_by_server(Display* display, const std::function<void()>& requests);

} // namespace dl::platform
