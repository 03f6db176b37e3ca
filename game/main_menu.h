// SPDX-License-Identifier: MIT
#pragma once

#include "ui/description.h"

namespace dl::game {

// The start-up menu: a 640 x 480 picture, a title line and five buttons.
extern const ui::WindowDescription frmMainMenu;

} // namespace dl::game
