// SPDX-License-Identifier: MIT
// What the game's handlers see, and all they see: the windows as forms and
// their controls as small values carrying the description's properties and
// operations (Visible, Enabled, Caption, a timer switched on and off, a
// window's size, place and state; Show, Load, Unload, End, the message box)
// and the screen's size. Nothing here leads to a window, the toolkit, the
// application or the machine: the build gives game/ these headers alone
// (the target dl_ui_script), and the Application behind the face keeps the
// rest.
#pragma once

#include "ui/description.h"

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace dl::ui {

class Script;

// A control of one window, by its place in that window's description.
struct ControlRef {
    const WindowDescription* window = nullptr;
    std::size_t index = 0;
};

// The place of the control named `name` in a window's table, found as the
// program builds: a name the table does not hold stops the build.
consteval std::size_t control_index(std::span<const ControlDescription> controls,
                                    std::string_view name) {
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i].name == name)
            return i;
    throw "the window's description holds no control of that name";
}

// A control as a handler reaches it: Visible, Enabled (for a timer, switching
// it on or off), Caption, and an object container's default verb.
class ControlView {
  public:
    ControlView(Script& script, ControlRef control) : script_(&script), control_(control) {}

    std::string_view name() const { return description().name; }
    const ControlDescription& description() const {
        return control_.window->controls[control_.index];
    }

    bool visible() const;
    void set_visible(bool visible);
    bool enabled() const;
    void set_enabled(bool enabled);
    std::string caption() const;
    void set_caption(std::string caption);
    void do_default_verb();

  private:
    Script* script_;
    ControlRef control_;
};

// A window of the window list as a handler reaches it: its controls, Show,
// Load, Unload, Visible, and the size, place and state the screen-fit steps
// read and set (outer, frame included, in twips as single-precision numbers).
class FormView {
  public:
    FormView(Script& script, const WindowDescription& window)
        : script_(&script), window_(&window) {}

    std::string_view name() const { return window_->name; }
    const WindowDescription& description() const { return *window_; }

    ControlView operator[](ControlRef control) const;
    // By name, for windows built as the program runs (the tests' own); the
    // game's handlers name their controls by ControlRef, checked as they build.
    ControlView operator[](std::string_view control) const;

    void show();
    void load();
    void unload();
    // An unloaded window is not visible; asking does not load it.
    bool visible() const;
    void set_visible(bool visible);

    float width() const;
    float height() const;
    float left() const;
    float top() const;
    void set_width(float twips);
    void set_height(float twips);
    void set_left(float twips);
    void set_top(float twips);
    WindowState window_state() const;
    void set_window_state(WindowState state);

  private:
    Script* script_;
    const WindowDescription* window_;
};

class Script {
  public:
    FormView form(const WindowDescription& window) { return FormView(*this, window); }
    // By name: the window list's window of that name, or a logic_error.
    FormView form(std::string_view name) { return FormView(*this, described(name)); }
    ControlView operator[](ControlRef control) { return ControlView(*this, control); }

    void show(const WindowDescription& window) { form(window).show(); }
    void load(const WindowDescription& window) { form(window).load(); }
    void unload(const WindowDescription& window) { form(window).unload(); }
    void show(std::string_view window) { form(window).show(); }
    void load(std::string_view window) { form(window).load(); }
    void unload(std::string_view window) { form(window).unload(); }
    // Ends the program at once: no handler runs after it, every window goes.
    [[noreturn]] virtual void end() = 0;
    // A modal box with the information icon and one OK button; returns when
    // the player has dismissed it. While it is open no other window takes
    // clicks or keys, and no timer ticks.
    virtual void message_box(std::string_view text, std::string_view title) = 0;
    // The screen, in twips, as single-precision numbers.
    virtual float screen_width() const = 0;
    virtual float screen_height() const = 0;

  protected:
    Script() = default;
    ~Script() = default;
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    // What a form's measure is, for the two calls below.
    enum class Measure { Width, Height, Left, Top };

