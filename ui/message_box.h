// A message box as the application keeps it while it is open.
#pragma once

#include "ui/application.h"

#include <array>
#include <memory>
#include <string>

namespace dl::ui {

struct Application::MessageBox {
    std::string text;
    std::string title;
    std::array<ControlDescription, 3> controls;
    WindowDescription description;
    std::unique_ptr<Window> window;
    bool dismissed = false;
};

} // namespace dl::ui
