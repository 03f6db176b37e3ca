// SPDX-License-Identifier: MIT
#include "ui/window.h"

#include <algorithm>
#include <utility>

namespace dl::ui {

Control::Control(Window& window, const ControlDescription& description, Control* container)
    : window_(window), description_(description), container_(container),
      visible_(description.visible), enabled_(description.enabled), caption_(description.caption) {
    lay_out();
    if (traits().holds_object && description.create_object)
        object_ = description.create_object();
    if (traits().counts_down)
        enabled_ = false; // a timer starts switched off, whatever it stores
}

void Control::lay_out() {
    float tpp = window_.toolkit().twips_per_pixel();
    platform::PixelPoint origin =
        container_ ? platform::PixelPoint{container_->rect_.x, container_->rect_.y}
                   : platform::PixelPoint{};
    auto pixels = [tpp](int twips) { return control_pixels(twips, tpp); };
    rect_ = {origin.x + pixels(description_.left), origin.y + pixels(description_.top),
             pixels(description_.width), pixels(description_.height)};
    const ControlKindTraits& can = traits();
    if (can.picture != PictureSizing::NoPicture) {
        Pictures::OfControl pictures = window_.toolkit().pictures().of_control({}, description_);
        picture_ = std::move(pictures.picture);
        drawn_picture_ = std::move(pictures.drawn);
        if (drawn_picture_ && drawn_at_natural_size(description_)) {
            rect_.width = drawn_picture_->width();
            rect_.height = drawn_picture_->height();
        }
    }
    if (can.fits_caption && description_.auto_size)
        fit_to_caption();
}

bool drawn_at_natural_size(const ControlDescription& control) {
    return traits_of(control.kind).picture == PictureSizing::NaturalWhenAutoSized
               ? control.auto_size
               : !control.stretch;
}

void Control::do_default_verb() {
    if (object_)
        object_->do_default_verb(window_.toolkit().object_host());
}

platform::PixelRect Control::clip() const {
    if (container_)
        return intersect(container_->rect_, container_->clip());
    const platform::PixelRect client = window_.client_rect();
    return {0, 0, client.width, client.height};
}

void Control::set_visible(bool visible) {
    if (visible_ == visible)
        return;
    visible_ = visible;
    window_.control_visibility_changed(*this);
}

void Control::set_enabled(bool enabled) {
    if (traits().counts_down && enabled && !enabled_) {
        // Switching on a timer that is off starts a countdown; switching on
        // one that is running leaves its countdown alone.
        Toolkit& toolkit = window_.toolkit();
        deadline_ = toolkit.now() + std::uint64_t(description_.interval_ms);
        sequence_ = toolkit.next_timer_sequence({});
    }
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // A control that draws nothing (a timer) changes no pixel by it, nor
    // takes the focus.
    if (traits().draw)
        window_.control_enabled_changed(*this);
}

void Control::restart_countdown(std::uint64_t now) {
    auto interval = std::uint64_t(std::max(1, description_.interval_ms));
    // Countdowns missed while the program was busy give one tick, not many.
    deadline_ += interval;
    if (deadline_ <= now)
        deadline_ = now + interval;
    sequence_ = window_.toolkit().next_timer_sequence({});
}

void Control::set_caption(std::string caption) {
    window_.invalidate(*this); // where the caption was, before it takes its new size
    caption_ = std::move(caption);
    if (traits().fits_caption && description_.auto_size)
        fit_to_caption();
    window_.invalidate(*this);
}

void Control::fit_to_caption() {
    Font& font = window_.toolkit().fonts().font(description_.font);
    rect_.width = text_width(font, caption_);
    rect_.height = line_height(font);
}

} // namespace dl::ui
