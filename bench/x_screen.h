// SPDX-License-Identifier: MIT
// What the player sees and does, at the X server: the pixels of a program's
// window read back from the server, and input sent through XTEST as a
// keyboard and mouse would send it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace dl::bench {

// A window's pixels read back from the server, 0x00RRGGBB, row by row.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    friend bool operator==(const Frame&, const Frame&) = default;
};

// Whether `frame` shows the finished picture `finished`: it differs in at
// most 2% of the pixels that are lit (not black) in the finished one. A window
// that is still black, or shows only part of its picture, does not; a finished
// frame with a focus mark drawn or not yet drawn does.
bool shows_finished(const Frame& frame, const Frame& finished);

// Whether a window's `picture` is one its program drew: it is lit, and it is
// not merely what the screen showed there before (`old_screen`), which a
// newly mapped window shows until its program draws it.
bool own_picture(const Frame& picture, const Frame& old_screen);

// The first of a window's successive pictures that shows the last one,
// finished; `pictures` holds each distinct picture once, oldest first.
std::size_t first_finished(std::span<const Frame> pictures);

struct WindowPlace {
    unsigned long id = 0;
    int x = 0; // on the screen
    int y = 0;
    int width = 0;
    int height = 0;
};

class XScreen {
  public:
    XScreen(); // the server named by DISPLAY
    ~XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    // The program's viewable top-level window whose title holds
    // `title_part` (an empty one matches any), if there is one now.
    std::optional<WindowPlace> find_window(pid_t pid, const std::string& title_part);

    // Notes what the whole screen shows now. A window that has just been
    // mapped shows what was on the screen beneath it until the program draws
    // it, so a picture counts as the window's own only when it differs from
    // what was noted; note the screen just before the action that brings
    // the window.
    void note_screen();

    // Watches for that window until a picture of its own has stayed the same
    // for `settle_ms`, reading its pixels back every `glance` (by default
    // about once a millisecond, to time the picture closely), and returns
    // the monotonic time at which the finished picture was first read back.
    // Throws when no finished picture comes within `timeout_ms`.
    std::int64_t await_finished_frame(pid_t pid, const std::string& title_part, int settle_ms = 300,
                                      int timeout_ms = 20'000,
                                      std::chrono::microseconds glance = close_watch);
    static constexpr std::chrono::microseconds close_watch{500};

    // Input as the player gives it, through XTEST: the pointer moves, the
    // left button or a key (by its X name, "space") goes down or comes up.
    // Each returns the monotonic time taken just before the event was sent.
    std::int64_t move_pointer(int x, int y);
    std::int64_t button(bool down);
    std::int64_t key(const char* key_name, bool down);

  private:
    std::optional<Frame> read_back(const WindowPlace& window);
    // What the server has reported of top-level windows so far is let go.
    void forget_reported_maps();
    // Waits until the server reports a top-level window mapped, or until
    // `give_up` (monotonic ns) passes; false when it passed.
    bool await_reported_map(std::int64_t give_up);

    struct Connection;
    Connection* x_;
};

} // namespace dl::bench
