// SPDX-License-Identifier: MIT
// The game as a whole: its windows by name, the script its handlers see
// (script.h), the toolkit its windows are built with (toolkit.h), and the one
// event loop that raises clicks, key presses and timer ticks, one at a time,
// with the player's input and the message box's modal loop. The pointer's
// machines are in pointer.h.
#pragma once

#include "platform/platform.h"
#include "ui/description.h"
#include "ui/forms.h"
#include "ui/pictures.h"
#include "ui/pointer.h"
#include "ui/script.h"
#include "ui/toolkit.h"
#include "ui/window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace dl::ui {

class Application final : public Script, private ToolkitOwner {
  public:
    // `first_pictures`: those of the first window, decoding since before the
    // platform opened.
    // `aids`: what the player asked for beyond the game as it stands.
    Application(platform::Platform& platform, std::span<const WindowDescription* const> window_list,
                PicturesAhead first_pictures = {}, PlayAids aids = {});
    ~Application();

    // The script.
    [[noreturn]] void end() override;
    void message_box(std::string_view text, std::string_view title) override;
    float screen_width() const override { return toolkit_.screen_width(); }
    float screen_height() const override { return toolkit_.screen_height(); }

    // The slot of a window, or null when nothing has referenced it yet.
    Form* existing_form(std::string_view name) { return forms_.existing_form(name); }
    bool ended() const { return ended_; }
    // The box now open, if any.
    Window* open_message_box() const;
    void dismiss_message_box();
    Toolkit& toolkit() { return toolkit_; }

    // Runs the program's start-up steps, then its event loop until the
    // program ends; returns the exit status.
    int run(Handler start_up);
    // Runs `step` as the event loop would, ending the program cleanly if it
    // calls End; for start-up and for tests that act on the game directly.
    void run_step(const std::function<void()>& step);
    // Handles everything that is due now and waits for nothing: the events
    // already queued and the timers whose countdown has run out.
    void process_pending();
    // The next moment something is due: a timer or a tool tip.
    std::optional<std::uint64_t> next_deadline() const;

    // Every loaded window, in the order of the window list, the box last.
    const std::vector<Window*>& loaded_windows() const;

    // The delay before a tip shows under a resting pointer.
    static constexpr std::uint64_t tool_tip_delay_ms = ui::tool_tip_delay_ms;
    // How long H shows the hotspots, in keyboard play.
    static constexpr std::uint64_t hotspots_shown_ms = 2000;


  private:
    struct ProgramEnded {};

    // What the script's views ask (ui/script_face.cpp).
    const WindowDescription& described(std::string_view name) override;
    void show_form(const WindowDescription& window) override;
    void load_form(const WindowDescription& window) override;
    void unload_form(const WindowDescription& window) override;
    bool form_visible(const WindowDescription& window) override;
    void set_form_visible(const WindowDescription& window, bool visible) override;
    float form_measure(const WindowDescription& window, Measure measure) override;
    void set_form_measure(const WindowDescription& window, Measure measure, float twips) override;
    WindowState form_state(const WindowDescription& window) override;
    void set_form_state(const WindowDescription& window, WindowState state) override;
    bool control_visible(ControlRef control) override;
    void set_control_visible(ControlRef control, bool visible) override;
    bool control_enabled(ControlRef control) override;
    void set_control_enabled(ControlRef control, bool enabled) override;
    std::string control_caption(ControlRef control) override;
    void set_control_caption(ControlRef control, std::string caption) override;
    void do_default_verb(ControlRef control) override;
    Control& control(ControlRef control);
    struct MessageBox;

    // The event loop.
    void wait_and_handle(bool timers_tick);
    void handle(const platform::PlatformEvent& event);
    void fire_timers_due_before(const platform::PlatformEvent& event);
    void fire_due_timers(std::uint64_t now);
    // The screen changed its size, and perhaps the scale the game is drawn at.
    void follow_screen();
    void present_changed_windows();
    void finish_program();
    void window_made(const Window& window) override;
    void window_gone(const Window& window) override;
    void focus_taken(Window& window) override;
    void focus_lost(Window& window, Control& control) override;

    // The player's input.
    void handle_mouse_down(Window& window, platform::PixelPoint point);
    void handle_mouse_up(Window& window, platform::PixelPoint point);
    // The control's Click, the one way a click of any kind reaches it.
    void click(const Control& control);
    void handle_mouse_move(Window& window, platform::PixelPoint point);
    void handle_key(Window& window, const platform::PlatformEvent& event);
    // The windows whose controls take turns at the focus with `window`'s, in
    // the order of the window list: the shown windows that share the focus
    // ring with it, or the window alone.
    std::vector<Window*> focus_ring_of(Window& window) const;
    // Tab and Shift+Tab: the focus goes on from `from` (which may no longer
    // take it) to the next control of the ring, or back to the one before.
    void move_focus(Window& window, const Control* from, bool forward);
    Control* focused_in_ring(Window& window) const;
    void show_hotspots(Window& window);
    void hide_hotspots_when_due(std::uint64_t now);
    void handle_close_request(Window& window);
    void drag_to_pointer();
    void show_due_tool_tip();

    bool takes_input(const Window& window) const;
    Window* window_for(platform::WindowHandle handle) const;

    platform::Platform& platform_;
    // Declared first, so that they go last: windows going forget themselves there.
    Press press_;
    Drag drag_;
    ToolTipWait tip_;
    Toolkit toolkit_;
    Forms forms_;
    bool ended_ = false;
    // The window whose handler runs now: a message box it opens is its own.
    platform::WindowHandle acting_window_ = 0;
    std::vector<std::unique_ptr<MessageBox>> message_boxes_;
    // Until when H shows the hotspots.
    std::optional<std::uint64_t> hotspots_until_;
    // The loaded windows, found again only after one came or went: the loop
    // asks for them several times a turn.
    mutable std::vector<Window*> loaded_windows_;
    mutable bool loaded_windows_known_ = false;
};

} // namespace dl::ui
