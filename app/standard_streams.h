// SPDX-License-Identifier: MIT
// The standard streams as the game's messages need them.
#pragma once

namespace dl::app {

// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null, so that
// no later file (the X connection, a font) takes its number and receives the
// game's messages; and lets a write to a pipe nobody reads fail instead of
// ending the game.
void make_standard_streams_safe();

} // namespace dl::app
