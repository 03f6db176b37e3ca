// What the game's handlers see: the windows by name, showing, loading and
// unloading them, the end, the message box and the screen. Nothing of the
// toolkit's insides is on this face; the Application behind it keeps them.
#pragma once

#include "ui/forms.h"

#include <string_view>

namespace dl::ui {

class Script {
  public:
    // The window of that name, its instance made on first reference.
    virtual Form& form(std::string_view name) = 0;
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
};

} // namespace dl::ui
