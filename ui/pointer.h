// SPDX-License-Identifier: MIT
// The pointer's three small state machines: a press of the left button, the
// move of a window by its title bar, and the wait for a tool tip under a
// resting pointer. Each knows only its own state; the application feeds
// them the pointer's events and acts on what they say.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <optional>

namespace dl::ui {

class Control;

// Where a press began: the receiver (a control, or null for the window) that
// gets the Click if the button comes up over it again, or the close box.
class Press {
  public:
    void begin(platform::WindowHandle window, const Control* receiver, bool on_close_box);
    // The button came up over `window`: whether the press began there.
    bool end_in(platform::WindowHandle window);
    // A press held on a command button of `window`, which shows pushed in.
    bool holds_button_in(platform::WindowHandle window) const;
    const Control* receiver() const { return receiver_; }
    bool on_close_box() const { return on_close_box_; }
    // The window is going away.
    void forget(platform::WindowHandle window);

  private:
    platform::WindowHandle window_ = 0;
    const Control* receiver_ = nullptr;
    bool on_close_box_ = false;
    bool held_ = false;
};

// A window being moved by its title bar, and where within the window the
// pointer took it: all the move keeps.
class Drag {
  public:
    void begin(platform::WindowHandle window, platform::PixelPoint grab) {
        window_ = window;
        grab_ = grab;
        active_ = true;
    }
    void end() { active_ = false; }
    bool active() const { return active_; }
    platform::WindowHandle window() const { return window_; }
    platform::PixelPoint grab() const { return grab_; }
    void forget(platform::WindowHandle window) {
        if (window_ == window)
            active_ = false;
    }

  private:
    platform::WindowHandle window_ = 0;
    platform::PixelPoint grab_{};
    bool active_ = false;
};

// The delay before a tip shows under a resting pointer.
inline constexpr std::uint64_t tool_tip_delay_ms = 600;

// Which window the pointer is over, what it rests on there and since when:
// a tip falls due once it has rested on a control with a tip long enough.
class ToolTipWait {
  public:
    platform::WindowHandle window() const { return window_; }
    const Control* resting_on() const { return resting_on_; }
    platform::PixelPoint client() const { return client_; }

    // The pointer is over `window` now; over another one, it rests nowhere yet.
    void enter(platform::WindowHandle window);
    // The pointer is at `client` over `receiver` at `now`: whether it came to
    // rest on something else, which starts the wait afresh.
    bool rest_on(const Control* receiver, platform::PixelPoint client, std::uint64_t now);
    // A press or a leave: no tip falls due until the pointer rests anew.
    void cancel() { pending_ = false; }
    void leave(platform::WindowHandle window);
    // When the tip falls due, if one is awaited.
    std::optional<std::uint64_t> due() const;
    // Whether the tip is due at `now`; it falls due once only.
    bool fall_due(std::uint64_t now);

  private:
    platform::WindowHandle window_ = 0;
    platform::PixelPoint client_{};
    const Control* resting_on_ = nullptr;
    std::uint64_t rest_since_ = 0;
    bool pending_ = false;
};

} // namespace dl::ui
