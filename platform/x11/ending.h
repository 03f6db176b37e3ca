// SPDX-License-Identifier: MIT
// Ending on time: SIGTERM and SIGINT ask the game to end as its Exit does, and
// once the game is ending, whatever it is still waiting on (a music worker, a
// soundfont that loads, an X server that does not answer) is abandoned when a
// short grace runs out. Nothing is lost: the game keeps no data.
#pragma once

namespace dl::platform {

// From here on SIGTERM and SIGINT end the game. Call it first thing, before
// any thread starts: every later thread leaves the two signals to the one
// that waits for them.
void take_charge_of_ending();

// A descriptor that becomes readable once a signal has asked the game to
// end, for the event loop to wait on beside the display; -1 where none could
// be had (the loop then sees the flag below at its next event or deadline).
int end_signal_descriptor();

// Whether a signal has asked the game to end.
bool end_signalled();

// The game ends with `status`: what is left to close may take until the
// grace runs out, and the process then goes whatever it was doing.
void end_within_grace(int status);

} // namespace dl::platform
