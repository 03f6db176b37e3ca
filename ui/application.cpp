#include "ui/application.h"

#include "ui/message_box.h"

namespace dl::ui {

Application::Application(Platform& platform, std::span<const WindowDescription* const> window_list)
    : platform_(platform), forms_(*this, window_list),
      twips_per_pixel_(platform.twips_per_pixel()) {}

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

Window* Application::window_for(WindowHandle handle) const {
    for (Window* window : loaded_windows())
        if (window->handle() == handle)
            return window;
    return nullptr;
}

void Application::forget_window(const Window& window) {
    tip_.leave(window.handle());
    drag_.forget(window.handle());
    press_.forget(window.handle());
}

float Application::screen_width() const {
    return float(screen_rect().width) * twips_per_pixel_;
}
float Application::screen_height() const {
    return float(screen_rect().height) * twips_per_pixel_;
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

bool Application::takes_input(const Window& window) const {
    return message_boxes_.empty() || message_boxes_.back()->window.get() == &window;
}

} // namespace dl::ui
