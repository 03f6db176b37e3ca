// SPDX-License-Identifier: MIT
// Drives the whole game headless: a virtual clock, clicks and keys at points
// of named windows, and the message boxes answered as a player would.
#pragma once

#include "platform/headless/headless_platform.h"
#include "ui/application.h"

#include <memory>
#include <string>
#include <vector>

namespace dl::testing {

struct SeenMessageBox {
    std::string title;
    std::string text;
    std::uint64_t at_ms;
};

// What the player asked for beyond the game as it stands: keyboard play, and
// speech from the platform's speech service.
struct Asked {
    bool keyboard = false;
    bool speech = false;
};

class Harness {
  public:
    // The game's own windows and pictures on a screen of the given size.
    explicit Harness(platform::PixelSize screen = {800, 600}, float twips_per_pixel = 15,
                     Asked asked = {});
    Harness(std::span<const ui::WindowDescription* const> windows,
            platform::PixelSize screen = {800, 600}, float twips_per_pixel = 15,
            Asked asked = {});

    platform::HeadlessPlatform platform;
    std::unique_ptr<ui::Application> app;

    // The game's start-up, up to the first wait for input.
    void start();
    // Runs one step of the game as a handler would (ending cleanly on End).
    void act(const std::function<void()>& step);

    std::uint64_t now() { return platform.now_ms(); }
    // Lets `ms` milliseconds pass, every timer ticking when it is due.
    void advance(std::uint64_t ms);
    // A left click at a point of a window's client area, in pixels.
    void click(std::string_view window, int x, int y);
    void move_pointer(std::string_view window, int x, int y);
    void key(std::string_view window, int key_ascii);
    void tab(std::string_view window, bool shift = false);
    void close_request(std::string_view window);

    bool loaded(std::string_view window);
    bool shown(std::string_view window);
    ui::Window& window(std::string_view name);
    ui::Control& control(std::string_view window, std::string_view control);
    // Names of the visible controls of a window, front-most first.
    std::vector<std::string> visible_controls(std::string_view window);

    // Every message box shown so far. Unless told otherwise, each is answered
    // with Enter once it is up, after `message_box_delay_ms` of reading.
    std::vector<SeenMessageBox> message_boxes;
    std::uint64_t message_box_delay_ms = 500;
    // Runs (instead of pressing Enter) while a box is up; it must dismiss it.
    std::function<void(ui::Window& box)> answer;

  private:
    void send(platform::PlatformEvent event);
    void answer_box();
    platform::WindowHandle last_box_ = 0;
};

} // namespace dl::testing
