// SPDX-License-Identifier: MIT
#include "tests/support/harness.h"

#include <stdexcept>

namespace dl::testing {

// Plays a windowed program against a headless platform whose clock moves only when told to. Input
// methods look up a loaded window by name, queue platform events for its handle and have the
// application process them before returning, so a test can check the result on the next line.
// Message boxes are recorded and answered through a hook on the platform, which also moves the
// shared clock on.
Harness::Harness(std::span<const ui::WindowDescription* const> windows, platform::PixelSize screen,
                 float twips_per_pixel, Asked asked)
    : platform(screen, twips_per_pixel) {
    app = std::make_unique<ui::Application>(
        platform, windows, ui::PicturesAhead{},
        ui::PlayAids{.keyboard = asked.keyboard,
                     .speech = asked.speech ? platform.open_speech() : nullptr});
    platform.when_waiting = [this] { answer_box(); };
}

void Harness::answer_box() {
    ui::Window* box = app->open_message_box();
    if (!box)
        return;
    // A box can still be open at a later call, so the handle of the last one seen keeps it from
    // being recorded twice.
    if (box->handle() != last_box_) {
        last_box_ = box->handle();
        message_boxes.push_back({box->caption(), box->control("lblText").caption(), now()});
    }
    // The reading delay is added on each call that finds a box open, before the answer, so
    // whatever the answer sets off sees the later time.
    platform.set_now(now() + message_box_delay_ms);
    if (answer)
        answer(*box);
    else
        platform.push({.type = platform::PlatformEvent::Type::key_ascii,
                       .window = box->handle(),
                       .key_ascii = '\r'});
}

void Harness::act(const std::function<void()>& step) {
    app->run_step(step);
    app->process_pending();
}

// Steps from deadline to deadline, asking afresh after each since processing may change the next.
// From 1000, advance(500) with deadlines at 1200 and 1700 stops at 1200, then ends at 1500.
void Harness::advance(std::uint64_t ms) {
    std::uint64_t target = now() + ms;
    while (!app->ended()) {
        auto next = app->next_deadline();
        if (!next || *next > target)
            break;
        // An overdue deadline must not turn the clock back.
        platform.set_now(std::max(now(), *next));
        app->process_pending();
    }
    // Answering a box may already have taken the clock past the target: 1200 plus a 500 delay is
    // 1700, which stays.
    platform.set_now(std::max(now(), target));
    app->process_pending();
}

void Harness::send(platform::PlatformEvent event) {
    platform.push(event);
    app->process_pending();
}

ui::Window& Harness::window(std::string_view name) {
    ui::Form* form = app->existing_form(name);
    if (!form || !form->loaded())
        throw std::logic_error(std::string(name) + " is not loaded");
    return form->window();
}

ui::Control& Harness::control(std::string_view window_name, std::string_view control_name) {
    return window(window_name).control(control_name);
}

bool Harness::loaded(std::string_view name) {
    ui::Form* form = app->existing_form(name);
    return form && form->loaded();
}

bool Harness::shown(std::string_view name) {
    // The loaded check comes first because window() throws for a form that isn't loaded.
    return loaded(name) && window(name).visible();
}

void Harness::click(std::string_view window_name, int x, int y) {
    ui::Window& target = window(window_name);
    platform::PixelRect client = target.client_rect();
    platform::PixelPoint at{client.x + x, client.y + y};
    platform::WindowHandle handle = target.handle();
    // Move and press are only queued here; send() adds the release and processes all three in
    // order.
    platform.push(
        {.type = platform::PlatformEvent::Type::mouse_move, .window = handle, .point = at});
    platform.push(
        {.type = platform::PlatformEvent::Type::mouse_down, .window = handle, .point = at});
    send({.type = platform::PlatformEvent::Type::mouse_up, .window = handle, .point = at});
}

void Harness::move_pointer(std::string_view window_name, int x, int y) {
    ui::Window& target = window(window_name);
    platform::PixelRect client = target.client_rect();
    send({.type = platform::PlatformEvent::Type::mouse_move,
          .window = target.handle(),
          .point = {client.x + x, client.y + y}});
}

void Harness::key(std::string_view window_name, int key_ascii) {
    send({.type = platform::PlatformEvent::Type::key_ascii,
          .window = window(window_name).handle(),
          .key_ascii = key_ascii});
}

void Harness::tab(std::string_view window_name, bool shift) {
    send({.type = platform::PlatformEvent::Type::key_tab,
          .window = window(window_name).handle(),
          .shift = shift});
}

void Harness::close_request(std::string_view window_name) {
    send({.type = platform::PlatformEvent::Type::close_request,
          .window = window(window_name).handle()});
}

std::vector<std::string> Harness::visible_controls(std::string_view window_name) {
    std::vector<std::string> names;
    // Timers are left out even when their visible flag is set.
    for (auto& control : window(window_name).controls())
        if (control->visible() && control->kind() != ui::ControlKind::Timer)
            names.emplace_back(control->name());
    return names;
}

} // namespace dl::testing
