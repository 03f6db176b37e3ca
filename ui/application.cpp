#include "ui/application.h"

#include "ui/message_box.h"

#include <utility>

namespace dl::ui {

Application::Application(platform::Platform& platform,
                         std::span<const WindowDescription* const> window_list,
                         PicturesAhead first_pictures)
    : platform_(platform),
      toolkit_(platform, std::move(first_pictures),
               [this](platform::WindowHandle window) { forget_window(window); }),
      forms_(*this, toolkit_, window_list) {}

Application::~Application() {
    message_boxes_.clear();
    forms_.unload_all();
}

std::vector<Window*> Application::loaded_windows() const {
    std::vector<Window*> windows;
    forms_.add_loaded_windows(windows);
    for (auto& box : message_boxes_)
        windows.push_back(box->window.get());
    return windows;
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

void Application::forget_window(platform::WindowHandle window) {
    tip_.leave(window);
    drag_.forget(window);
    press_.forget(window);
}

bool Application::takes_input(const Window& window) const {
    return message_boxes_.empty() || message_boxes_.back()->window.get() == &window;
}

} // namespace dl::ui
