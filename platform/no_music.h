// SPDX-License-Identifier: MIT
// The one line the game says when its menu music cannot be had.
#pragma once

#include <string>

namespace dl::platform {

// Writes "driftlantern: no menu music: <reason>" on stderr, on one line.
void say_no_music(std::string reason);

} // namespace dl::platform
