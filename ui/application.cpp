#include "ui/application.h"

#include "ui/information_icon.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace dl::ui {

// --- Forms --------------------------------------------------------------------

Window& Form::window() {
    if (!window_) {
        window_ = std::make_unique<Window>(app_, description_);
        if (description_.on_load)
            description_.on_load(app_);
    }
    return *window_;
}

void Form::show() {
    Window& shown = window();
    if (shown.visible())
        app_.platform().raise_window(shown.handle());
    else
        shown.set_visible(true);
}

void Form::unload() {
    // The window goes before the handler that unloads it runs on; nothing
    // may touch it afterwards.
    std::unique_ptr<Window> doomed = std::move(window_);
}

// --- The message box ------------------------------------------------------------

struct Application::MessageBox {
    std::string text;
    std::string title;
    std::array<ControlDescription, 3> controls;
    WindowDescription description;
    std::unique_ptr<Window> window;
    bool dismissed = false;
};

void Application::message_box(std::string_view text, std::string_view title) {
    auto box = std::make_unique<MessageBox>();
    box->text = text;
    box->title = title;
    // Laid out like the desktop's own: the icon at the left, the text beside
    // it, one OK button centred below.
    Font& font = fonts_.default_font();
    const int tpp = twips_per_pixel_;
    const int margin = 12, icon = 32, button_width = 75, button_height = 23;
    int text_width_px = text_width(font, text) + 2;
    int text_height_px = line_height(font);
    int text_left = margin + icon + margin;
    int client_width = std::max(text_left + text_width_px + margin, button_width + 2 * margin);
    int button_top = margin + std::max(icon, text_height_px) + margin;
    int client_height = button_top + button_height + margin;
    box->controls = {{
        {.name = "cmdOK",
         .kind = ControlKind::CommandButton,
         .left = (client_width - button_width) / 2 * tpp,
         .top = button_top * tpp,
         .width = button_width * tpp,
         .height = button_height * tpp,
         .focus_order = 0,
         .caption = "OK",
         .on_click = [](Application& app) { app.dismiss_message_box(); }},
        {.name = "lblText",
         .kind = ControlKind::Label,
         .left = text_left * tpp,
         .top = (margin + (icon - text_height_px) / 2) * tpp,
         .width = text_width_px * tpp,
         .height = text_height_px * tpp,
         .caption = box->text,
         .back_style = BackStyle::Transparent},
        {.name = "imgInformation",
         .kind = ControlKind::Image,
         .left = margin * tpp,
         .top = margin * tpp,
         .width = icon * tpp,
         .height = icon * tpp,
         .picture = information_icon},
    }};
    box->description = {.name = "MessageBox",
                        .caption = box->title,
                        .client_width = client_width * tpp,
                        .client_height = client_height * tpp,
                        .border_style = BorderStyle::FixedDialog,
                        .start_up_position = StartUpPosition::CenterScreen,
                        .controls = box->controls,
                        .on_close_request = [](Application& app) { app.dismiss_message_box(); }};
    box->window = std::make_unique<Window>(*this, box->description, acting_window_);
    message_boxes_.push_back(std::move(box));
    MessageBox& open = *message_boxes_.back();
    open.window->set_visible(true);
    // Timers do not tick while the box is open. The closing message's own
    // timer stays on until its box is dismissed; letting it tick would open
    // the box again, inside itself, and run the end twice.
    WindowHandle owner = acting_window_;
    while (!open.dismissed && !ended_)
        wait_and_handle(false);
    message_boxes_.pop_back();
    acting_window_ = owner;
}

Window* Application::open_message_box() const {
    return message_boxes_.empty() ? nullptr : message_boxes_.back()->window.get();
}

void Application::dismiss_message_box() {
    if (!message_boxes_.empty())
        message_boxes_.back()->dismissed = true;
}

// --- The application ------------------------------------------------------------

Application::Application(Platform& platform, std::span<const WindowDescription* const> window_list)
    : platform_(platform), window_list_(window_list.begin(), window_list.end()),
      twips_per_pixel_(platform.twips_per_pixel()) {
    slots_.resize(window_list_.size());
}

Application::~Application() {
    message_boxes_.clear();
    for (auto it = slots_.rbegin(); it != slots_.rend(); ++it)
        if (*it)
            (*it)->window_.reset();
}

Form& Application::form(std::string_view name) {
    for (std::size_t i = 0; i < window_list_.size(); ++i) {
        if (window_list_[i]->name != name)
            continue;
        if (!slots_[i])
            slots_[i] = std::make_unique<Form>(*this, *window_list_[i]);
        return *slots_[i];
    }
    throw std::logic_error("the game has no window named " + std::string(name));
}

Form* Application::existing_form(std::string_view name) {
    for (auto& slot : slots_)
        if (slot && slot->name() == name)
            return slot.get();
    return nullptr;
}

void Application::end() {
    throw ProgramEnded{};
}

