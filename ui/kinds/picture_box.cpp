// SPDX-License-Identifier: MIT
// A picture box: its colour, and its picture at the top-left corner.
#include "ui/window.h"

namespace dl::ui {

namespace {

void draw_picture_box(Window&, Surface& target, Control& c) {
    platform::PixelRect r = c.rect();
    fill(target, r, resolve_colour(c.description().back_color), c.clip());
    if (const Surface* picture = c.drawn_picture())
        draw_picture(target, *picture, {r.x, r.y, picture->width(), picture->height()},
                     intersect(r, c.clip()));
}

} // namespace

extern const ControlKindTraits picture_box_kind{
    .clickable = true,
    .focusable = true,
    .takes_tool_tip = true,
    .picture = PictureSizing::NaturalWhenAutoSized,
    .draw = draw_picture_box,
};

} // namespace dl::ui
