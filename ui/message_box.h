// SPDX-License-Identifier: MIT
// A message box as the application keeps it while it is open.
#pragma once

#include "ui/application.h"

#include <array>
#include <memory>
#include <string>

namespace dl::ui {

struct Application::MessageBox {
    // What OK and the close box do: this box, being the one in
    // front, is done.
    struct Dismiss {
        MessageBox& box;
        void operator()(Script&) const { box.dismissed = true; }
    };
    Dismiss dismiss{*this};
    std::string text;
    std::string title;
    std::array<ControlDescription, 3> controls;
    WindowDescription description;
    std::unique_ptr<Window> window;
    bool dismissed = false;
};

} // namespace dl::ui
