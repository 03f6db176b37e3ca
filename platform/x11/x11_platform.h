// SPDX-License-Identifier: MIT
// The window system of a Linux desktop: the X server (or XWayland), spoken
// to over one XCB connection. The game's windows are ordinary top-level
// windows that the window manager frames as it frames any (the game draws
// its own title bars, so they ask for no decorations); their pictures are
// kept by the server, which paints them at every exposure; keys are read
// with the server's own keymap through xkbcommon.
#pragma once

#include "platform/pixel_scale.h"
#include "platform/platform.h"
#include "platform/x11/key_codes.h"
#include "platform/x11/process_start.h"
#include "platform/x11/x11_pictures.h"

#include <xcb/xcb.h>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct xkb_context;
typedef struct xcb_cursor_context_t xcb_cursor_context_t;

namespace dl::platform {

// What the player chose at start-up.
struct X11PlatformOptions {
    bool sound = true; // false: music "plays" in silence, opening no sound device
    // How many times its design size the game is drawn; unset, the desktop's
    // scale or the screen's size decides.
    std::optional<int> scale;
};

class SdlMusicPlayer;

class X11Platform : public Platform {
  public:
    // Fails with PlatformError when no display can be opened.
    explicit X11Platform(const SettledProcess& settled, X11PlatformOptions options = {});
    ~X11Platform() override;
    X11Platform(const X11Platform&) = delete;
    X11Platform& operator=(const X11Platform&) = delete;

    PixelRect screen_rect() override { return screen_; }
    PixelRect desktop_rect() override { return desktop_; }
    float twips_per_pixel() override { return design_twips_per_pixel / float(pixel_scale_); }
    PixelPoint pointer_on_screen() override;
    WindowHandle create_window(const NativeWindowRequest& request) override;
    void destroy_window(WindowHandle window) override;
    void set_window_visible(WindowHandle window, bool visible) override;
    void set_window_rect(WindowHandle window, PixelRect outer) override;
    bool hand_over_title_bar_drag(WindowHandle window) override;
    void raise_window(WindowHandle window) override;
    void present(WindowHandle window, PixelView picture, PixelRect changed) override;
    void set_window_icon(WindowHandle window, PixelView icon) override;
    void set_window_cursor(WindowHandle window, const PixelView* cursor,
                           PixelPoint hotspot) override;
    std::uint64_t now_ms() override;
    std::optional<PlatformEvent> wait_event(std::optional<std::uint64_t> deadline_ms) override;
    std::unique_ptr<MusicPlayback> play_music_looping(const MidiSong& song) override;
    std::unique_ptr<SpeechOutput> open_speech() override;
    std::filesystem::path program_directory() override;

  private:
    // A move asked of the window manager, until it is carried out or let be.
    struct Move {
        PixelPoint wanted, before;
        PixelPoint allowance_before; // the frame's allowance before this move
        int tries = 0;
        std::uint16_t sequence = 0; // of the request, which its answers follow
        std::uint64_t deadline_ms = 0;
    };
    // The latest press of a button on one of the game's windows.
    struct Press {
        xcb_window_t window = 0;
        PixelPoint root; // where on the desktop
        std::uint8_t button = 0;
    };
    // One of the game's windows, and its picture kept by the server.
    struct Native {
        xcb_window_t window = 0;
        xcb_pixmap_t picture = 0; // 0: drawn straight into the window
        PixelSize picture_size;
        PixelSize size; // as the window system has it
        PixelInsets frame;
        xcb_cursor_t cursor = 0; // 0: the arrow
        bool showing_own_cursor = false;
        WindowHandle owner = 0;      // for a message box
        WindowHandle focus_back = 0; // where the keys go when the box goes
        PixelRect rect;              // as the game last set it
        PixelPoint place;            // where the window system has it
        bool size_asked_again = false;
        bool full_screen = false;
        bool skips_taskbar = false;
        // How far from where it is asked to the window manager puts a window
        // (a frame's allowance where it places windows by their frames).
        PixelPoint placed_off_by;
        std::optional<Move> move;
        // Where the game asked for the window while a move was still on its
        // way: asked for once that move is answered. A window manager that
        // carries out a client's moves itself answers each one after the
        // client has sent more, so answers can only be matched to requests
        // one at a time; a fast drag then asks only for its latest place.
        std::optional<PixelPoint> next_place;
        bool mapped = false; // asked to be on the screen
        bool viewable = false;
        bool iconic = false;
        bool raise_once_shown = false;
        // A box put back on top by being mapped anew: waiting for the window
        // manager to withdraw it, then to map it.
        bool remapping = false;
        std::optional<std::uint64_t> withdraw_deadline_ms;
        std::optional<std::uint64_t> cover_check_ms;
    };

