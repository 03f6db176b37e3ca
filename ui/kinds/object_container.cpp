// SPDX-License-Identifier: MIT
// An object container: it draws nothing itself, its object shows in a window
// of its own.
#include "ui/window.h"

namespace dl::ui {

extern const ControlKindTraits object_container_kind{
    .clickable = true,
    .focusable = true,
    .takes_tool_tip = true,
    .holds_object = true,
};

} // namespace dl::ui
