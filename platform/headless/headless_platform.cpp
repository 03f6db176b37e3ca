// SPDX-License-Identifier: MIT
#include "platform/headless/headless_platform.h"

#include "platform/pixel_scale.h"

#include <algorithm>
#include <stdexcept>

namespace dl::platform {

// Plays the part of a window system in memory: windows are map entries, input waits in one queue,
// and time is a counter that is stamped onto events as they are queued. The push calls and the
// simulated window manager fill the queue; wait_event drains it through take_next, which turns
// desktop places into window coordinates. With the queue empty, wait_event tries delayed moves,
// then the test's hook, and only then lets the clock jump to the deadline. Lookups with at() throw
// std::out_of_range for a handle that is not in the map.
WindowHandle HeadlessPlatform::create_window(const NativeWindowRequest& request) {
    // Handles count up from 1 and are not reused after a window is destroyed, so the default 0 in
    // an event or an owner field names no window.
    WindowHandle handle = next_handle_++;
    windows_[handle] = {.request = request, .rect = request.outer};
    history_.push_back(request.title);
    return handle;
}

void HeadlessPlatform::set_window_cursor(WindowHandle window, const PixelView* cursor,
                                         PixelPoint hotspot) {
    windows_.at(window).has_cursor = cursor != nullptr;
    windows_.at(window).hotspot = hotspot;
    windows_.at(window).cursor_scale = pixel_scale_for(twips_per_pixel_);
}

void HeadlessPlatform::present(WindowHandle window, PixelView picture, PixelRect changed) {
    NativeWindow& native = windows_.at(window);
    ++native.presented;
    native.last_changed = changed;
    const PixelSize size{picture.width, picture.height};
    if (native.shown_size != size) { // a surface of the new size holds nothing yet
        native.shown_size = size;
        native.shown.assign(std::size_t(size.width) * std::size_t(size.height), 0);
    }
    // Clips the changed part to the picture: x = -5 with width 20 copies columns 0 to 14.
    const int left = std::max(0, changed.x), top = std::max(0, changed.y);
    const int right = std::min(size.width, changed.x + changed.width);
    const int bottom = std::min(size.height, changed.y + changed.height);
    // Only the width needs this test: a reversed range would be invalid for std::copy, whereas top
    // >= bottom simply runs the loop zero times.
    if (left >= right)
        return;
    for (int y = top; y < bottom; ++y)
        std::copy(picture.pixels + std::ptrdiff_t(y) * picture.pitch + left,
                  picture.pixels + std::ptrdiff_t(y) * picture.pitch + right,
                  native.shown.begin() + std::ptrdiff_t(y) * size.width + left);
}

// An immediate move queues no event; a lagging one is carried out once wait_event finds the queue
// empty, and then reports itself as `moved`.
void HeadlessPlatform::set_window_rect(WindowHandle window, PixelRect outer) {
    if (window_manager_lags)
        lagging_moves_.emplace_back(window, outer);
    else
        windows_.at(window).rect = outer;
}

bool HeadlessPlatform::hand_over_title_bar_drag(WindowHandle window) {
    drags_handed_over.push_back(window);
    return window_manager_takes_drags;
}

void HeadlessPlatform::push(PlatformEvent event) {
    event.time_ms = now_;
    events_.push_back({event, std::nullopt});
}

void HeadlessPlatform::change_screen(PixelSize size, float twips_per_pixel) {
    screen = {screen.x, screen.y, size.width, size.height};
    twips_per_pixel_ = twips_per_pixel;
    push({.type = PlatformEvent::Type::screen_changed});
}

void HeadlessPlatform::push_pointer(PlatformEvent event, PixelPoint on_screen) {
    event.time_ms = now_;
    events_.push_back({event, on_screen});
}

// The record changes at once, even when window_manager_lags is set, while the game learns of it
// only when it takes the event.
void HeadlessPlatform::move_by_window_manager(WindowHandle window, PixelPoint to) {
    PixelRect& rect = windows_.at(window).rect;
    rect.x = to.x;
    rect.y = to.y;
    push({.type = PlatformEvent::Type::moved, .window = window, .point = to});
}

void HeadlessPlatform::carry_out_lagging_moves() {
    // Moves run in the order they were asked for, so the last one for a window wins; a window
    // destroyed in the meantime is skipped.
    for (auto [window, rect] : lagging_moves_)
        if (windows_.contains(window)) {
            windows_.at(window).rect = rect;
            push({.type = PlatformEvent::Type::moved, .window = window, .point = {rect.x, rect.y}});
        }
    lagging_moves_.clear();
}

// The queue must not be empty; wait_event checks that before calling.
PlatformEvent HeadlessPlatform::take_next() {
    using Type = PlatformEvent::Type;
    auto is_motion = [](const Queued& queued) { return queued.event.type == Type::mouse_move; };
    // Drops a motion when the next event is a motion over the same window. Moves A, B, C and then
    // a release come out as C and the release; a press between two moves keeps both.
    while (events_.size() > 1 && is_motion(events_[0]) && is_motion(events_[1]) &&
           events_[0].event.window == events_[1].event.window)
        events_.pop_front();
    Queued next = events_.front();
    events_.pop_front();
    PlatformEvent& event = next.event;
    bool from_pointer = event.type == Type::mouse_down || event.type == Type::mouse_up ||
                        event.type == Type::mouse_move;
    // A pointer event for a window that is gone passes through unconverted and leaves pointer_ as
    // it was.
    if (auto window = windows_.find(event.window); from_pointer && window != windows_.end()) {
        PixelPoint corner{window->second.rect.x, window->second.rect.y};
        if (next.on_screen)
            event.point = {next.on_screen->x - corner.x, next.on_screen->y - corner.y};
        // By now the point is relative to the window however it was queued, so adding the corner
        // gives the desktop place: corner (100, 50) and point (10, 10) make (110, 60).
        pointer_ = {corner.x + event.point.x, corner.y + event.point.y};
    }
    return event;
}

std::optional<PlatformEvent>
HeadlessPlatform::wait_event(std::optional<std::uint64_t> deadline_ms) {
    if (events_.empty())
        carry_out_lagging_moves();
    // The hook is skipped when the deadline has already passed, since such a call does not really
    // wait.
    if (events_.empty() && !(deadline_ms && *deadline_ms <= now_) && when_waiting)
        when_waiting();
    if (!events_.empty()) {
        idle_waits_ = 0;
        return take_next();
    }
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
// Counts itself in music_playing through a reference, so the platform must outlive the playback
// object.
class FakePlayback : public MusicPlayback {
  public:
    explicit FakePlayback(int& playing) : playing_(playing) { ++playing_; }
    ~FakePlayback() override { --playing_; }

  private:
    int& playing_;
};

// Appends to the platform's own list, which therefore must outlive this object.
class RecordingSpeech : public SpeechOutput {
  public:
    explicit RecordingSpeech(std::vector<std::string>& spoken) : spoken_(spoken) {}
    void say(const std::string& text) override { spoken_.push_back(text); }

  private:
    std::vector<std::string>& spoken_;
};
} // namespace

std::unique_ptr<MusicPlayback> HeadlessPlatform::play_music_looping(const MidiSong&) {
    return std::make_unique<FakePlayback>(music_playing);
}

std::unique_ptr<SpeechOutput> HeadlessPlatform::open_speech() {
    if (!speech_service)
        throw SpeechUnavailable("no speech service is running");
    return std::make_unique<RecordingSpeech>(spoken);
}

} // namespace dl::platform
