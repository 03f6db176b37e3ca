#include "ui/application.h"

#include "ui/message_box.h"

#include <algorithm>

namespace dl::ui {

// The one event loop: events in the order they happened, each timer when
// its countdown runs out, the tip when it is due, and every changed window
// shown again before the next wait.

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
    decoded_ahead_.clear();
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
        show_due_tool_tip();
        present_changed_windows();
    });
}

void Application::wait_and_handle(bool timers_tick) {
    std::optional<std::uint64_t> deadline = tip_.due();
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
    show_due_tool_tip();
    present_changed_windows();
    // The windows this turn loaded hold the pictures decoded for them.
    decoded_ahead_.clear();
}

std::optional<std::uint64_t> Application::next_deadline() const {
    std::optional<std::uint64_t> next;
    if (message_boxes_.empty())
        for (Window* window : loaded_windows())
            for (auto& control : window->controls())
                if (auto due = control->timer_deadline(); due && (!next || *due < *next))
                    next = due;
    if (auto tip = tip_.due(); tip && (!next || *tip < *next))
        next = tip;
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
        for (Window* shown : loaded_windows())
            shown->move_onto_screen();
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

void Application::present_changed_windows() {
    for (Window* window : loaded_windows())
        if (window->visible() && window->dirty())
            window->present_changes();
}

} // namespace dl::ui
