// SPDX-License-Identifier: MIT
// The pictures windows show, each decoded once for every window that holds
// it, and decoded ahead on a thread for the windows the player is about to
// see: at their own size, already enlarged or stretched the way the windows
// draw them, so that a window that loads finds its pictures ready and the
// event loop enlarges nothing.
#pragma once

#include "platform/platform.h"
#include "ui/badge.h"
#include "ui/description.h"
#include "ui/surface.h"

#include <cstdint>
#include <future>
#include <memory>
#include <span>
#include <vector>

namespace dl::ui {

class Application;
class Control;
class Form;
class Toolkit;
class Window;

// How large the game draws, which decides how its pictures are made.
struct PictureScale {
    float twips_per_pixel = 15;
    // Screen pixels each way for one design pixel.
    int pixel_scale = 1;
};

// One picture as a window draws it: a file's, at a scale, at its natural
// size or stretched to a control's rectangle (in screen pixels).
struct PictureVariant {
    const std::uint8_t* bytes = nullptr;
    int scale = 1;
    platform::PixelSize stretched_to{};
    friend bool operator==(const PictureVariant&, const PictureVariant&) = default;
};

struct DecodedPicture {
    PictureVariant variant;
    std::shared_ptr<const Surface> picture;
};

// Every picture these windows draw when they load, as they draw it: each
// file decoded once, then enlarged or stretched. Safe on any thread; a
// picture that cannot be decoded is left out, for the window's own Load to
// meet and report.
std::vector<DecodedPicture> decode_pictures_of(std::span<const WindowDescription* const> windows,
                                               PictureScale scale);

// The pictures of some windows, being decoded on a thread of their own (or,
// should no thread be had, when the first of them is asked for).
class PicturesAhead {
  public:
    PicturesAhead() = default;
    // Starts before the game knows how large it draws (while the display
    // opens): the pictures at their own size are decoded at once, the
    // enlarged ones once the Pictures that takes this over tells the scale.
    explicit PicturesAhead(std::vector<const WindowDescription*> windows);
    PicturesAhead(std::vector<const WindowDescription*> windows, PictureScale scale);

  private:
    friend class Pictures;
    std::vector<const WindowDescription*> windows_;
    // Declared before the promise, so that the promise goes first: a thread
    // still waiting for the scale then stops, and the future can join it.
    std::future<std::vector<DecodedPicture>> decoded_;
    std::promise<PictureScale> scale_;
    bool scale_told_ = false;
};

class Pictures {
  public:
    // `first`: the first window's pictures, started before the display opened.
    Pictures(PictureScale scale, PicturesAhead first);

    struct OfWindow {
        std::shared_ptr<const Surface> background; // at the game's scale
        std::shared_ptr<const Surface> icon;
        std::shared_ptr<const Surface> cursor; // only with a custom pointer
    };
    // A window is being built: if its pictures were decoded ahead, they (and
    // those of the windows decoded with it) are ready for this step. A
    // picture that cannot be decoded throws, for the window's Load to report.
    OfWindow of_window(Badge<Window>, const WindowDescription& window);

    struct OfControl {
        std::shared_ptr<const Surface> picture; // at its own size
        std::shared_ptr<const Surface> drawn;   // at the game's scale, or stretched
    };
    OfControl of_control(Badge<Control>, const ControlDescription& control);

    // The game draws at another scale from now on: pictures are made at it,
    // and those still being decoded ahead are decoded again at it.
    void set_scale(Badge<Toolkit>, PictureScale scale);

    // Decodes the pictures of these windows on a thread while the game waits
    // for the player (the windows a window leads to, once it has loaded).
    void decode_ahead(Badge<Form>, std::span<const WindowDescription* const> windows);
    // The step or the event loop's turn is over: the pictures decoded ahead
    // are let go; the windows built meanwhile hold theirs. Identical copies
    // of a picture share one image while any window holds it.
    void let_go_of_ahead(Badge<Application>) { held_ahead_.clear(); }

    // What a test can see: the pictures decoded ahead that this step holds,
    // and a picture of the cache while anything holds it.
    std::span<const std::shared_ptr<const Surface>> held_ahead() const { return held_ahead_; }
    std::shared_ptr<const Surface> cached(const PictureVariant& variant) const;

  private:
    std::shared_ptr<const Surface> picture(const PictureRef& property, int scale,
                                           platform::PixelSize stretched_to = {});
    void take_ahead_for(const WindowDescription& window);

    PictureScale scale_;
    struct Cached {
        PictureVariant variant;
        std::weak_ptr<const Surface> picture;
    };
    std::vector<Cached> cache_;
    std::vector<std::shared_ptr<const Surface>> held_ahead_;
    PicturesAhead ahead_;
};

} // namespace dl::ui
