/*
 * Stands in for the window system without a screen: windows are records kept by handle, and time
 * is a counter that waiting moves forward. A wait hands out queued events first, after giving a
 * hook the chance to queue some. With none queued, it jumps the clock to the deadline instead of
 * sleeping.
 */
#include "ui/headless_platform.h"

#include <stdexcept>

namespace dl::ui {

WindowHandle HeadlessPlatform::create_window(const NativeWindowRequest& request) {
    WindowHandle handle = next_handle_++;
    windows_[handle] = {.request = request, .rect = request.outer};
    history_.push_back(request.title);
    return handle;
}

void HeadlessPlatform::set_window_cursor(WindowHandle window, const PixelView* cursor,
                                         PixelPoint hotspot) {
    windows_.at(window).has_cursor = cursor != nullptr;
    windows_.at(window).hotspot = hotspot;
}

std::optional<PlatformEvent>
HeadlessPlatform::wait_event(std::optional<std::uint64_t> deadline_ms) {
    // A deadline already reached is a mere poll, as in `process_pending`, so the hook stays out of
    // it.
    if (events_.empty() && !(deadline_ms && *deadline_ms <= now_) && when_waiting)
        when_waiting();
    if (!events_.empty()) {
        idle_waits_ = 0;
        PlatformEvent event = events_.front();
        events_.pop_front();
        return event;
    }
    // The count restarts with each event delivered; the 1001st wait without a deadline since then
    // throws.
    if (!deadline_ms) {
        // The hook may have answered without an event (dismissing a box
        // directly); a wait that never sees anything is a test that hangs.
        if (++idle_waits_ > 1000)
            throw std::logic_error("the game waits for input that never comes");
        return std::nullopt;
    }
    // Waiting lets the time pass until the deadline.
    if (*deadline_ms > now_)
        now_ = *deadline_ms;
    return std::nullopt;
}

namespace {
class FakePlayback : public MusicPlayback {
  public:
    // Holds the platform's own counter by reference, so the platform must outlive the playback.
    explicit FakePlayback(int& playing) : playing_(playing) { ++playing_; }
    ~FakePlayback() override { --playing_; }

  private:
    int& playing_;
};
} // namespace

std::unique_ptr<MusicPlayback>
HeadlessPlatform::play_music_looping(const std::filesystem::path& midi_file) {
    // Checked first, so a refused file is neither recorded nor counted as playing.
    if (!music_failure.empty())
        throw MusicUnavailable(music_failure);
    music_started.push_back(midi_file);
    return std::make_unique<FakePlayback>(music_playing);
}

} // namespace dl::ui