    void open_display();
    void read_resources();
    void read_screens();
    // How large the game is drawn on the screen as it is now, and its cursors.
    void choose_scale();
    void watch_the_keyboard();
    void load_keymap();
    xcb_atom_t atom(const char* name);
    Native* native(WindowHandle window);
    void send_to_root(xcb_window_t window, xcb_atom_t type, std::uint32_t d0, std::uint32_t d1,
                      std::uint32_t d2 = 0, std::uint32_t d3 = 0, std::uint32_t d4 = 0);
    bool window_manager_runs();
    bool window_manager_moves_windows();
    void set_property(xcb_window_t window, const char* name, xcb_atom_t type, int format,
                      const void* data, std::size_t items);
    void set_atoms(xcb_window_t window, const char* name, const std::vector<xcb_atom_t>& atoms);
    void write_size_hints(const Native& native, PixelRect outer);
    void write_states(const Native& native);
    void set_full_screen(Native& native, bool full_screen);
    void ask_for_dialog_states(Native& native);
    void ask_to_move(Native& native);
    void request_place(Native& native, PixelPoint wanted);
    void start_move(Native& native, PixelPoint wanted);
    void finish_move(Native& native);
    void map_and_raise(Native& native);
    void activate(Native& native);
    bool covered_by_another(const Native& native);
    xcb_window_t top_level_of(xcb_window_t window);
    void remap_on_top(Native& native);
    void upload(xcb_drawable_t to, PixelView picture, PixelRect part);
    void show_picture(Native& native);
    void copy_picture(Native& native, PixelRect part);
    xcb_cursor_t arrow();

    void throw_if_gone();
    void read_events();
    void queue(xcb_generic_event_t* event);
    void run_due_work();
    std::optional<std::uint64_t> next_work_ms() const;
    void translate(const xcb_generic_event_t& event);
    void pointer_event(PlatformEvent::Type type, xcb_window_t window, PixelPoint at,
                       PixelPoint root, bool left_button = true);
    void configured(Native& native);
    void shown(WindowHandle handle, Native& native);
    void hidden(WindowHandle handle, Native& native);
    void wm_state_changed(WindowHandle handle, Native& native);
    void focus_came(WindowHandle handle);
    void show_cursor_at(Native& native, PixelPoint point);
    void screens_changed();
    void handle_error(const xcb_generic_error_t& error);
    void push(PlatformEvent event);

    X11PlatformOptions options_;
    std::string display_name_;
    xcb_connection_t* connection_ = nullptr;
    const xcb_screen_t* screen_info_ = nullptr;
    xcb_visualid_t visual_ = 0;
    std::uint8_t depth_ = 0;
    xcb_colormap_t colormap_ = 0;
    std::optional<x11::PixelLayout> layout_;
    std::unique_ptr<x11::PixelWriter> writer_;
    std::unique_ptr<x11::SharedPictures> shared_;
    xcb_gcontext_t gc_ = 0;
    std::vector<std::uint8_t> scratch_;
    std::map<std::string, xcb_atom_t> atoms_;
    std::string resources_; // the desktop's X resources
    std::uint8_t randr_first_event_ = 0, xkb_first_event_ = 0;
    bool randr_monitors_ = false;
    std::int32_t keyboard_ = -1;
    xkb_context* xkb_ = nullptr;
    std::unique_ptr<KeyTranslator> keys_;
    bool keymap_current_ = false;
    xcb_cursor_context_t* cursor_context_ = nullptr;
    xcb_cursor_t arrow_ = 0;
    bool arrow_loaded_ = false;

    PixelRect screen_, desktop_;
    int pixel_scale_ = 1;
    // How many times larger than its picture a cursor is shown: the game's
    // scale, or less where the desktop cannot show so large a cursor.
    int cursor_scale_ = 1;
    std::optional<PixelPoint> pointer_;
    std::optional<Press> press_;
    WindowHandle focused_ = 0;
    std::map<WindowHandle, Native> windows_;
    std::deque<xcb_generic_event_t*> arrived_;
    std::deque<PlatformEvent> pending_;
    std::unique_ptr<SdlMusicPlayer> music_; // made at the first tune
};

} // namespace dl::platform
