// SPDX-License-Identifier: MIT
#include "platform/no_music.h"

#include <algorithm>
#include <iostream>

namespace dl::platform {

// Prints the reason on stderr, turning each line break character into a space so that it stays one
// line.
void say_no_music(std::string reason) {
    std::replace_if(
        reason.begin(), reason.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    std::cerr << "driftlantern: no menu music: " + reason + "\n" << std::flush;
}

} // namespace dl::platform
