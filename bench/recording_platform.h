// SPDX-License-Identifier: MIT
// A Platform that passes every call through to the real one, noting when each
// window first reaches the screen, and that lets a benchmark drive the game:
// events it injects come out of wait_event before the real window system's,
// and actions it schedules run when the event loop next waits at or after
// their time. Between a benchmark's actions the game runs exactly as on the
// real platform: the same deadlines reach the same wait.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

namespace dl::bench {

class RecordingPlatform : public platform::Platform {
  public:
    explicit RecordingPlatform(platform::Platform& real) : real_(real) {}

    // Called after a window's picture has been handed to the screen, with
    // the monotonic time at which presenting returned and whether it was the
    // window's first.
    std::function<void(platform::WindowHandle, std::int64_t presented_ns, bool first)> on_present;

    // Called as the game asks for a window, shows one or starts its music,
    // and as the music has started: "create", "show", "music", "music-playing".
    std::function<void(std::string_view call)> on_call;

    // Queues an event that happens now.
    void inject(platform::PlatformEvent event) {
        event.time_ms = real_.now_ms();
        injected_.push_back(event);
    }
    // `action` runs once the platform clock reads `due_ms` or later, from
    // inside the event loop's wait, between two events.
    void schedule(std::uint64_t due_ms, std::function<void()> action);

    // A stretch of the event loop away from its wait: from one wait's return
    // to the next wait, or to `end_turns`. An event that comes meanwhile
    // waits for the rest of it, so the longest bounds how long any event
    // waited before its handler ran. `began_with` is the event the wait
    // returned, or nothing when it returned at a deadline (the timers' turn).
    struct Turn {
        std::int64_t ns;
        std::optional<platform::PlatformEvent::Type> began_with;
    };
    const std::vector<Turn>& turns() const { return turns_; }
    // Closes the turn in progress, as the program ends.
    void end_turns();

    platform::PixelRect screen_rect() override { return real_.screen_rect(); }
    platform::PixelRect desktop_rect() override { return real_.desktop_rect(); }
    float twips_per_pixel() override { return real_.twips_per_pixel(); }
    platform::PixelPoint pointer_on_screen() override { return real_.pointer_on_screen(); }
    platform::WindowHandle create_window(const platform::NativeWindowRequest& request) override {
        note("create");
        return real_.create_window(request);
    }
    void destroy_window(platform::WindowHandle window) override;
    void set_window_visible(platform::WindowHandle window, bool visible) override {
        if (visible)
            note("show");
        real_.set_window_visible(window, visible);
    }
    void set_window_rect(platform::WindowHandle window, platform::PixelRect outer) override {
        real_.set_window_rect(window, outer);
    }
    void raise_window(platform::WindowHandle window) override { real_.raise_window(window); }
    void present(platform::WindowHandle window, platform::PixelView picture,
                 platform::PixelRect changed) override;
    void set_window_icon(platform::WindowHandle window, platform::PixelView icon) override {
        real_.set_window_icon(window, icon);
    }
    void set_window_cursor(platform::WindowHandle window, const platform::PixelView* cursor,
                           platform::PixelPoint hotspot) override {
        real_.set_window_cursor(window, cursor, hotspot);
    }
    std::uint64_t now_ms() override { return real_.now_ms(); }
    std::optional<platform::PlatformEvent>
    wait_event(std::optional<std::uint64_t> deadline_ms) override;
    std::unique_ptr<platform::MusicPlayback>
    play_music_looping(const platform::MidiSong& song) override {
        note("music");
        auto playback = real_.play_music_looping(song);
        note("music-playing");
        return playback;
    }
    std::filesystem::path program_directory() override { return real_.program_directory(); }

  private:
    struct Scheduled {
        std::uint64_t due_ms;
        std::function<void()> action;
    };
    void note(std::string_view call) {
        if (on_call)
            on_call(call);
    }
    void run_due_actions();
    std::optional<platform::PlatformEvent> next_event(std::optional<std::uint64_t> deadline_ms);

    platform::Platform& real_;
    std::deque<platform::PlatformEvent> injected_;
    std::vector<Scheduled> scheduled_;
    std::map<platform::WindowHandle, bool> presented_;
    std::optional<std::int64_t> left_wait_ns_;
    std::optional<platform::PlatformEvent::Type> left_with_;
    std::vector<Turn> turns_;
};

} // namespace dl::bench
