#pragma once

#include "ui/description.h"

namespace dl::scene {

// The small tool window that holds what the player has picked up.
extern const ui::WindowDescription frmInventory;

} // namespace dl::scene
