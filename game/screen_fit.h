// SPDX-License-Identifier: MIT
// The two steps that make the menu and the room fit the screen they are
// shown on and sit in its middle, run by their Load handlers while hidden.
#pragma once

#include "ui/script.h"

#include <stdexcept>

namespace dl::game {

// Design size of the full-screen windows, in twips: 640 x 480 pixels.
inline constexpr float design_width = 9600.0f;
inline constexpr float design_height = 7200.0f;

// The screen and a window differ by more than the fit's whole numbers hold.
class BadScreenSize : public std::range_error {
  public:
    using std::range_error::range_error;
};

// Maximised on a screen of exactly the design size; otherwise the normal
// state at exactly the design size.
void FitToScreen(ui::Script& app, ui::FormView form);
// Places the window's outer rectangle in the middle of the screen.
void CenterOnScreen(ui::Script& app, ui::FormView form);

} // namespace dl::game
