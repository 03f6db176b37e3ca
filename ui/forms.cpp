// SPDX-License-Identifier: MIT
#include "ui/forms.h"

#include <stdexcept>
#include <string>

namespace dl::ui {

Window& Form::window() {
    if (!window_) {
        window_ = std::make_unique<Window>(toolkit_, description_);
        if (description_.on_load)
            description_.on_load(script_);
        toolkit_.pictures().decode_ahead({}, description_.leads_to);
    }
    return *window_;
}

void Form::show() {
    // A window its own Load made visible was raised as it showed; one that
    // was up already (a minimised inventory) is brought back to the top.
    const bool up_already = visible();
    Window& shown = window();
    if (up_already)
        toolkit_.platform().raise_window(shown.handle());
    else
        shown.set_visible(true);
}

void Form::unload() {
    // The window goes before the handler that unloads it runs on; nothing
    // may touch it afterwards.
    std::unique_ptr<Window> doomed = std::move(window_);
}

Forms::Forms(Script& script, Toolkit& toolkit,
             std::span<const WindowDescription* const> window_list)
    : script_(script), toolkit_(toolkit), window_list_(window_list.begin(), window_list.end()), slots_(window_list_.size()) {
}

Form& Forms::form(std::string_view name) {
    for (std::size_t i = 0; i < window_list_.size(); ++i) {
        if (window_list_[i]->name != name)
            continue;
        if (!slots_[i])
            slots_[i] = std::make_unique<Form>(script_, toolkit_, *window_list_[i]);
        return *slots_[i];
    }
    throw std::logic_error("the game has no window named " + std::string(name));
}

Window& Forms::window(std::string_view name) {
    return form(name).window();
}

Form* Forms::existing_form(std::string_view name) {
    for (auto& slot : slots_)
        if (slot && slot->name() == name)
            return slot.get();
    return nullptr;
}

void Forms::add_loaded_windows(std::vector<Window*>& windows) const {
    for (auto& slot : slots_)
        if (slot && slot->window_)
            windows.push_back(slot->window_.get());
}

void Forms::unload_all() {
    for (auto it = slots_.rbegin(); it != slots_.rend(); ++it)
        if (*it)
            (*it)->window_.reset();
}

} // namespace dl::ui
