// SPDX-License-Identifier: MIT
// A shape: a filled and outlined rectangle that takes no clicks.
#include "ui/window.h"

namespace dl::ui {

namespace {

void draw_shape(Window& window, Surface& target, Control& c) {
    const ControlDescription& d = c.description();
    if (d.back_style == BackStyle::Opaque)
        fill(target, c.rect(), resolve_colour(d.back_color), c.clip());
    outline(target, c.rect(), resolve_colour(d.border_color), c.clip(),
            window.toolkit().pixel_scale());
}

} // namespace

extern const ControlKindTraits shape_kind{
    .draw = draw_shape,
};

} // namespace dl::ui
