// What SDL does not do for the game's windows on an X server: map, raise and
// focus them without waiting on the window manager, tell the window manager
// who owns a message box, write titles every reader can read, and draw on
// displays whose pixel format SDL's window surface does not know.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct SDL_Window;

namespace dl::platform::x11 {

// What the desktop tells every program on the X server, read once at
// start-up before any window is made: the resource database that xrdb loads
// (empty when none), the largest cursor the server can show, up to the size
// asked for, and the visual the game's windows are to have where SDL's
// choice will not do: a display whose default visual is not true colour (an
// 8-bit palette) gets them in its deepest true-colour visual, which the
// converting path below can draw into.
struct DesktopSettings {
    std::string resources;
    PixelSize largest_cursor;
    std::optional<unsigned long> window_visual;
};
DesktopSettings read_desktop_settings(PixelSize cursor_wanted);

// Whether SDL asked for an X input method and the game refused it (see
// XOpenIM in the source): key presses then type only Latin-1 text.
bool input_method_refused();

// Shows the window, or brings it back from minimised, and puts it on top.
// Returns at once: it never waits for the window manager to answer.
void map_and_raise(SDL_Window* window);

// The way the larger pictures reach a local X server: copied by the server
// out of a segment of memory shared with it, instead of read off the socket
// (20 MB at 4x). One segment serves every window in turn and is kept: its
// pages cost far more to touch the first time, on both sides, than a picture
// costs to copy into them, so it is made and touched while the game waits
// for the player, once a picture has shown how large it has to be. Pictures
// under a million pixels cross the socket in well under a millisecond and
// keep no segment's memory; neither do remote displays, nor servers that
// refuse the segment.
class SharedPictureMemory {
  public:
    SharedPictureMemory();
    ~SharedPictureMemory(); // the segment goes while the display is still open
    SharedPictureMemory(const SharedPictureMemory&) = delete;
    SharedPictureMemory& operator=(const SharedPictureMemory&) = delete;

    // Whether a picture has been shown larger than the segment holds.
    bool wants_readying() const;
    // Makes and touches a segment for the largest picture shown.
    void ready();

    // What the backgrounds below use it through, in Xlib's terms.
    class Segment;
    Segment& segment() { return *segment_; }

  private:
    std::unique_ptr<Segment> segment_;
};

// A window's picture kept by the X server as the window's background. The
// server paints it the moment the window is mapped (the first frame the
// player sees is the finished one, not black nor what lay beneath, with no
// Expose and no redraw) and at every exposure after; a change is sent as
// the changed part alone, straight from the game's pixels or, where it is
// large, by way of the shared memory above.
class BackgroundPicture {
  public:
    // Null where it cannot be had (not X, or a visual whose pixels are not
    // 0x00RRGGBB words): then present as usual.
    // Larger pictures go through `shared`, which outlives the background.
    static std::unique_ptr<BackgroundPicture> for_window(SDL_Window* window, PixelView picture,
                                                         SharedPictureMemory& shared);
    // The window keeps the picture as its background until it goes.
    virtual ~BackgroundPicture() = default;
    virtual PixelSize size() const = 0;
    // `changed`, a part of `picture` (as large as the background), is put
    // into the background and painted on the window.
    virtual void update(PixelView picture, PixelRect changed) = 0;
};
// Gives the window back its empty background, for a picture drawn another
// way, so that a later exposure never flashes the old one before the redraw.
void clear_background(SDL_Window* window);
// Hides the window (whatever SDL has yet heard of its being shown).
void withdraw(SDL_Window* window);
// Gives the window the keyboard focus: through the window manager when one
// runs; by itself when none does, and only once the window is viewable (a
// focus request for a window not yet viewable is a protocol error).
void activate(SDL_Window* window);
// Types `box` as a modal dialog of `owner`: kept above it, no taskbar entry.
void make_dialog_of(SDL_Window* box, SDL_Window* owner);
// Asks the window manager for a mapped box's states once more (modal, no
// taskbar or pager entry): one that withdrew the box as it was mapped anew
// dropped the states it had.
void ask_for_dialog_states(SDL_Window* box);
// The title in both forms a taskbar may read: the legacy ones (WM_NAME,
// WM_ICON_NAME) in Latin-1 as X expects, the EWMH ones in UTF-8; and the
// class that the desktop entry names.
void set_names(SDL_Window* window, std::string_view utf8_title);
// Tells every window manager that the window has no decorations of its own:
// SDL writes the Motif hints only where the server already knows their atom,
// and otherwise marks the window transient for the root window, which some
// window managers answer with a title bar of their own.
void keep_undecorated(SDL_Window* window);
// The window is asked to fill the screen (over the desktop's panels) or no
// longer to.
void set_full_screen(SDL_Window* window, bool full_screen);
// Puts the window back above the game's other windows where the window
// manager let one of them rise over it and ignored the request to raise it
// (given a moment to carry it out): the window is mapped anew, once the
// window manager has withdrawn it, which every window manager stacks on top.
// True when it had to.
bool restack_above(SDL_Window* window, std::span<SDL_Window* const> others);
// Where the window's own top-left pixel is on the screen, inside whatever
// frame or border a window manager put round it.
std::optional<PixelPoint> client_origin(SDL_Window* window);
// Asks the window manager to move the window's top-left pixel to `at`, for
// one that leaves a client's own move requests alone (spectrwm). Returns at
// once; a move event tells where the window went.
void ask_to_move(SDL_Window* window, PixelPoint at);
// Tells the window manager again that the window's size is fixed, as SDL did
// when it made it.
void fix_size(SDL_Window* window, PixelSize size);
// Whether the window manager has the window minimised (or hidden away).
bool minimised(SDL_Window* window);
// Whether the window is on the screen: mapped, and by the window manager
// too when one runs.
bool viewable(SDL_Window* window);

// One colour channel (0..255) placed in a visual's channel mask, scaled to
// its width: 3 bits in an 8-bit display, 10 in a 30-bit one.
std::uint32_t channel_in_mask(std::uint8_t value, std::uint32_t mask);

// Draws ARGB pictures into a window of any true-colour visual, converting
// each pixel; for the displays SDL's window surface has no format for.
class ConvertingPresenter {
  public:
    // Null when the window is not an X window of a visual with colour masks.
    static std::unique_ptr<ConvertingPresenter> for_window(SDL_Window* window);
    virtual ~ConvertingPresenter() = default;
    virtual void present(PixelView picture) = 0;
};

} // namespace dl::platform::x11
