// SPDX-License-Identifier: MIT
#include "ui/application.h"

#include "ui/message_box.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dl::ui {

// The one event loop: events in the order they happened, each timer when
// its countdown runs out, the tip when it is due, and every changed window
// shown again before the next wait; and the player's input, which the loop
// hands on without leaving this file.

void Application::end() {
    throw ProgramEnded{};
}

void Application::finish_program() {
    ended_ = true;
    // Every window goes at once, without further events; objects they hold
    // (the menu's music) close with them.
    message_boxes_.clear();
    forms_.unload_all();
}

void Application::run_step(const std::function<void()>& step) {
    if (ended_)
        return;
    try {
        step();
    } catch (ProgramEnded&) {
        finish_program();
    }
    toolkit_.pictures().let_go_of_ahead({});
}

int Application::run(Handler start_up) {
    run_step([&] { start_up(*this); });
    run_step([&] {
        while (!ended_)
            wait_and_handle(true);
    });
    return 0;
}

void Application::process_pending() {
    run_step([&] {
        while (!ended_) {
            auto event = platform_.wait_event(platform_.now_ms());
            if (!event)
                break;
            fire_timers_due_before(*event);
            handle(*event);
            present_changed_windows();
        }
        if (!message_boxes_.empty())
            return;
        fire_due_timers(platform_.now_ms());
        hide_hotspots_when_due(platform_.now_ms());
        show_due_tool_tip();
        present_changed_windows();
    });
}

void Application::wait_and_handle(bool timers_tick) {
    std::optional<std::uint64_t> deadline = tip_.due();
    if (hotspots_until_ && (!deadline || *hotspots_until_ < *deadline))
        deadline = hotspots_until_;
    if (timers_tick)
        if (auto timer = next_deadline(); timer && (!deadline || *timer < *deadline))
            deadline = timer;
    if (auto event = platform_.wait_event(deadline)) {
        if (timers_tick)
            fire_timers_due_before(*event);
        handle(*event);
    }
    if (timers_tick)
        fire_due_timers(platform_.now_ms());
    hide_hotspots_when_due(platform_.now_ms());
    show_due_tool_tip();
    present_changed_windows();
    // The windows this turn loaded hold the pictures decoded for them.
    toolkit_.pictures().let_go_of_ahead({});
}

std::optional<std::uint64_t> Application::next_deadline() const {
    std::optional<std::uint64_t> next;
    if (message_boxes_.empty())
        for (Window* window : loaded_windows())
            for (auto& control : window->controls())
                if (auto due = control->timer_deadline(); due && (!next || *due < *next))
                    next = due;
    for (auto due : {tip_.due(), hotspots_until_})
        if (due && (!next || *due < *next))
            next = due;
    return next;
}

void Application::fire_timers_due_before(const platform::PlatformEvent& event) {
    // Events are handled in the order they happened: a tick that fell due
    // while a click waited in the queue comes first.
    fire_due_timers(std::min(event.time_ms, platform_.now_ms()));
}

void Application::fire_due_timers(std::uint64_t now) {
    while (!ended_ && message_boxes_.empty()) {
        Control* due = nullptr;
        for (Window* window : loaded_windows())
            for (auto& control : window->controls()) {
                auto deadline = control->timer_deadline();
                if (!deadline || *deadline > now)
                    continue;
                if (!due || *deadline < *due->timer_deadline() ||
                    (*deadline == *due->timer_deadline() &&
                     control->timer_sequence() < due->timer_sequence()))
                    due = control.get();
            }
        if (!due)
            return;
        Handler tick = due->description().on_timer;
        due->restart_countdown(now);
        acting_window_ = due->window().handle();
        if (tick)
            tick(*this);
    }
}

void Application::handle(const platform::PlatformEvent& event) {
    if (event.type == platform::PlatformEvent::Type::quit)
        end();
    if (event.type == platform::PlatformEvent::Type::screen_changed) {
        follow_screen();
        return;
    }
    Window* window = window_for(event.window);
    if (!window)
        return;
    acting_window_ = window->handle();
    using Type = platform::PlatformEvent::Type;
    switch (event.type) {
    case Type::quit:
        return;
    case Type::expose:
        // The window shows again what it showed, unless it changed since.
        if (window->visible())
            window->present_again();
        return;
    case Type::close_request:
        handle_close_request(*window);
        return;
    case Type::moved:
        window->window_system_moved_it(event.point);
        return;
    case Type::mouse_leave:
        window->set_tool_tip(std::nullopt);
        tip_.leave(window->handle());
        return;
    default:
        break;
    }
    if (!takes_input(*window)) {
        // The box is what the player is to answer: a click elsewhere brings
        // it back in front, and a key goes to it wherever the window system
        // delivered it (a window manager may give the keys to the owner, or
        // to whatever window lies under the pointer).
        Window& box = *open_message_box();
        if (event.type == Type::mouse_down)
            platform_.raise_window(box.handle());
        if (event.type == Type::key_ascii || event.type == Type::key_tab) {
            acting_window_ = box.handle();
            handle_key(box, event);
        }
        return;
    }
    switch (event.type) {
    case Type::mouse_down:
        if (event.left_button)
            handle_mouse_down(*window, event.point);
        return;
    case Type::mouse_up:
        if (event.left_button)
            handle_mouse_up(*window, event.point);
        return;
    case Type::mouse_move:
        handle_mouse_move(*window, event.point);
        return;
    case Type::key_ascii:
    case Type::key_tab:
        handle_key(*window, event);
        return;
    default:
        return;
    }
}

