// SPDX-License-Identifier: MIT
// The script's face answered: each view's question goes to the form or the
// control it names, loading the window first where the form's own calls do.
#include "ui/application.h"

namespace dl::ui {

// Turns the script's window descriptions and control references into live objects, looked up by
// name afresh at each call, so no form or control is held here between calls. Showing, loading,
// unloading and visibility are put to the form itself, while measures and the window state are put
// to the window the form gives. Everything about a control passes through `control()`, which finds
// the window first and then the control by its index.
const WindowDescription& Application::described(std::string_view name) {
    return forms_.form(name).description();
}

void Application::show_form(const WindowDescription& window) {
    forms_.form(window.name).show();
}

void Application::load_form(const WindowDescription& window) {
    forms_.form(window.name).load();
}

void Application::unload_form(const WindowDescription& window) {
    forms_.form(window.name).unload();
}

bool Application::form_visible(const WindowDescription& window) {
    return forms_.form(window.name).visible();
}

void Application::set_form_visible(const WindowDescription& window, bool visible) {
    forms_.form(window.name).set_visible(visible);
}

// Answers in the window's own units, the twips that `set_form_measure` takes, with no conversion
// on the way.
float Application::form_measure(const WindowDescription& window, Measure measure) {
    const Window& shown = forms_.form(window.name).window();
    switch (measure) {
    case Measure::Width:
        return shown.width();
    case Measure::Height:
        return shown.height();
    case Measure::Left:
        return shown.left();
    case Measure::Top:
        return shown.top();
    }
    // Reached only by a value outside the four enumerators; without it such a call would run off
    // the end of a non-void function.
    return 0;
}

// Each case returns the setter's void result, which ends the switch without a break. A value
// outside the four changes nothing.
void Application::set_form_measure(const WindowDescription& window, Measure measure, float twips) {
    Window& shown = forms_.form(window.name).window();
    switch (measure) {
    case Measure::Width:
        return shown.set_width(twips);
    case Measure::Height:
        return shown.set_height(twips);
    case Measure::Left:
        return shown.set_left(twips);
    case Measure::Top:
        return shown.set_top(twips);
    }
}

WindowState Application::form_state(const WindowDescription& window) {
    return forms_.form(window.name).window().window_state();
}

void Application::set_form_state(const WindowDescription& window, WindowState state) {
    forms_.form(window.name).window().set_window_state(state);
}

// The reference must carry a window, as its pointer is followed unchecked. The index counts within
// that window's own controls, so it means nothing with another window.
Control& Application::control(ControlRef control) {
    return *forms_.window(control.window->name).controls().at(control.index);
}

bool Application::control_visible(ControlRef control) {
    return this->control(control).visible();
}

void Application::set_control_visible(ControlRef control, bool visible) {
    this->control(control).set_visible(visible);
}

bool Application::control_enabled(ControlRef control) {
    return this->control(control).enabled();
}

void Application::set_control_enabled(ControlRef control, bool enabled) {
    this->control(control).set_enabled(enabled);
}

std::string Application::control_caption(ControlRef control) {
    return this->control(control).caption();
}

// Taken by value and moved on, so a temporary caption reaches the control without a copy here.
void Application::set_control_caption(ControlRef control, std::string caption) {
    this->control(control).set_caption(std::move(caption));
}

void Application::do_default_verb(ControlRef control) {
    this->control(control).do_default_verb();
}

} // namespace dl::ui
