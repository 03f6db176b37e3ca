// SPDX-License-Identifier: MIT
// What a control of one kind can do, and how it is drawn: one row for each
// kind, in a file of its own under ui/kinds/, gathered by ui/control_kinds.cpp.
// A new kind is a name in `ControlKind`, one new file with its row and its
// drawing, and one line of the gathering table; the build refuses a table
// that misses a kind.
#pragma once

#include "ui/description.h"

namespace dl::ui {

class Control;
class Surface;
class Window;

// How a kind of control takes its size from its picture, if it shows one.
enum class PictureSizing { NoPicture, NaturalUnlessStretched, NaturalWhenAutoSized };

struct ControlKindTraits {
    // The hit test.
    bool clickable = false;      // a press or click can land on it
    bool holds_controls = false; // a click inside it goes on to the controls it holds
    // The input.
    bool focusable = false;
    bool pressable = false; // held down it is drawn pushed in; Enter and Space click it focused
    bool takes_tool_tip = false;
    // Its caption is said when it appears in a window already shown (the
    // character's speech).
    bool speaks_caption_on_appearing = false;
    // What it holds and how it is sized.
    bool counts_down = false;  // a timer: starts switched off and ticks while enabled
    bool fits_caption = false; // with `auto_size` it takes its caption's size
    bool holds_object = false; // an embedded object made by `create_object`
    PictureSizing picture = PictureSizing::NoPicture;
    // The drawing, into a view of the window's client area; none: unseen.
    void (*draw)(Window& window, Surface& target, Control& control) = nullptr;
};
const ControlKindTraits& traits_of(ControlKind kind);

} // namespace dl::ui
