// SPDX-License-Identifier: MIT
#include "bench/recording_platform.h"

#include "bench/clock.h"

#include <algorithm>

namespace dl::bench {

// Wraps a real platform so that a benchmark can feed it events and timed actions while it records
// presents and turns. Scheduled actions and injected events wait in queues that next_event serves
// before it asks the real platform. wait_event surrounds that with the clock: it closes the
// running turn on entry and opens a new one on return.
void RecordingPlatform::schedule(std::uint64_t due_ms, std::function<void()> action) {
    scheduled_.push_back({due_ms, std::move(action)});
}

void RecordingPlatform::destroy_window(platform::WindowHandle window) {
    // Forgotten, so that a later window with the same handle counts its first present as first
    // again.
    presented_.erase(window);
    real_.destroy_window(window);
}

void RecordingPlatform::present(platform::WindowHandle window, platform::PixelView picture,
                                platform::PixelRect changed) {
    real_.present(window, picture, changed);
    const std::int64_t presented_ns = monotonic_ns();
    const bool first = !presented_[window];
    presented_[window] = true;
    if (on_present)
        on_present(window, presented_ns, first);
}

void RecordingPlatform::run_due_actions() {
    const std::uint64_t now = real_.now_ms();
    // An action may schedule more; those wait for the next pass.
    std::vector<Scheduled> due;
    // Due actions move to their own list before any runs, as an action that calls schedule would
    // change scheduled_ during the loop. They run in the order they were scheduled, not by due
    // time.
    auto not_yet = std::stable_partition(scheduled_.begin(), scheduled_.end(),
                                         [&](const Scheduled& s) { return s.due_ms > now; });
    std::move(not_yet, scheduled_.end(), std::back_inserter(due));
    scheduled_.erase(not_yet, scheduled_.end());
    for (Scheduled& action : due)
        action.action();
}

void RecordingPlatform::end_turns() {
    // Before the first wait, or when called twice, no turn is open and nothing is recorded.
    if (left_wait_ns_)
        turns_.push_back({monotonic_ns() - *left_wait_ns_, left_with_});
    left_wait_ns_.reset();
}

std::optional<platform::PlatformEvent>
RecordingPlatform::wait_event(std::optional<std::uint64_t> deadline_ms) {
    end_turns();
    std::optional<platform::PlatformEvent> event = next_event(deadline_ms);
    left_wait_ns_ = monotonic_ns();
    left_with_ = event ? std::optional(event->type) : std::nullopt;
    return event;
}

std::optional<platform::PlatformEvent>
RecordingPlatform::next_event(std::optional<std::uint64_t> deadline_ms) {
    for (;;) {
        run_due_actions();
        if (!injected_.empty()) {
            platform::PlatformEvent next = injected_.front();
            injected_.pop_front();
            return next;
        }
        std::optional<std::uint64_t> wake = deadline_ms;
        for (const Scheduled& s : scheduled_)
            if (!wake || s.due_ms < *wake)
                wake = s.due_ms;
        // With a deadline of 500 and an action due at 200, the real wait ends at 200 without an
        // event; the loop runs the action and waits on until 500, so the caller never sees the
        // early wake.
        if (auto event = real_.wait_event(wake))
            return event;
        if (deadline_ms && real_.now_ms() >= *deadline_ms)
            return std::nullopt;
    }
}

} // namespace dl::bench
