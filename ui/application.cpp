/*
 * Ties the program's windows, message boxes and pictures together: it lists what is loaded,
 * matches platform events to windows and supplies decoded images. Pictures enter the cache on
 * demand through picture_for, or early: decode_ahead starts the work and take_decoded_ahead hands
 * the result to adopt_decoded when one of those windows is built. The cache holds weak references,
 * so an image lives only while something else owns it.
 */
#include "ui/application.h"

#include "platform/pixel_scale.h"
#include "ui/message_box.h"

#include <algorithm>

namespace dl::ui {

// Members initialise in declaration order: fonts_ precedes twips_per_pixel_, so it has to ask the
// platform, while pixel_scale_ can read the stored value.
Application::Application(platform::Platform& platform,
                         std::span<const WindowDescription* const> window_list)
    : platform_(platform), forms_(*this, window_list),
      fonts_(platform::pixel_scale_for(platform.twips_per_pixel())),
      twips_per_pixel_(platform.twips_per_pixel()),
      pixel_scale_(platform::pixel_scale_for(twips_per_pixel_)) {}

Application::~Application() {
    // Boxes and windows go here, while tip_, drag_ and press_ still exist; those are declared last
    // and would otherwise be destroyed first.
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

void Application::forget_window(const Window& window) {
    // Matching is by handle, so this must run while the window still has its own.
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

std::shared_ptr<const Surface> Application::picture_for(const PictureRef& property, int scale) {
    // Drawn pictures bypass the cache: each call draws a new image.
    if (PictureRef::Drawn drawn = property.drawn()) {
        auto picture = std::make_shared<const Surface>(drawn());
        return scale == 1 ? picture : std::make_shared<const Surface>(*picture, scale);
    }
    const formats::Asset* asset = property.file();
    if (!asset)
        return nullptr;
    const std::uint8_t* bytes = asset->bytes.data();
    // The key is the address of the encoded bytes plus the scale. An entry whose image has expired
    // fails to lock and counts as a miss.
    for (const CachedPicture& cached : picture_cache_)
        if (cached.bytes == bytes && cached.scale == scale)
            if (auto alive = cached.picture.lock())
                return alive;
    std::shared_ptr<const Surface> picture;
    if (scale == 1)
        picture = std::make_shared<const Surface>(
            formats::decode_picture(asset->bytes, asset->kind, asset->name));
    else
        picture = std::make_shared<const Surface>(*picture_for(property), scale);
    std::erase_if(picture_cache_,
                  [](const CachedPicture& entry) { return entry.picture.expired(); });
    picture_cache_.push_back({bytes, scale, picture});
    return picture;
}

void Application::adopt_decoded(std::vector<DecodedPicture> pictures) {
    for (DecodedPicture& decoded : pictures) {
        // The weak entry is made before the move empties decoded; decoded_ahead_ then keeps the
        // image alive until a window takes it.
        picture_cache_.push_back({decoded.file->bytes.data(), 1, decoded.picture});
        decoded_ahead_.push_back(std::move(decoded));
    }
}

void Application::decode_ahead(std::span<const WindowDescription* const> windows) {
    if (windows.empty())
        return;
    // Only a view is kept, so the caller's list must outlive the decoding.
    decoding_ahead_for_ = windows;
    decoding_ahead_ = decode_pictures_ahead({windows.begin(), windows.end()});
}

void Application::take_decoded_ahead(const WindowDescription& window) {
    if (decoding_ahead_.valid() &&
        std::ranges::find(decoding_ahead_for_, &window) != decoding_ahead_for_.end())
        adopt_decoded(decoding_ahead_.get());
}

std::vector<DecodedPicture> decode_pictures_of(std::span<const WindowDescription* const> windows) {
    std::vector<PictureRef> properties;
    for (const WindowDescription* window : windows) {
        properties.insert(properties.end(), {window->picture, window->icon, window->mouse_icon});
        for (const ControlDescription& control : window->controls)
            properties.push_back(control.picture);
    }
    std::vector<DecodedPicture> decoded;
    for (const PictureRef& property : properties) {
        const formats::Asset* file = property.file();
        if (!file || std::ranges::any_of(decoded, [&](auto& d) { return d.file == file; }))
            continue;
        try {
            decoded.push_back({file, std::make_shared<const Surface>(formats::decode_picture(
                                         file->bytes, file->kind, file->name))});
        } catch (const std::exception&) {
        }
    }
    return decoded;
}

std::future<std::vector<DecodedPicture>>
decode_pictures_ahead(std::vector<const WindowDescription*> windows) {
    // The task owns its list of pointers, but the descriptions themselves must outlive it.
    return std::async(std::launch::async | std::launch::deferred,
                      [windows = std::move(windows)] { return decode_pictures_of(windows); });
}

bool Application::takes_input(const Window& window) const {
    // With several boxes open, only the newest takes input.
    return message_boxes_.empty() || message_boxes_.back()->window.get() == &window;
}

} // namespace dl::ui
