#include "ui/application.h"

#include <algorithm>

namespace dl::ui {

// What the player does to a window: presses, moves and releases of the
// pointer, keys, and the window system's close requests.

void Application::handle_close_request(Window& window) {
    if (!takes_input(window))
        return;
    if (Handler close = window.description().on_close_request)
        close(*this);
}

namespace {
platform::PixelPoint to_client(const Window& window, platform::PixelPoint outer) {
    platform::PixelRect client = window.client_rect();
    return {outer.x - client.x, outer.y - client.y};
}

// How much of a title bar's length stays on the desktop, at the least.
constexpr int title_bar_grip = 40;

// A window moved by its title bar keeps the whole height of the bar and a
// good stretch of its length on the desktop, so that it can always be taken
// again.
platform::PixelPoint keeping_title_bar_reachable(platform::PixelPoint corner, const Window& window,
                                                 platform::PixelRect desktop) {
    int width = window.outer_rect().width;
    int grip = std::min(width, title_bar_grip * window.toolkit().pixel_scale());
    return {std::clamp(corner.x, desktop.x + grip - width, desktop.x + desktop.width - grip),
            std::clamp(corner.y, desktop.y, desktop.y + desktop.height - window.insets().top)};
}
} // namespace

void Application::handle_mouse_down(Window& window, platform::PixelPoint point) {
    window.set_tool_tip(std::nullopt);
    tip_.cancel();
    if (!window.client_rect().contains(point)) {
        FrameInsets frame = window.insets();
        bool on_title_bar = point.y >= frame.left && point.y < frame.top && frame.title_bar > 0;
        bool on_close_box = on_title_bar && window.close_box().contains(point);
        press_.begin(window.handle(), nullptr, on_close_box);
        if (on_title_bar && !on_close_box) {
            // The game moves its windows itself, so that they move the same
            // under any window manager and under none. Where the window was
            // taken is all the drag keeps: the point within it.
            drag_.begin(window.handle(), point);
            tip_.enter(window.handle());
        }
        return;
    }
    Control* receiver = window.receiver_at(to_client(window, point));
    press_.begin(window.handle(), receiver, false);
    if (receiver && receiver->traits().pressable) {
        window.set_focus(receiver);
        window.set_pressed(receiver);
    }
}

void Application::handle_mouse_up(Window& window, platform::PixelPoint point) {
    if (drag_.active()) // where the button comes up is where the move ends
        drag_to_pointer();
    bool was_pressed = press_.end_in(window.handle());
    drag_.end();
    window.set_pressed(nullptr);
    if (!was_pressed)
        return;
    if (press_.on_close_box()) {
        if (window.close_box().contains(point))
            handle_close_request(window);
        return;
    }
    if (!window.client_rect().contains(point))
        return;
    const Control* receiver = window.receiver_at(to_client(window, point));
    // Click comes when the button is pressed and released over one receiver;
    // it goes to that receiver alone, handled or not.
    if (receiver && receiver == press_.receiver())
        if (Handler click = receiver->description().on_click)
            click(*this);
}

void Application::drag_to_pointer() {
    // Each step starts afresh from where the pointer is now, never from
    // where the window was: nothing adds up, however fast the pointer goes
    // and however late the window system carries out the moves.
    Window* dragged = window_for(drag_.window());
    if (!dragged)
        return;
    platform::PixelPoint pointer = platform_.pointer_on_screen();
    platform::PixelPoint corner{pointer.x - drag_.grab().x, pointer.y - drag_.grab().y};
    dragged->move_to(keeping_title_bar_reachable(corner, *dragged, platform_.desktop_rect()));
}

void Application::handle_mouse_move(Window& window, platform::PixelPoint point) {
    if (drag_.active()) {
        drag_to_pointer();
        return;
    }
    if (tip_.window() != window.handle())
        if (Window* previous = window_for(tip_.window()))
            previous->set_tool_tip(std::nullopt);
    tip_.enter(window.handle());
    platform::PixelPoint client = to_client(window, point);
    const Control* receiver =
        window.client_rect().contains(point) ? window.receiver_at(client) : nullptr;
    if (press_.holds_button_in(window.handle()))
        window.set_pressed(receiver == press_.receiver() ? window.find_control(receiver->name())
                                                         : nullptr);
    if (tip_.rest_on(receiver, client, platform_.now_ms()))
        window.set_tool_tip(std::nullopt);
}

void Application::show_due_tool_tip() {
    if (!tip_.fall_due(platform_.now_ms()))
        return;
    Window* window = window_for(tip_.window());
    const Control* owner = tip_.resting_on();
    if (!window || !owner || !owner->visible() || !takes_input(*window))
        return;
    window->set_tool_tip(
        Window::ToolTip{std::string(owner->description().tool_tip), tip_.client(), owner});
}

void Application::handle_key(Window& window, const platform::PlatformEvent& event) {
    if (event.type == platform::PlatformEvent::Type::key_tab) {
        window.move_focus(!event.shift);
        return;
    }
    platform::WindowHandle handle = window.handle();
    if (window.description().key_preview)
        if (KeyHandler key_press = window.description().on_key_press) {
            key_press(*this, event.key_ascii);
            if (!window_for(handle))
                return; // the handler unloaded its window
        }
    Control* focused = window.focused();
    if (focused && focused->traits().pressable &&
        (event.key_ascii == '\r' || event.key_ascii == ' ')) {
        if (Handler click = focused->description().on_click)
            click(*this);
        return;
    }
    if (event.key_ascii == 27 && &window == open_message_box())
        dismiss_message_box();
}

} // namespace dl::ui
