// SPDX-License-Identifier: MIT
#include "ui/application.h"

#include "ui/message_box.h"

#include <utility>

namespace dl::ui {

// Ties the life of the windows to the event loop's state: a window coming or going voids the
// cached window list, and one that goes is also dropped from the tip, drag and press.
Application::Application(platform::Platform& platform,
                         std::span<const WindowDescription* const> window_list,
                         PicturesAhead first_pictures, PlayAids aids)
    : platform_(platform),
      toolkit_(platform, std::move(first_pictures), *this, std::move(aids)),
      forms_(*this, toolkit_, window_list) {}

// Boxes go before forms, while the members that window_gone touches are still alive.
Application::~Application() {
    message_boxes_.clear();
    forms_.unload_all();
}

void Application::window_made(const Window&) {
    loaded_windows_known_ = false;
}

void Application::window_gone(const Window& window) {
    tip_.leave(window.handle());
    drag_.forget(window.handle());
    press_.forget(window.handle());
    loaded_windows_known_ = false;
}

} // namespace dl::ui