  private:
    friend class FormView;
    friend class ControlView;

    // What the views ask of the one behind the face.
    virtual const WindowDescription& described(std::string_view name) = 0;
    virtual void show_form(const WindowDescription& window) = 0;
    virtual void load_form(const WindowDescription& window) = 0;
    virtual void unload_form(const WindowDescription& window) = 0;
    virtual bool form_visible(const WindowDescription& window) = 0;
    virtual void set_form_visible(const WindowDescription& window, bool visible) = 0;
    virtual float form_measure(const WindowDescription& window, Measure measure) = 0;
    virtual void set_form_measure(const WindowDescription& window, Measure measure,
                                  float twips) = 0;
    virtual WindowState form_state(const WindowDescription& window) = 0;
    virtual void set_form_state(const WindowDescription& window, WindowState state) = 0;

    virtual bool control_visible(ControlRef control) = 0;
    virtual void set_control_visible(ControlRef control, bool visible) = 0;
    virtual bool control_enabled(ControlRef control) = 0;
    virtual void set_control_enabled(ControlRef control, bool enabled) = 0;
    virtual std::string control_caption(ControlRef control) = 0;
    virtual void set_control_caption(ControlRef control, std::string caption) = 0;
    virtual void do_default_verb(ControlRef control) = 0;
};

inline bool ControlView::visible() const {
    return script_->control_visible(control_);
}
inline void ControlView::set_visible(bool visible) {
    script_->set_control_visible(control_, visible);
}
inline bool ControlView::enabled() const {
    return script_->control_enabled(control_);
}
inline void ControlView::set_enabled(bool enabled) {
    script_->set_control_enabled(control_, enabled);
}
inline std::string ControlView::caption() const {
    return script_->control_caption(control_);
}
inline void ControlView::set_caption(std::string caption) {
    script_->set_control_caption(control_, std::move(caption));
}
inline void ControlView::do_default_verb() {
    script_->do_default_verb(control_);
}

inline ControlView FormView::operator[](ControlRef control) const {
    return ControlView(*script_, control);
}
inline ControlView FormView::operator[](std::string_view control) const {
    for (std::size_t i = 0; i < window_->controls.size(); ++i)
        if (window_->controls[i].name == control)
            return ControlView(*script_, {window_, i});
    throw std::logic_error(std::string(name()) + " has no control named " + std::string(control));
}
inline void FormView::show() {
    script_->show_form(*window_);
}
inline void FormView::load() {
    script_->load_form(*window_);
}
inline void FormView::unload() {
    script_->unload_form(*window_);
}
inline bool FormView::visible() const {
    return script_->form_visible(*window_);
}
inline void FormView::set_visible(bool visible) {
    script_->set_form_visible(*window_, visible);
}
inline float FormView::width() const {
    return script_->form_measure(*window_, Script::Measure::Width);
}
inline float FormView::height() const {
    return script_->form_measure(*window_, Script::Measure::Height);
}
inline float FormView::left() const {
    return script_->form_measure(*window_, Script::Measure::Left);
}
inline float FormView::top() const {
    return script_->form_measure(*window_, Script::Measure::Top);
}
inline void FormView::set_width(float twips) {
    script_->set_form_measure(*window_, Script::Measure::Width, twips);
}
inline void FormView::set_height(float twips) {
    script_->set_form_measure(*window_, Script::Measure::Height, twips);
}
inline void FormView::set_left(float twips) {
    script_->set_form_measure(*window_, Script::Measure::Left, twips);
}
inline void FormView::set_top(float twips) {
    script_->set_form_measure(*window_, Script::Measure::Top, twips);
}
inline WindowState FormView::window_state() const {
    return script_->form_state(*window_);
}
inline void FormView::set_window_state(WindowState state) {
    script_->set_form_state(*window_, state);
}

} // namespace dl::ui
