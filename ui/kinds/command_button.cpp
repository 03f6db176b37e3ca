// SPDX-License-Identifier: MIT
// A command button: raised, pushed in while held, with a dark rim and a
// dotted mark when it has the focus.
#include "ui/look.h"
#include "ui/window.h"

namespace dl::ui {

namespace {

void draw_command_button(Window& window, Surface& target, Control& c) {
    const int n = window.toolkit().pixel_scale();
    platform::PixelRect r = c.rect();
    platform::PixelRect clip = c.clip();
    bool focused = window.focused() == &c, pushed = window.pressed() == &c;
    fill(target, r, look::light_grey, clip);
    platform::PixelRect face = r;
    if (focused) { // the focused button wears a dark rim
        outline(target, r, look::black, clip, n);
        face = {r.x + n, r.y + n, r.width - 2 * n, r.height - 2 * n};
    }
    if (pushed)
        outline(target, face, look::dark_grey, clip, n);
    else
        look::bevel(target, face, true, clip, n);
    Font& font = window.toolkit().fonts().default_font();
    const TextCoverage& caption = c.rendered_caption(font).front();
    int shift = pushed ? n : 0;
    platform::PixelPoint at{r.x + (r.width - caption.width) / 2 + shift,
                            r.y + (r.height - line_height(font)) / 2 + shift};
    draw_text(target, caption, at, look::black, intersect(r, clip));
    if (focused)
        look::dotted_outline(target, {r.x + 4 * n, r.y + 4 * n, r.width - 8 * n, r.height - 8 * n},
                             clip, n);
}

} // namespace

extern const ControlKindTraits command_button_kind{
    .clickable = true,
    .focusable = true,
    .pressable = true,
    .takes_tool_tip = true,
    .draw = draw_command_button,
};

} // namespace dl::ui
