#pragma once

#include "ui/description.h"

namespace dl::game {

// The small tool window that holds what the player has picked up.
extern const ui::WindowDescription frmInventory;

} // namespace dl::game
