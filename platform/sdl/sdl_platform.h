// The window system of a Linux desktop, through SDL2.
#pragma once

#include "platform/pixel_scale.h"
#include "platform/platform.h"
#include "platform/sdl/process_start.h"
#include "platform/sdl/key_codes.h"
#include "platform/sdl/x11_window_system.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>

#include <SDL_stdinc.h>

struct SDL_Cursor;
union SDL_Event;

namespace dl::platform {

// Called before the program starts a thread of its own: with no session bus
// to be had, SDL's request for one would make libdbus fork and exec
// dbus-launch to start a bus for the X display. That bus would offer the
// game nothing and outlive it, and a fork while the start-up threads run
// can leave the child hung on a lock one of them held, and SDL_Init waiting
// for that child. Where the player has a bus, nothing changes.
void keep_session_bus_from_being_launched();

// What the player chose at start-up.
struct SdlPlatformOptions {
    bool sound = true; // false: music "plays" in silence, opening no sound device
    // How many times its design size the game is drawn; unset, the desktop's
    // scale or the screen's size decides.
    std::optional<int> scale;
};

class SdlMusicPlayer;

class SdlPlatform : public Platform {
  public:
    // Fails with PlatformError when no display can be opened.
    explicit SdlPlatform(const SettledProcess& settled, SdlPlatformOptions options = {});
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    PixelRect screen_rect() override;
    PixelRect desktop_rect() override;
    float twips_per_pixel() override { return design_twips_per_pixel / float(pixel_scale_); }
    PixelPoint pointer_on_screen() override;
    WindowHandle create_window(const NativeWindowRequest& request) override;
    void destroy_window(WindowHandle window) override;
    void set_window_visible(WindowHandle window, bool visible) override;
    void set_window_rect(WindowHandle window, PixelRect outer) override;
    void raise_window(WindowHandle window) override;
    void present(WindowHandle window, PixelView picture, PixelRect changed) override;
    void set_window_icon(WindowHandle window, PixelView icon) override;
    void set_window_cursor(WindowHandle window, const PixelView* cursor,
                           PixelPoint hotspot) override;
    std::uint64_t now_ms() override;
    std::optional<PlatformEvent> wait_event(std::optional<std::uint64_t> deadline_ms) override;
    std::unique_ptr<MusicPlayback> play_music_looping(const MidiSong& song) override;
    std::filesystem::path program_directory() override;

  private:
    // What the game asked of each of its windows.
    struct Native {
        PixelInsets frame;
        SDL_Cursor* cursor = nullptr; // null: the arrow
        WindowHandle owner = 0;       // for a message box
        WindowHandle focus_back = 0;  // where the keys go when the box goes
        bool raise_once_shown = false;
        bool remapping = false; // a box mapped anew to stand above its owner again
        PixelRect rect;         // as the game last set it
        bool size_asked_again = false;
        // How far from where it is asked to the window manager puts a window.
        PixelPoint placed_off_by;
        bool mapped = false; // asked to be on the screen
        // On X, the window's picture, kept by the server, which paints it at
        // every exposure; null where the window is drawn through SDL's
        // window surface instead.
        std::unique_ptr<x11::BackgroundPicture> background;
        // Whether SDL's window surface holds the picture presented last.
        bool surface_holds_picture = false;
        // Set once the window surface has proved to have no usable format.
        std::unique_ptr<x11::ConvertingPresenter> converter;
    };

    bool superseded(const SDL_Event& event);
    void translate_kind(const SDL_Event& event);

    void choose_scale();
    void translate(const SDL_Event& event);
    void show_cursor_at(WindowHandle window, PixelPoint point);
    void keep_box_with_owner(WindowHandle window, Uint8 window_event);
    void raise_if_asked_before_shown(WindowHandle window);
    bool painted_by_the_server(WindowHandle window);
    bool present_as_background(SDL_Window* w, Native& native, PixelView picture,
                               PixelRect changed);
    static PixelPoint place_of(SDL_Window* window);
    void keep_fixed_size(WindowHandle window);

    bool on_x11_ = false;
    KeyText key_text_ = KeyText::any_character;
    // The screen's size since the X server last changed it (SDL keeps the
    // one it found at start-up).
    std::optional<PixelSize> changed_screen_size_;
    int pixel_scale_ = 1;
    // How many times larger than its picture a cursor is shown: the game's
    // scale, or less where the desktop cannot show so large a cursor.
    int cursor_scale_ = 1;
    SDL_Cursor* arrow_ = nullptr;
    SDL_Cursor* showing_ = nullptr;
    std::map<WindowHandle, Native> windows_;
    // On X, how the windows' larger pictures reach the server.
    std::unique_ptr<x11::SharedPictureMemory> shared_pictures_;
    SdlPlatformOptions options_;
    std::deque<PlatformEvent> pending_;
    std::unique_ptr<SdlMusicPlayer> music_; // made at the first tune
};

} // namespace dl::platform
