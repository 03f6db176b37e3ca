// SPDX-License-Identifier: MIT
#pragma once

#include "ui/description.h"

#include <string_view>

namespace dl::game {

// The black window with the logo and the version text, shown first.
extern const ui::WindowDescription frmSplash;

// The three lines of the version text, joined by lone line feeds.
inline constexpr std::string_view version_text =
    "Skerrymoor: Driftlantern\nRunning the Skerry3D Game Engine\nVersion 0.01\u00DF";

} // namespace dl::game
