// SPDX-License-Identifier: MIT
// The one seam between the game and the machine it runs on. Everything above
// this interface (windows, controls, timers, the game's script) runs the same
// against the X11 backend on a desktop and against the headless backend in
// tests, which has no display and a clock that the test moves by hand.
#pragma once

#include "platform/midi_song.h"
#include "platform/regular_file.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace dl::platform {

struct PixelPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(PixelPoint, PixelPoint) = default;
};

struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(PixelSize, PixelSize) = default;
};

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool contains(PixelPoint p) const {
        return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
    }
    friend bool operator==(PixelRect, PixelRect) = default;
};

// A picture handed to the machine: rows of 0xAARRGGBB words, `pitch` words
// apart (a view of part of a larger picture has a pitch wider than its width).
// It names pixels it does not own; they live as long as the call.
struct PixelView {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};

// How far a window's client area lies inside its outer edges.
struct PixelInsets {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Whether a point of a window (from its top-left corner) lies in its client
// area: a window's own pointer shows there only, the standard arrow over the
// frame and title bar that the game draws around it.
inline bool in_client_area(PixelSize outer, PixelInsets frame, PixelPoint p) {
    return PixelRect{frame.left, frame.top, outer.width - frame.left - frame.right,
                     outer.height - frame.top - frame.bottom}
        .contains(p);
}

using WindowHandle = std::uint32_t;

// What the game asks of a new top-level window. Every window is borderless to
// the window system: the game draws its own frames and title bars, so they
// look the same everywhere and no window offers a box it does not have.
struct NativeWindowRequest {
    std::string title;
    PixelRect outer;
    bool in_taskbar = true;
    bool utility = false; // a small tool window
    PixelInsets frame;
    // A message box belongs to the window whose handler opened it: it stays
    // above that window, has no taskbar entry of its own, and when it goes
    // the keyboard focus goes back where it was.
    WindowHandle owner = 0;
    bool modal_box = false;
};

// An event from the window system, in the coordinates of the window's own
// top-left corner (frame included). Consecutive pointer motions over one
// window come as one, the latest: a fast pointer never piles up work.
struct PlatformEvent {
    enum class Type {
        mouse_down,
        mouse_up,
        mouse_move,
        mouse_leave,
        key_ascii,      // a key that gives a character: `key_ascii` holds its code
        key_tab,        // Tab, with `shift` when Shift is held
        close_request,  // the window manager (or Alt+F4) asks a window to close
        quit,           // SIGINT, SIGTERM or the session ending
        expose,         // the window must be presented again
        moved,          // the window now lies at `point` on the desktop
        screen_changed, // the screen's size changed (for no window in particular)
    };
    Type type{};
    WindowHandle window = 0;
    PixelPoint point{};
    bool left_button = true;
    int key_ascii = 0;
    bool shift = false;
    // When it happened, on the clock that timers count by.
    std::uint64_t time_ms = 0;
};

// Playback of the menu music; it plays for as long as this object lives.
class MusicPlayback {
  public:
    virtual ~MusicPlayback() = default;
};

// Raised when music cannot be had; the text says why, for the player.
class MusicUnavailable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The desktop's speech service, open for as long as this object lives.
class SpeechOutput {
  public:
    virtual ~SpeechOutput() = default;
    // Says `text`, cutting off whatever is still being said: the newest text
    // the player meets is the one worth hearing.
    virtual void say(const std::string& text) = 0;
};

// Raised when no speech service can be had; the text says why, for the player.
class SpeechUnavailable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Raised when the window system cannot do what it is asked; the text starts
// with what failed ("cannot open a window: ...", "cannot draw a window: ...").
class PlatformError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Platform {
  public:
    virtual ~Platform() = default;

    // The screen the game's windows are placed on: the primary display, where
    // it lies on the desktop and its size, in pixels.
    virtual PixelRect screen_rect() = 0;
    // The whole desktop: the smallest rectangle that holds every display.
    virtual PixelRect desktop_rect() = 0;
    // How many twips make one pixel of the screen: 15 where the game is drawn
    // at its design size, 15 / N where it is drawn N times as large (7.5 at 2).
    virtual float twips_per_pixel() = 0;
    // Where the pointer is now on the desktop.
    virtual PixelPoint pointer_on_screen() = 0;

    virtual WindowHandle create_window(const NativeWindowRequest& request) = 0;
    virtual void destroy_window(WindowHandle window) = 0;
    virtual void set_window_visible(WindowHandle window, bool visible) = 0;
    // A request: the window system (a window manager) may place the window
    // elsewhere, and says so with a `moved` event.
    virtual void set_window_rect(WindowHandle window, PixelRect outer) = 0;
    // The press just reported on `window` began a drag of its title bar:
    // whether the window system takes the drag over and moves the window
    // itself, as a window manager moves the windows it frames. When it does,
    // it holds the pointer until the button comes up, the game may never see
    // that release, and the window's new places come as `moved` events; when
    // it does not (the default), the game moves the window itself.
    virtual bool hand_over_title_bar_drag(WindowHandle window);
    virtual void raise_window(WindowHandle window) = 0;
    // Shows `picture`, the whole window composed by the game, frame included.
    // Only the part `changed` differs from the picture presented before, so
    // only that part need be copied (a window shown anew changes all of it).
    virtual void present(WindowHandle window, PixelView picture, PixelRect changed) = 0;
    virtual void set_window_icon(WindowHandle window, PixelView icon) = 0;
    // The pointer shown while over `window`; null: the standard arrow.
    virtual void set_window_cursor(WindowHandle window, const PixelView* cursor,
                                   PixelPoint hotspot) = 0;

    // Milliseconds on the clock that timers count by.
    virtual std::uint64_t now_ms() = 0;
    // The next event, waiting no later than `deadline_ms` (never when absent).
    // Returns nothing when the deadline comes first.
    virtual std::optional<PlatformEvent> wait_event(std::optional<std::uint64_t> deadline_ms) = 0;

    // Starts `song` playing from its beginning, over and over, returning at
    // once. Throws MusicUnavailable when no synthesiser or sound device can be
    // had.
    virtual std::unique_ptr<MusicPlayback> play_music_looping(const MidiSong& song) = 0;
    // Opens the desktop's speech service, loading what speaks only now: a
    // player who never asks for speech never loads it. Throws
    // SpeechUnavailable when there is none (the default).
    virtual std::unique_ptr<SpeechOutput> open_speech();
    // The directory that holds the running program.
    virtual std::filesystem::path program_directory() = 0;

    // The files the game finds at run time (the menu's song). Both backends
    // read the machine's own files, through these.
    // Whether anything at all stands at `path`: a file, a directory, a FIFO,
    // a link (dangling or not).
    virtual bool anything_at(const std::filesystem::path& path);
    // Opens a file for reading, once and without waiting; throws
    // FileUnavailable when it cannot be opened or is no regular file.
    virtual RegularFile open_file(const std::filesystem::path& path);
};

} // namespace dl::platform
