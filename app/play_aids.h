// SPDX-License-Identifier: MIT
// What the player asked for beyond the game as it stands, made ready before
// its first window.
#pragma once

#include "app/command_line.h"
#include "platform/platform.h"
#include "ui/toolkit.h"

#include <iosfwd>

namespace dl::app {

// Speech opens for --speak, and for --keyboard where the desktop has a
// speech service. Where --speak finds none, one line on `err` says why, and
// the game plays on unspoken.
ui::PlayAids play_aids_asked(const PlayOptions& options, platform::Platform& platform,
                             std::ostream& err);

} // namespace dl::app
