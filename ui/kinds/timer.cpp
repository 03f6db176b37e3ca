// SPDX-License-Identifier: MIT
// A timer: never seen, never clicked; switched on it counts down its
// interval and ticks, again and again, while it stays on.
#include "ui/window.h"

namespace dl::ui {

extern const ControlKindTraits timer_kind{
    .counts_down = true,
};

} // namespace dl::ui
