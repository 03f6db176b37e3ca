// SPDX-License-Identifier: MIT
// A frame: an etched panel that holds controls of its own; a click inside
// it goes on to them.
#include "ui/look.h"
#include "ui/window.h"

namespace dl::ui {

namespace {

void draw_frame_control(Window& window, Surface& target, Control& c) {
    const int n = window.toolkit().pixel_scale();
    platform::PixelRect r = c.rect();
    platform::PixelRect clip = c.clip();
    fill(target, r, resolve_colour(c.description().back_color), clip);
    outline(target, {r.x, r.y, r.width - n, r.height - n}, look::dark_grey, clip, n);
    outline(target, {r.x + n, r.y + n, r.width - n, r.height - n}, look::white, clip, n);
    window.draw_controls(target, &c);
}

} // namespace

extern const ControlKindTraits frame_kind{
    .clickable = true,
    .holds_controls = true,
    .takes_tool_tip = true,
    .draw = draw_frame_control,
};

} // namespace dl::ui
