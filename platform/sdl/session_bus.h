// A session bus that takes the connection and never answers would hold the
// first window back for as long as libdbus waits (minutes): SDL asks the bus
// for its name while it opens the display.
#pragma once

namespace dl::platform {

// Asks the session bus (if there is one on a local socket) to begin its
// greeting; one that says nothing within a second is left out, as where
// there is no bus at all. Call it before any thread starts.
void pass_over_a_silent_session_bus();

} // namespace dl::platform
