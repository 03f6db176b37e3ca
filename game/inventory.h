// SPDX-License-Identifier: MIT
#pragma once

#include "ui/script.h"

namespace dl::game {

// The small tool window that holds what the player has picked up.
extern const ui::WindowDescription frmInventory;

// Its controls that the other windows' handlers name.
namespace inventory {
extern const ui::ControlRef picDoormat;
} // namespace inventory

} // namespace dl::game
