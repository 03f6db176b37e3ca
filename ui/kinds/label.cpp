// SPDX-License-Identifier: MIT
// A label: its caption, wrapped to its width, over its colour or over what
// lies behind it.
#include "ui/window.h"

namespace dl::ui {

namespace {

void draw_label(Window&, Surface& target, Control& c) {
    const ControlDescription& d = c.description();
    platform::PixelRect r = c.rect();
    platform::PixelRect clip = c.clip();
    if (d.back_style == BackStyle::Opaque)
        fill(target, r, resolve_colour(d.back_color), clip);
    Font& font = c.window().toolkit().fonts().font(d.font);
    int y = r.y;
    for (const TextCoverage& line : c.rendered_caption(font, r.width)) {
        int x = d.alignment == Alignment::Center ? r.x + (r.width - line.width) / 2 : r.x;
        draw_text(target, line, {x, y}, resolve_colour(d.fore_color), intersect(r, clip));
        y += line_height(font);
    }
}

} // namespace

extern const ControlKindTraits label_kind{
    .clickable = true,
    .takes_tool_tip = true,
    .speaks_caption_on_appearing = true,
    .fits_caption = true,
    .draw = draw_label,
};

} // namespace dl::ui
