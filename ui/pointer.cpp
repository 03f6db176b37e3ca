// SPDX-License-Identifier: MIT
#include "ui/pointer.h"

#include "ui/window.h"

namespace dl::ui {

void Press::begin(platform::WindowHandle window, const Control* receiver, bool on_close_box) {
    window_ = window;
    receiver_ = receiver;
    on_close_box_ = on_close_box;
    held_ = true;
}

bool Press::end_in(platform::WindowHandle window) {
    bool began_there = held_ && window_ == window;
    // The hold ends whichever window the button came up over, while the receiver and the close-box
    // flag stay readable for the caller.
    held_ = false;
    return began_there;
}

bool Press::holds_button_in(platform::WindowHandle window) const {
    return held_ && window_ == window && receiver_ && receiver_->traits().pressable;
}

void Press::forget(platform::WindowHandle window) {
    if (window_ != window)
        return;
    // The receiver is a bare pointer to a control of that window, so it must not outlive it.
    receiver_ = nullptr;
    held_ = false;
}

void ToolTipWait::enter(platform::WindowHandle window) {
    if (window_ == window)
        return;
    window_ = window;
    resting_on_ = nullptr;
}

bool ToolTipWait::rest_on(const Control* receiver, platform::PixelPoint client, std::uint64_t now) {
    // Kept up to date even when the receiver is the same: movement within one control changes the
    // position but does not restart the wait.
    client_ = client;
    if (receiver == resting_on_)
        return false;
    resting_on_ = receiver;
    rest_since_ = now;
    pending_ =
        receiver && receiver->traits().takes_tool_tip && !receiver->description().tool_tip.empty();
    return true;
}

void ToolTipWait::leave(platform::WindowHandle window) {
    if (window_ != window)
        return;
    resting_on_ = nullptr;
    pending_ = false;
}

std::optional<std::uint64_t> ToolTipWait::due() const {
    return pending_ ? std::optional(rest_since_ + tool_tip_delay_ms) : std::nullopt;
}

bool ToolTipWait::fall_due(std::uint64_t now) {
    // A rest begun at 1000 falls due at 1600, not at 1599; clearing the flag then keeps it from
    // falling due again.
    if (!pending_ || now < rest_since_ + tool_tip_delay_ms)
        return false;
    pending_ = false;
    return true;
}

} // namespace dl::ui