void Application::finish_program() {
    ended_ = true;
    // Every window goes at once, without further events; objects they hold
    // (the menu's music) close with them.
    message_boxes_.clear();
    for (auto it = slots_.rbegin(); it != slots_.rend(); ++it)
        if (*it)
            (*it)->window_.reset();
}

void Application::run_step(const std::function<void()>& step) {
    if (ended_)
        return;
    try {
        step();
    } catch (ProgramEnded&) {
        finish_program();
    }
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
    std::optional<std::uint64_t> deadline;
    if (pointer_.tip_pending)
        deadline = pointer_.rest_since + tool_tip_delay_ms;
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
}

std::optional<std::uint64_t> Application::next_deadline() const {
    std::optional<std::uint64_t> next;
    if (message_boxes_.empty())
        for (Window* window : loaded_windows())
            for (auto& control : window->controls())
                if (auto due = control->timer_deadline(); due && (!next || *due < *next))
                    next = due;
    if (pointer_.tip_pending) {
        std::uint64_t tip = pointer_.rest_since + tool_tip_delay_ms;
        if (!next || tip < *next)
            next = tip;
    }
    return next;
}

void Application::fire_timers_due_before(const PlatformEvent& event) {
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

std::vector<Window*> Application::loaded_windows() const {
    std::vector<Window*> windows;
    for (auto& slot : slots_)
        if (slot && slot->window_)
            windows.push_back(slot->window_.get());
    for (auto& box : message_boxes_)
        windows.push_back(box->window.get());
    return windows;
}

Window* Application::window_for(WindowHandle handle) const {
    for (Window* window : loaded_windows())
        if (window->handle() == handle)
            return window;
    return nullptr;
}

void Application::forget_window(const Window& window) {
    if (pointer_.window == window.handle()) {
        pointer_.resting_on = nullptr;
        pointer_.tip_pending = false;
        pointer_.dragging = false;
    }
    if (pointer_.press_window == window.handle()) {
        pointer_.press_receiver = nullptr;
        pointer_.pressed = false;
    }
}

float Application::screen_width() const {
    return float(screen_rect().width * twips_per_pixel_);
}
float Application::screen_height() const {
    return float(screen_rect().height * twips_per_pixel_);
}

std::shared_ptr<const Surface> Application::picture_for(const PictureRef& property) {
    if (PictureRef::Drawn drawn = property.drawn())
        return std::make_shared<const Surface>(drawn());
    const assets::Asset* asset = property.file();
    if (!asset)
        return nullptr;
    // Identical copies of a picture (the walk frames that share a pose) are
    // decoded once and share one image while any window holds it.
    const std::uint8_t* key = asset->bytes.data();
    for (auto& [cached_key, cached] : picture_cache_)
        if (cached_key == key)
            if (auto alive = cached.lock())
                return alive;
    auto picture = std::make_shared<const Surface>(
        assets::decode_picture(asset->bytes, asset->kind, asset->name));
    std::erase_if(picture_cache_, [&](auto& entry) { return entry.second.expired(); });
    picture_cache_.emplace_back(key, picture);
    return picture;
}

// --- Events ---------------------------------------------------------------------

bool Application::takes_input(const Window& window) const {
    return message_boxes_.empty() || message_boxes_.back()->window.get() == &window;
}

void Application::handle(const PlatformEvent& event) {
    if (event.type == PlatformEvent::Type::quit)
        end();
    Window* window = window_for(event.window);
    if (!window)
        return;
    acting_window_ = window->handle();
    using Type = PlatformEvent::Type;
    switch (event.type) {
    case Type::quit:
        return;
    case Type::expose:
        window->invalidate();
        return;
    case Type::close_request:
        handle_close_request(*window);
        return;
    case Type::moved:
        window->window_system_moved_it(event.point);
        return;
    case Type::mouse_leave:
        window->set_tool_tip(std::nullopt);
        if (pointer_.window == window->handle()) {
            pointer_.resting_on = nullptr;
            pointer_.tip_pending = false;
        }
        return;
    default:
        break;
    }
    if (!takes_input(*window)) {
        if (event.type == Type::mouse_down)
            platform_.raise_window(open_message_box()->handle());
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

void Application::handle_close_request(Window& window) {
    if (!takes_input(window))
        return;
    if (Handler close = window.description().on_close_request)
        close(*this);
}

namespace {
PixelPoint to_client(const Window& window, PixelPoint outer) {
    PixelRect client = window.client_rect();
    return {outer.x - client.x, outer.y - client.y};
}

// How much of a title bar's length stays on the desktop, at the least.
constexpr int title_bar_grip = 40;

// A window moved by its title bar keeps the whole height of the bar and a
// good stretch of its length on the desktop, so that it can always be taken
// again.
PixelPoint keeping_title_bar_reachable(PixelPoint corner, const Window& window, PixelRect desktop) {
    int width = window.outer_rect().width;
    int grip = std::min(width, title_bar_grip);
    return {std::clamp(corner.x, desktop.x + grip - width, desktop.x + desktop.width - grip),
            std::clamp(corner.y, desktop.y, desktop.y + desktop.height - window.insets().top)};
}
} // namespace

void Application::handle_mouse_down(Window& window, PixelPoint point) {
    window.set_tool_tip(std::nullopt);
    pointer_.tip_pending = false;
    pointer_.pressed = true;
    pointer_.press_window = window.handle();
    pointer_.press_receiver = nullptr;
    pointer_.press_on_close_box = false;
    if (!window.client_rect().contains(point)) {
        FrameInsets frame = window.insets();
        bool on_title_bar = point.y >= frame.left && point.y < frame.top && frame.title_bar > 0;
        if (on_title_bar && window.close_box().contains(point)) {
            pointer_.press_on_close_box = true;
        } else if (on_title_bar) {
            // The game moves its windows itself, so that they move the same
            // under any window manager and under none. Where the window was
            // taken is all the drag keeps: the point within it.
            pointer_.dragging = true;
            pointer_.window = window.handle();
            pointer_.grab = point;
        }
        return;
    }
    Control* receiver = window.receiver_at(to_client(window, point));
    pointer_.press_receiver = receiver;
    if (receiver && receiver->traits().pressable) {
        window.set_focus(receiver);
        window.set_pressed(receiver);
    }
}

void Application::handle_mouse_up(Window& window, PixelPoint point) {
    if (pointer_.dragging) // where the button comes up is where the move ends
        drag_to_pointer();
    bool was_pressed = pointer_.pressed && pointer_.press_window == window.handle();
    pointer_.pressed = false;
    pointer_.dragging = false;
    window.set_pressed(nullptr);
    if (!was_pressed)
        return;
    if (pointer_.press_on_close_box) {
        if (window.close_box().contains(point))
            handle_close_request(window);
        return;
    }
    if (!window.client_rect().contains(point))
        return;
    const Control* receiver = window.receiver_at(to_client(window, point));
    // Click comes when the button is pressed and released over one receiver;
    // it goes to that receiver alone, handled or not.
    if (receiver && receiver == pointer_.press_receiver)
        if (Handler click = receiver->description().on_click)
            click(*this);
}

void Application::drag_to_pointer() {
    // Each step starts afresh from where the pointer is now, never from
    // where the window was: nothing adds up, however fast the pointer goes
    // and however late the window system carries out the moves.
    Window* dragged = window_for(pointer_.window);
    if (!dragged)
        return;
    PixelPoint pointer = platform_.pointer_on_screen();
    PixelPoint corner{pointer.x - pointer_.grab.x, pointer.y - pointer_.grab.y};
    dragged->move_to(keeping_title_bar_reachable(corner, *dragged, platform_.desktop_rect()));
}

void Application::handle_mouse_move(Window& window, PixelPoint point) {
    if (pointer_.dragging) {
        drag_to_pointer();
        return;
    }
    if (pointer_.window != window.handle()) {
        if (Window* previous = window_for(pointer_.window))
            previous->set_tool_tip(std::nullopt);
        pointer_.window = window.handle();
        pointer_.resting_on = nullptr;
    }
    PixelPoint client = to_client(window, point);
    const Control* receiver =
        window.client_rect().contains(point) ? window.receiver_at(client) : nullptr;
    if (pointer_.pressed && pointer_.press_window == window.handle() && pointer_.press_receiver &&
        pointer_.press_receiver->traits().pressable)
        window.set_pressed(
            receiver == pointer_.press_receiver ? window.find_control(receiver->name()) : nullptr);
    pointer_.client = client;
    if (receiver != pointer_.resting_on) {
        window.set_tool_tip(std::nullopt);
        pointer_.resting_on = receiver;
        pointer_.rest_since = platform_.now_ms();
        pointer_.tip_pending = receiver && receiver->traits().takes_tool_tip &&
                               !receiver->description().tool_tip.empty();
    }
}

void Application::show_due_tool_tip() {
    if (!pointer_.tip_pending || platform_.now_ms() < pointer_.rest_since + tool_tip_delay_ms)
        return;
    pointer_.tip_pending = false;
    Window* window = window_for(pointer_.window);
    if (!window || !pointer_.resting_on || !pointer_.resting_on->visible() || !takes_input(*window))
        return;
    window->set_tool_tip(Window::ToolTip{std::string(pointer_.resting_on->description().tool_tip),
                                         pointer_.client, pointer_.resting_on});
}

void Application::handle_key(Window& window, const PlatformEvent& event) {
    if (event.type == PlatformEvent::Type::key_tab) {
        window.move_focus(!event.shift);
        return;
    }
    WindowHandle handle = window.handle();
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

void Application::present_changed_windows() {
    for (Window* window : loaded_windows())
        if (window->visible() && window->dirty())
            platform_.present(window->handle(), window->composed().view());
}

} // namespace dl::ui
