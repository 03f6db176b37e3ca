// A window's frames on a real X server with no window manager: the picture
// handed over before the window is mapped is what the screen shows once it
// is, with no Expose handled and nothing drawn again; a later change is
// handed over as the changed part alone.
#include "platform/sdl/process_start.h"
#include "platform/sdl/sdl_platform.h"

// Before Xlib's header, whose macros (None, Bool) would clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace dl::platform {
namespace {

constexpr PixelRect place{20, 10, 48, 32};

// Every pixel different from its neighbours, so a shifted, cut or
// channel-swapped picture shows.
std::vector<std::uint32_t> pattern(std::uint32_t seed) {
    std::vector<std::uint32_t> pixels(std::size_t(place.width * place.height));
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | ((std::uint32_t(i) * 2654435761u + seed) & 0xFFFFFF);
    return pixels;
}

// What the screen shows where the window lies, as 0x00RRGGBB words, read
// on a connection of the test's own, as another client would see it.
class Screen {
  public:
    Screen() : display_(XOpenDisplay(nullptr)) {}
    ~Screen() {
        if (display_)
            XCloseDisplay(display_);
    }
    bool open() const { return display_ != nullptr; }

    std::vector<std::uint32_t> read() const {
        XImage* image =
            XGetImage(display_, DefaultRootWindow(display_), place.x, place.y,
                      unsigned(place.width), unsigned(place.height), AllPlanes, ZPixmap);
        std::vector<std::uint32_t> pixels;
        for (int y = 0; image && y < place.height; ++y)
            for (int x = 0; x < place.width; ++x)
                pixels.push_back(std::uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF);
        if (image)
            XDestroyImage(image);
        return pixels;
    }

    // Waits, within a bound, for the screen to show `expected`.
    bool shows(const std::vector<std::uint32_t>& expected) const {
        std::vector<std::uint32_t> opaque_free;
        for (std::uint32_t pixel : expected)
            opaque_free.push_back(pixel & 0xFFFFFF);
        for (int attempt = 0; attempt < 200; ++attempt) {
            if (read() == opaque_free)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

  private:
    Display* display_;
};

TEST(FirstFrame, APictureGivenBeforeTheMapShowsAtTheMapWithoutARedraw) {
    SdlPlatform platform(settle_process_while_alone(), {.sound = false, .scale = {}});
    Screen screen;
    ASSERT_TRUE(screen.open());
    NativeWindowRequest request;
    request.title = "first frame";
    request.outer = place;
    const WindowHandle window = platform.create_window(request);

    struct Showing {
        const char* what;
        std::uint32_t seed;
    };
    // The second time is a tool window hidden and shown again with a new
    // picture, as the inventory is.
    for (const Showing showing : {Showing{"first shown", 1}, Showing{"shown again", 7}}) {
        const std::vector<std::uint32_t> picture = pattern(showing.seed);
        platform.present(window, {picture.data(), place.width, place.height, place.width},
                         {0, 0, place.width, place.height});
        platform.set_window_visible(window, true);
        EXPECT_TRUE(screen.shows(picture)) << showing.what;
        platform.set_window_visible(window, false);
    }
    platform.destroy_window(window);
}

TEST(FirstFrame, AChangedPartPresentedToAShownWindowShowsBesideTheRestAsItWas) {
    SdlPlatform platform(settle_process_while_alone(), {.sound = false, .scale = {}});
    Screen screen;
    ASSERT_TRUE(screen.open());
    NativeWindowRequest request;
    request.title = "changed part";
    request.outer = place;
    const WindowHandle window = platform.create_window(request);
    std::vector<std::uint32_t> picture = pattern(3);
    platform.present(window, {picture.data(), place.width, place.height, place.width},
                     {0, 0, place.width, place.height});
    platform.set_window_visible(window, true);
    ASSERT_TRUE(screen.shows(picture));

    // Away from the corner, so that a part put at the wrong place shows.
    const PixelRect part{13, 7, 9, 5};
    const std::vector<std::uint32_t> other = pattern(11);
    for (int y = part.y; y < part.y + part.height; ++y)
        for (int x = part.x; x < part.x + part.width; ++x)
            picture[std::size_t(y * place.width + x)] = other[std::size_t(y * place.width + x)];
    platform.present(window, {picture.data(), place.width, place.height, place.width}, part);
    EXPECT_TRUE(screen.shows(picture));
    platform.destroy_window(window);
}

} // namespace
} // namespace dl::platform
