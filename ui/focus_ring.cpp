// SPDX-License-Identifier: MIT
#include "ui/application.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace dl::ui {

// The keyboard's way round the windows: one ring of focus over the windows
// that share it (in keyboard play, the room and the inventory together, over
// every place that takes a click), every other window a ring of its own; and
// the hotspots shown on request.

std::vector<Window*> Application::focus_ring_of(Window& window) const {
    if (!window.description().shares_focus_ring)
        return {&window};
    std::vector<Window*> ring;
    for (Window* loaded : loaded_windows())
        if (loaded->description().shares_focus_ring && (loaded->visible() || loaded == &window))
            ring.push_back(loaded);
    return ring;
}

Control* Application::focused_in_ring(Window& window) const {
    for (Window* member : focus_ring_of(window))
        if (Control* focused = member->focused())
            return focused;
    return nullptr;
}

void Application::focus_taken(Window& window) {
    // One focus in a ring: the control that took it is the only one framed.
    if (!window.description().shares_focus_ring)
        return;
    for (Window* other : loaded_windows())
        if (other != &window && other->description().shares_focus_ring)
            other->set_focus(nullptr);
}

void Application::focus_lost(Window& window, Control& control) {
    move_focus(window, &control, true);
}

void Application::move_focus(Window& window, const Control* from, bool forward) {
    // Window by window, each in its focus order; `from` keeps its place
    // among them when it can no longer take the focus, so that the focus
    // goes on to the control after it, not back to the first.
    std::vector<Control*> order;
    for (Window* member : focus_ring_of(window)) {
        std::vector<Control*> own = member->focus_order(from);
        order.insert(order.end(), own.begin(), own.end());
    }
    const auto count = std::ptrdiff_t(order.size());
    const auto at = std::find(order.begin(), order.end(), from);
    Control* next = nullptr;
    if (at == order.end()) {
        if (count > 0)
            next = forward ? order.front() : order.back();
    } else {
        const std::ptrdiff_t index = at - order.begin();
        for (std::ptrdiff_t step = 1; step <= count && !next; ++step) {
            Control* candidate =
                order[std::size_t(((index + (forward ? step : -step)) % count + count) % count)];
            if (candidate != from || candidate->window().takes_focus(*candidate))
                next = candidate;
        }
    }
    if (next)
        next->window().set_focus(next);
}

void Application::show_hotspots(Window& window) {
    // Shown again, the two seconds start again.
    hotspots_until_ = platform_.now_ms() + hotspots_shown_ms;
    for (Window* member : focus_ring_of(window)) {
        member->set_hotspots_shown(true);
        for (Control* control : member->focus_order())
            if (member->hotspot(*control))
                toolkit_.say(name_for_player(*control));
    }
}

void Application::hide_hotspots_when_due(std::uint64_t now) {
    if (!hotspots_until_ || now < *hotspots_until_)
        return;
    hotspots_until_.reset();
    for (Window* window : loaded_windows())
        window->set_hotspots_shown(false);
}

} // namespace dl::ui
