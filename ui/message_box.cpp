// SPDX-License-Identifier: MIT
#include "ui/message_box.h"

#include "ui/information_icon.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace dl::ui {

// The modal loop: the box runs the event loop inside the handler that opened
// it, until the player dismisses it.

void Application::message_box(std::string_view text, std::string_view title) {
    auto box = std::make_unique<MessageBox>();
    box->text = text;
    box->title = title;
    // Laid out like the desktop's own: the icon at the left, the text beside
    // it, one OK button centred below.
    Font& font = toolkit_.fonts().default_font();
    const float twips_per_pixel = toolkit_.twips_per_pixel();
    auto twips = [=](int pixels) { return int(std::lround(float(pixels) * twips_per_pixel)); };
    // In screen pixels: the design's, times the game's scale, beside text
    // measured in fonts opened at that scale.
    const int n = toolkit_.pixel_scale();
    const int margin = 12 * n, icon = 32 * n, button_width = 75 * n, button_height = 23 * n;
    int text_width_px = text_width(font, text) + 2 * n;
    int text_height_px = line_height(font);
    int text_left = margin + icon + margin;
    int client_width = std::max(text_left + text_width_px + margin, button_width + 2 * margin);
    int button_top = margin + std::max(icon, text_height_px) + margin;
    int client_height = button_top + button_height + margin;
    box->controls = {{
        {.name = "cmdOK",
         .kind = ControlKind::CommandButton,
         .left = twips((client_width - button_width) / 2),
         .top = twips(button_top),
         .width = twips(button_width),
         .height = twips(button_height),
         .focus_order = 0,
         .caption = "OK",
         .on_click = box->dismiss},
        {.name = "lblText",
         .kind = ControlKind::Label,
         .left = twips(text_left),
         .top = twips(margin + (icon - text_height_px) / 2),
         .width = twips(text_width_px),
         .height = twips(text_height_px),
         .caption = box->text,
         .back_style = BackStyle::Transparent},
        {.name = "imgInformation",
         .kind = ControlKind::Image,
         .left = twips(margin),
         .top = twips(margin),
         .width = twips(icon),
         .height = twips(icon),
         .picture = information_icon},
    }};
    box->description = {.name = "MessageBox",
                        .caption = box->title,
                        .client_width = twips(client_width),
                        .client_height = twips(client_height),
                        .border_style = BorderStyle::FixedDialog,
                        .start_up_position = StartUpPosition::CenterScreen,
                        .controls = box->controls,
                        .on_close_request = box->dismiss};
    box->window = std::make_unique<Window>(toolkit_, box->description, acting_window_);
    message_boxes_.push_back(std::move(box));
    MessageBox& open = *message_boxes_.back();
    // Heard before its button, which takes the focus as the box shows.
    toolkit_.say(open.title);
    toolkit_.say(open.text);
    open.window->set_visible(true);
    // Timers do not tick while the box is open. The closing message's own
    // timer stays on until its box is dismissed; letting it tick would open
    // the box again, inside itself, and run the end twice.
    platform::WindowHandle owner = acting_window_;
    // What the handler changed before it opened the box shows before the box
    // waits: a button clicked to open it is drawn raised again at once, not
    // pushed in until the pointer next moves.
    present_changed_windows();
    while (!open.dismissed && !ended_)
        wait_and_handle(false);
    message_boxes_.pop_back();
    acting_window_ = owner;
}

Window* Application::open_message_box() const {
    return message_boxes_.empty() ? nullptr : message_boxes_.back()->window.get();
}

void Application::dismiss_message_box() {
    if (!message_boxes_.empty())
        message_boxes_.back()->dismissed = true;
}

} // namespace dl::ui
