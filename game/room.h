// SPDX-License-Identifier: MIT
#pragma once

#include "ui/script.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace dl::game {

// The one playable room: the mansion's front door at night.
extern const ui::WindowDescription frmDemo1;

// The room's controls that the other windows' handlers name.
namespace room {
extern const ui::ControlRef lblKey, timKey, lblDoorOpener, timOpenDoor, timFinish;
} // namespace room

// The walk to the door is a chain of one-shot timers, row 1 first, each of
// whose ticks shows the next frame of the character and hides the last.
inline constexpr std::array<std::string_view, 12> walk_timers{
    "timWalk",  "timWalk2", "timWalk3", "timWalk4",  "timWalk5",  "timWalk6",
    "timWalk7", "timWalk8", "timWalk9", "timWalk10", "timWalk11", "timWalkUp"};
// The character's frames in the order the walk shows them: standing, the nine
// steps picWalk1 to picWalk9 (at their own index), and at the door.
inline constexpr std::array<std::string_view, 11> walk_frames{
    "picStandStill", "picWalk1", "picWalk2", "picWalk3", "picWalk4", "picWalk5",
    "picWalk6",      "picWalk7", "picWalk8", "picWalk9", "picWalkUp"};
inline constexpr std::size_t standing_frame = 0, frame_at_the_door = 10;

} // namespace dl::game
