// SPDX-License-Identifier: MIT
// What windows, controls and forms are built with: the platform, the fonts,
// the pictures (decoded ahead where they can be), the clock and the screen.
// The Application makes it and hands it to them; the hooks it keeps for the
// toolkit's own parts take a Badge, so only those parts can call them.
#pragma once

#include "platform/platform.h"
#include "ui/badge.h"
#include "ui/object_host.h"
#include "ui/pictures.h"
#include "ui/surface.h"
#include "ui/text.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace dl::ui {

class Control;
class Window;

// What the toolkit tells the one that owns it and runs its event loop.
class ToolkitOwner {
  public:
    // A window was built, or is going away: nothing may point at it then.
    virtual void window_made(const Window& window) = 0;
    virtual void window_gone(const Window& window) = 0;
    // A control of `window` took the keyboard focus: no other window of
    // its ring may hold it now.
    virtual void focus_taken(Window& window) = 0;
    // The focused control of `window` can no longer have the focus (hidden,
    // disabled): it goes on to the next in its ring.
    virtual void focus_lost(Window& window, Control& control) = 0;

  protected:
    ~ToolkitOwner() = default;
};

// What embedded objects may ask of the machine, answered by the platform.
class PlatformObjectHost final : public ObjectHost {
  public:
    explicit PlatformObjectHost(platform::Platform& platform) : platform_(platform) {}
    std::filesystem::path program_directory() override;
    bool anything_at(const std::filesystem::path& path) override;
    platform::RegularFile open_file(const std::filesystem::path& path) override;
    std::unique_ptr<Playing> play_music_looping(const platform::MidiSong& song) override;

  private:
    platform::Platform& platform_;
};

// What a player may ask for beyond the game as it stands: keys that reach
// every place a click reaches, and the texts the game shows spoken.
struct PlayAids {
    bool keyboard = false;
    std::unique_ptr<platform::SpeechOutput> speech; // none: nothing is spoken
};

class Toolkit {
  public:
    Toolkit(platform::Platform& platform, PicturesAhead first_pictures, ToolkitOwner& owner,
            PlayAids aids = {});
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;

    platform::Platform& platform() const { return platform_; }
    Fonts& fonts() { return fonts_; }
    Pictures& pictures() { return pictures_; }
    ObjectHost& object_host() { return object_host_; }
    // The pixels made ready for the windows about to be composed.
    PixelsAhead& pixels_ahead() { return pixels_ahead_; }
    std::uint64_t now() const { return platform_.now_ms(); }

    bool keyboard_play() const { return aids_.keyboard; }
    // Everything said in one turn of the event loop is spoken as one text
    // when the turn ends, so that a box's title, its text and its button
    // follow one another instead of each cutting off the one before.
    void say(std::string_view text);
    void speak_what_was_said();

    float twips_per_pixel() const { return twips_per_pixel_; }
    // The screen changed, and the platform may draw at another scale on the
    // new one (it works the scale out again as it did at start-up): from now
    // on fonts, pictures and windows are made at the scale it reports.
    // Whether that differs from the scale they were made at until now.
    bool take_up_platform_scale();
    // How many screen pixels, each way, the game draws for one of its design
    // pixels: 2 at 7.5 twips per pixel.
    int pixel_scale() const { return pixel_scale_; }
    // The screen in pixels: the primary display, where it lies on the desktop.
    platform::PixelRect screen_rect() const { return platform_.screen_rect(); }
    // The screen in twips, as single-precision numbers.
    float screen_width() const { return float(screen_rect().width) * twips_per_pixel_; }
    float screen_height() const { return float(screen_rect().height) * twips_per_pixel_; }

    // In which order timers due at the same moment tick: the one switched on
    // or restarted first.
    std::uint64_t next_timer_sequence(Badge<Control>) { return ++timer_sequence_; }
    void window_made(Badge<Window>, const Window& window) { owner_.window_made(window); }
    void forget_window(Badge<Window>, const Window& window) { owner_.window_gone(window); }
    void focus_taken(Badge<Window>, Window& window) { owner_.focus_taken(window); }
    void focus_lost(Badge<Window>, Window& window, Control& control) {
        owner_.focus_lost(window, control);
    }

  private:
    platform::Platform& platform_;
    float twips_per_pixel_;
    int pixel_scale_;
    Fonts fonts_;
    Pictures pictures_;
    PlatformObjectHost object_host_;
    PixelsAhead pixels_ahead_;
    ToolkitOwner& owner_;
    PlayAids aids_;
    std::string said_this_turn_;
    std::uint64_t timer_sequence_ = 0;
};

} // namespace dl::ui
