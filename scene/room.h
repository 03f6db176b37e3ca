#pragma once

#include "ui/description.h"

namespace dl::scene {

// The one playable room: the mansion's front door at night.
extern const ui::WindowDescription frmDemo1;

} // namespace dl::scene
