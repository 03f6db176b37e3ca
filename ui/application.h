// The game's windows and the operations its handlers call on them: show,
// load, unload, end, the message box; and the one event loop that raises
// clicks, key presses and timer ticks, one at a time. The windows by name
// are in forms.h, the pointer's machines in pointer.h; the loop, the input
// and the message box each have a file of their own.
#pragma once

#include "formats/picture.h"
#include "platform/platform.h"
#include "ui/description.h"
#include "ui/forms.h"
#include "ui/pointer.h"
#include "ui/text.h"
#include "ui/window.h"

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dl::ui {

// A picture of a file decoded at its own size, ahead of the window that shows it.
struct DecodedPicture {
    const formats::Asset* file;
    std::shared_ptr<const Surface> picture;
};

// The pictures of files windows show: their backgrounds, icons and pointers
// and their controls' pictures, each once. Safe on any thread; a picture
// that cannot be decoded is left out, for the window's own Load to meet and
// report.
std::vector<DecodedPicture> decode_pictures_of(std::span<const WindowDescription* const> windows);
// The same on a thread of its own (or, should no thread be had, when the
// result is asked for).
std::future<std::vector<DecodedPicture>>
decode_pictures_ahead(std::vector<const WindowDescription*> windows);

class Application {
  public:
    Application(platform::Platform& platform,
                std::span<const WindowDescription* const> window_list);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The window of that name, its instance made on first reference.
    Form& form(std::string_view name) { return forms_.form(name); }
    // The slot of a window, or null when nothing has referenced it yet.
    Form* existing_form(std::string_view name) { return forms_.existing_form(name); }

    void show(std::string_view window) { form(window).show(); }
    void load(std::string_view window) { form(window).load(); }
    void unload(std::string_view window) { form(window).unload(); }
    // Ends the program at once: no handler runs after it, every window goes.
    [[noreturn]] void end();
    bool ended() const { return ended_; }

    // A modal box with the information icon and one OK button; returns when
    // the player has dismissed it. While it is open no other window takes
    // clicks or keys, and no timer ticks.
    void message_box(std::string_view text, std::string_view title);
    // The box now open, if any.
    Window* open_message_box() const;
    void dismiss_message_box();

    // The screen, in twips, as single-precision numbers.
    float screen_width() const;
    float screen_height() const;
    float twips_per_pixel() const { return twips_per_pixel_; }
    // How many screen pixels, each way, the game draws for one of its design
    // pixels: 2 at 7.5 twips per pixel.
    int pixel_scale() const { return pixel_scale_; }
    // The screen in pixels: the primary display, where it lies on the desktop.
    platform::PixelRect screen_rect() const { return platform_.screen_rect(); }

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

    platform::Platform& platform() { return platform_; }
    Fonts& fonts() { return fonts_; }
    // The picture a property holds, decoded; null when it holds none. At a
    // `scale` above 1 it is that many times as large, each pixel a block.
    // Identical copies of a picture share one image while any window holds it.
    std::shared_ptr<const Surface> picture_for(const PictureRef& property, int scale = 1);
    // Pictures decoded before the program runs (while the platform started):
    // the next step (the start-up) finds them ready. Pictures decoded ahead
    // are let go after the step or the event loop's turn that took them: the
    // windows built meanwhile hold theirs.
    void adopt_decoded(std::vector<DecodedPicture> pictures);
    // Decodes the pictures of these windows on a thread while the game waits
    // for the player (the windows a window leads to, once it has loaded).
    void decode_ahead(std::span<const WindowDescription* const> windows);
    // A window is being built: if its pictures were decoded ahead, they (and
    // those of the others decoded with them) are ready for this step.
    void take_decoded_ahead(const WindowDescription& window);
    std::uint64_t next_timer_sequence() { return ++timer_sequence_; }
    std::uint64_t now() { return platform_.now_ms(); }

    // Every loaded window, in the order of the window list, the box last.
    std::vector<Window*> loaded_windows() const;
    // A window is going away: nothing may point at it any more.
    void forget_window(const Window& window);

    // The delay before a tip shows under a resting pointer.
    static constexpr std::uint64_t tool_tip_delay_ms = ui::tool_tip_delay_ms;

  private:
    struct ProgramEnded {};
    struct MessageBox;

    // The event loop.
    void wait_and_handle(bool timers_tick);
    void handle(const platform::PlatformEvent& event);
    void fire_timers_due_before(const platform::PlatformEvent& event);
    void fire_due_timers(std::uint64_t now);
    void present_changed_windows();
    void finish_program();

    // The player's input.
    void handle_mouse_down(Window& window, platform::PixelPoint point);
    void handle_mouse_up(Window& window, platform::PixelPoint point);
    void handle_mouse_move(Window& window, platform::PixelPoint point);
    void handle_key(Window& window, const platform::PlatformEvent& event);
    void handle_close_request(Window& window);
    void drag_to_pointer();
    void show_due_tool_tip();

    bool takes_input(const Window& window) const;
    Window* window_for(platform::WindowHandle handle) const;

    platform::Platform& platform_;
    Forms forms_;
    Fonts fonts_;
    float twips_per_pixel_;
    int pixel_scale_;
    std::uint64_t timer_sequence_ = 0;
    bool ended_ = false;
    // The window whose handler runs now: a message box it opens is its own.
    platform::WindowHandle acting_window_ = 0;
    std::vector<std::unique_ptr<MessageBox>> message_boxes_;
    struct CachedPicture {
        const std::uint8_t* bytes;
        int scale;
        std::weak_ptr<const Surface> picture;
    };
    std::vector<CachedPicture> picture_cache_;
    std::vector<DecodedPicture> decoded_ahead_;
    std::span<const WindowDescription* const> decoding_ahead_for_;
    std::future<std::vector<DecodedPicture>> decoding_ahead_;

    // The pointer.
    Press press_;
    Drag drag_;
    ToolTipWait tip_;
};

} // namespace dl::ui
