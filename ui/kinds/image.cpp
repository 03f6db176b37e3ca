// SPDX-License-Identifier: MIT
// An image: its picture at its own size, or stretched over its rectangle.
#include "ui/window.h"

namespace dl::ui {

namespace {

void draw_image(Window&, Surface& target, Control& c) {
    if (const Surface* picture = c.drawn_picture())
        draw_picture(target, *picture, c.rect(), c.clip());
}

} // namespace

extern const ControlKindTraits image_kind{
    .clickable = true,
    .takes_tool_tip = true,
    .picture = PictureSizing::NaturalUnlessStretched,
    .draw = draw_image,
};

} // namespace dl::ui