void Application::follow_screen() {
    // A tip awaited under a resting pointer waits at a point of a window as
    // it was drawn: at another scale the pointer must come to rest anew.
    if (toolkit_.take_up_platform_scale())
        tip_.cancel();
    for (Window* window : loaded_windows())
        window->follow_screen();
}

void Application::present_changed_windows() {
    for (Window* window : loaded_windows())
        if (window->visible() && window->dirty())
            window->present_changes();
    // What appeared is heard as it shows.
    toolkit_.speak_what_was_said();
}

const std::vector<Window*>& Application::loaded_windows() const {
    if (!loaded_windows_known_) {
        loaded_windows_.clear();
        forms_.add_loaded_windows(loaded_windows_);
        for (auto& box : message_boxes_)
            loaded_windows_.push_back(box->window.get());
        loaded_windows_known_ = true;
    }
    return loaded_windows_;
}

Window* Application::window_for(platform::WindowHandle handle) const {
    // Events for no window (keys while no window of the game has the focus)
    // must not reach a window that has not been shown yet.
    if (!handle)
        return nullptr;
    for (Window* window : loaded_windows())
        if (window->handle() == handle)
            return window;
    return nullptr;
}

bool Application::takes_input(const Window& window) const {
    return message_boxes_.empty() || message_boxes_.back()->window.get() == &window;
}

// --- What the player does to a window ----------------------------------------
//
// Presses, moves and releases of the pointer, keys, and the window system's
// close requests.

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
        // A window manager that moves windows by their title bars moves the
        // game's as it moves any other, and keeps the button's release: no
        // press is held for it.
        if (on_title_bar && !on_close_box && platform_.hand_over_title_bar_drag(window.handle()))
            return;
        press_.begin(window.handle(), nullptr, on_close_box);
        if (on_title_bar && !on_close_box) {
            // Elsewhere the game moves the window itself. Where the window
            // was taken is all the drag keeps: the point within it.
            drag_.begin(window.handle(), point);
            tip_.enter(window.handle());
        }
        return;
    }
    Control* receiver = window.receiver_under(point);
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
    const Control* receiver = window.receiver_under(point);
    // Click comes when the button is pressed and released over one receiver;
    // it goes to that receiver alone, handled or not.
    if (receiver && receiver == press_.receiver())
        click(*receiver);
}

void Application::click(const Control& control) {
    // By the pointer or by a key alike.
    if (Handler on_click = control.description().on_click)
        on_click(*this);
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
    const Control* receiver = window.receiver_under(point);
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
    if (!window || !owner || !takes_input(*window))
        return;
    // The wait began over the control; since then it may have been hidden,
    // disabled or covered (a door that opened under a resting pointer).
    if (window->receiver_at(tip_.client()) != owner)
        return;
    window->set_tool_tip(
        Window::ToolTip{std::string(owner->description().tool_tip), tip_.client(), owner});
}

void Application::handle_key(Window& window, const platform::PlatformEvent& event) {
    if (event.type == platform::PlatformEvent::Type::key_tab) {
        move_focus(window, focused_in_ring(window), !event.shift);
        return;
    }
    platform::WindowHandle handle = window.handle();
    if (window.description().key_preview)
        if (KeyHandler key_press = window.description().on_key_press) {
            key_press(*this, event.key_ascii);
            if (!window_for(handle))
                return; // the handler unloaded its window
        }
    // The focus may lie in another window of the ring than the one the
    // window system gave the key to. Only buttons and, in keyboard play,
    // hotspots are clicked by a key.
    Control* focused = focused_in_ring(window);
    if (focused && (focused->traits().pressable || !focused->traits().focusable) &&
        (event.key_ascii == '\r' || event.key_ascii == ' ')) {
        acting_window_ = focused->window().handle();
        click(*focused);
        return;
    }
    if (toolkit_.keyboard_play() && window.description().shares_focus_ring &&
        (event.key_ascii == 'h' || event.key_ascii == 'H')) {
        show_hotspots(window);
        return;
    }
    if (event.key_ascii == 27 && &window == open_message_box())
        dismiss_message_box();
}

} // namespace dl::ui
