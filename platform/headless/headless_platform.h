// SPDX-License-Identifier: MIT
// The window system without a display: windows are records, events come from
// a queue that a test fills, and the clock moves only when the test moves it.
#pragma once

#include "platform/platform.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace dl::platform {

class HeadlessPlatform : public Platform {
  public:
    explicit HeadlessPlatform(PixelSize screen_size = {800, 600}, float twips_per_pixel = 15)
        : screen{0, 0, screen_size.width, screen_size.height}, twips_per_pixel_(twips_per_pixel) {}

    // The one display; a test may put its corner elsewhere on the desktop
    // before the game makes its windows.
    PixelRect screen;

    struct NativeWindow {
        NativeWindowRequest request;
        PixelRect rect;
        bool visible = false;
        bool has_icon = false;
        bool has_cursor = false;
        PixelPoint hotspot{};
        // How many times its size the cursor shows: the game's scale when it
        // was handed over.
        int cursor_scale = 0;
        int presented = 0;
        PixelRect last_changed{}; // the part the latest present changed
        // What the window shows, kept as a window surface keeps it: each
        // picture presented is copied in only where it changed.
        PixelSize shown_size{};
        std::vector<std::uint32_t> shown{};
    };

    // The virtual clock.
    void set_now(std::uint64_t ms) { now_ = ms; }

    // Queues an event that happens now, by the virtual clock.
    void push(PlatformEvent event);
    // Queues a pointer event at a place on the desktop: the window system
    // gives it to the window in that window's coordinates as the window lies
    // when the event is taken from the queue.
    void push_pointer(PlatformEvent event, PixelPoint on_screen);
    // The screen changes its size (RandR), and on the new one the game is to
    // be drawn at `twips_per_pixel`: the scale the platform works out anew.
    void change_screen(PixelSize size, float twips_per_pixel);
    // The window manager moves a window by its own means (Alt+drag) and says
    // so with a `moved` event.
    void move_by_window_manager(WindowHandle window, PixelPoint to);
    // When set, the window manager carries out the game's moves only once
    // the game has handled every event already queued, as a busy one does.
    bool window_manager_lags = false;
    // When set, a window manager runs that moves a window dragged by its
    // title bar itself: it takes every drag handed to it.
    bool window_manager_takes_drags = false;
    // The windows whose title-bar drags the game handed over, in order.
    std::vector<WindowHandle> drags_handed_over;
    // Called when the game waits with nothing queued (a message box is open);
    // it may queue events or move the clock. Without it such a wait fails.
    std::function<void()> when_waiting;

    const std::map<WindowHandle, NativeWindow>& windows() const { return windows_; }
    // Every window made so far, in the order made, alive or gone.
    const std::vector<std::string>& window_history() const { return history_; }

    // Music: how many songs play now.
    int music_playing = 0;
    std::filesystem::path program_dir = "/nonexistent/driftlantern-test";
    // Speech: whether a speech service is there, and every text said to it
    // while it was open, in order.
    bool speech_service = true;
    std::vector<std::string> spoken;

    PixelRect screen_rect() override { return screen; }
    PixelRect desktop_rect() override { return screen; }
    float twips_per_pixel() override { return twips_per_pixel_; }
    PixelPoint pointer_on_screen() override { return pointer_; }
    WindowHandle create_window(const NativeWindowRequest& request) override;
    void destroy_window(WindowHandle window) override { windows_.erase(window); }
    void set_window_visible(WindowHandle window, bool visible) override {
        windows_.at(window).visible = visible;
    }
    void set_window_rect(WindowHandle window, PixelRect outer) override;
    bool hand_over_title_bar_drag(WindowHandle window) override;
    void raise_window(WindowHandle) override {}
    void present(WindowHandle window, PixelView picture, PixelRect changed) override;
    void set_window_icon(WindowHandle window, PixelView) override {
        windows_.at(window).has_icon = true;
    }
    void set_window_cursor(WindowHandle window, const PixelView* cursor,
                           PixelPoint hotspot) override;
    std::uint64_t now_ms() override { return now_; }
    std::optional<PlatformEvent> wait_event(std::optional<std::uint64_t> deadline_ms) override;
    std::unique_ptr<MusicPlayback> play_music_looping(const MidiSong& song) override;
    std::unique_ptr<SpeechOutput> open_speech() override;
    std::filesystem::path program_directory() override { return program_dir; }

  private:
    struct Queued {
        PlatformEvent event;
        std::optional<PixelPoint> on_screen;
    };
    PlatformEvent take_next();
    void carry_out_lagging_moves();

    float twips_per_pixel_;
    std::uint64_t now_ = 0;
    WindowHandle next_handle_ = 1;
    std::map<WindowHandle, NativeWindow> windows_;
    std::vector<std::string> history_;
    std::deque<Queued> events_;
    std::vector<std::pair<WindowHandle, PixelRect>> lagging_moves_;
    PixelPoint pointer_{};
    int idle_waits_ = 0;
};

} // namespace dl::platform
