// SPDX-License-Identifier: MIT
// The game's windows by name: one slot for each window of the window list,
// holding its single instance from the first reference on; the window inside
// is loaded and unloaded over the run.
#pragma once

#include "ui/description.h"
#include "ui/toolkit.h"
#include "ui/window.h"

#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace dl::ui {

class Script;

// One window of the window list.
class Form {
  public:
    // A window's Load is a handler of the script; the window itself is made
    // of the toolkit.
    Form(Script& script, Toolkit& toolkit, const WindowDescription& description)
        : script_(script), toolkit_(toolkit), description_(description) {}

    std::string_view name() const { return description_.name; }
    const WindowDescription& description() const { return description_; }

    bool loaded() const { return window_ != nullptr; }
    // The loaded window; loading it first (and running its Load) if needed.
    Window& window();

    void load() { window(); }
    void show();
    void unload();
    // An unloaded window is not visible; asking does not load it.
    bool visible() const { return window_ && window_->visible(); }
    void set_visible(bool visible) { window().set_visible(visible); }

  private:
    friend class Forms;
    Script& script_;
    Toolkit& toolkit_;
    const WindowDescription& description_;
    std::unique_ptr<Window> window_;
};

class Forms {
  public:
    Forms(Script& script, Toolkit& toolkit, std::span<const WindowDescription* const> window_list);

    // The window of that name, its instance made on first reference.
    Form& form(std::string_view name);
    // The slot of a window, or null when nothing has referenced it yet.
    Form* existing_form(std::string_view name);
    // The window of that name, loaded first (and its Load run) if needed.
    Window& window(std::string_view name);
    // Every loaded window, in the order of the window list.
    void add_loaded_windows(std::vector<Window*>& windows) const;
    // Every window goes at once, the last of the list first, without events.
    void unload_all();

  private:
    Script& script_;
    Toolkit& toolkit_;
    std::vector<const WindowDescription*> window_list_;
    std::vector<std::unique_ptr<Form>> slots_;
};

} // namespace dl::ui
