// The window system of a Linux desktop, through SDL2.
#pragma once

#include "ui/platform.h"

#include <deque>
#include <map>
#include <memory>

struct SDL_Cursor;
union SDL_Event;

namespace dl::ui {

class SdlMusicPlayer;

class SdlPlatform : public Platform {
  public:
    // Fails with PlatformError when no display can be opened.
    SdlPlatform();
    // Defined in the .cpp, because destroying music_ needs SdlMusicPlayer complete and here it is
    // only declared.
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    PixelSize screen_size() override;
    int twips_per_pixel() override { return 15; }
    WindowHandle create_window(const NativeWindowRequest& request) override;
    void destroy_window(WindowHandle window) override;
    void set_window_visible(WindowHandle window, bool visible) override;
    void set_window_rect(WindowHandle window, PixelRect outer) override;
    void raise_window(WindowHandle window) override;
    void present(WindowHandle window, SDL_Surface& picture) override;
    void set_window_icon(WindowHandle window, SDL_Surface& icon) override;
    void set_window_cursor(WindowHandle window, SDL_Surface* cursor, PixelPoint hotspot) override;
    std::uint64_t now_ms() override;
    // The deadline is a point on the now_ms() clock, not a duration; one already past polls
    // without sleeping.
    std::optional<PlatformEvent> wait_event(std::optional<std::uint64_t> deadline_ms) override;
    std::unique_ptr<MusicPlayback>
    play_music_looping(const std::filesystem::path& midi_file) override;
    std::filesystem::path program_directory() override;

  private:
    void translate(const SDL_Event& event);
    void show_cursor_of(WindowHandle window);

    // Owned here: destroy_window frees a window's cursor, and the destructor frees those left
    // before SDL_Quit.
    std::map<WindowHandle, SDL_Cursor*> cursors_;
    // Translated events, oldest first. One SDL event may add several, as text input adds one per
    // character, or none, and then wait_event goes on waiting.
    std::deque<PlatformEvent> pending_;
    std::unique_ptr<SdlMusicPlayer> music_; // made at the first tune
};

} // namespace dl::ui
