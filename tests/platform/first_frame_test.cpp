// SPDX-License-Identifier: MIT
// A window's frames on a real X server with no window manager: the picture
// handed over before the window is mapped is what the screen shows once it
// is, with no Expose handled and nothing drawn again; a later change is
// handed over as the changed part alone; a large picture goes through
// memory shared with the server once the game has waited for the player; a
// window made larger than its picture shows the picture once.
#include "platform/x11/process_start.h"
#include "platform/x11/x11_platform.h"

// Before Xlib's header, whose macros (None, Bool) would clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace dl::platform {
namespace {

constexpr PixelRect place{20, 10, 48, 32};

// Every pixel different from its neighbours, so a shifted, cut or
// channel-swapped picture shows.
std::vector<std::uint32_t> pattern(std::uint32_t seed, PixelSize size = {place.width, place.height}) {
    std::vector<std::uint32_t> pixels(std::size_t(size.width) * std::size_t(size.height));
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

    std::vector<std::uint32_t> read(PixelRect where = place) const {
        XImage* image =
            XGetImage(display_, DefaultRootWindow(display_), where.x, where.y,
                      unsigned(where.width), unsigned(where.height), AllPlanes, ZPixmap);
        std::vector<std::uint32_t> pixels;
        for (int y = 0; image && y < where.height; ++y)
            for (int x = 0; x < where.width; ++x)
                pixels.push_back(std::uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF);
        if (image)
            XDestroyImage(image);
        return pixels;
    }

    // Waits, within a bound, for the screen to show `expected` at `where`.
    bool shows(const std::vector<std::uint32_t>& expected, PixelRect where = place) const {
        std::vector<std::uint32_t> opaque_free;
        for (std::uint32_t pixel : expected)
            opaque_free.push_back(pixel & 0xFFFFFF);
        for (int attempt = 0; attempt < 200; ++attempt) {
            if (read(where) == opaque_free)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // As a window manager would resize a window.
    void resize(unsigned long window, PixelSize size) const {
        XResizeWindow(display_, window, unsigned(size.width), unsigned(size.height));
        XSync(display_, False);
    }

  private:
    Display* display_;
};

TEST(FirstFrame, APictureGivenBeforeTheMapShowsAtTheMapWithoutARedraw) {
    X11Platform platform(settle_process_while_alone(), {.sound = false, .scale = {}});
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
    X11Platform platform(settle_process_while_alone(), {.sound = false, .scale = {}});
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

// The part of a picture `width` pixels wide that lies at `where`.
std::vector<std::uint32_t> part_of(const std::vector<std::uint32_t>& picture, int width,
                                   PixelRect where) {
    std::vector<std::uint32_t> part;
    for (int y = where.y; y < where.y + where.height; ++y)
        for (int x = where.x; x < where.x + where.width; ++x)
            part.push_back(picture[std::size_t(y) * std::size_t(width) + std::size_t(x)]);
    return part;
}

// The bytes of memory this process shares with the server: a file handed to
// it, or a System V segment.
std::size_t shared_memory_attached() {
    std::ifstream maps("/proc/self/maps");
    std::size_t bytes = 0;
    for (std::string line; std::getline(maps, line);)
        if (line.find("/SYSV") != std::string::npos ||
            line.find("/memfd:driftlantern-pictures") != std::string::npos) {
            const std::size_t dash = line.find('-');
            bytes += std::stoull(line.substr(dash + 1), nullptr, 16) -
                     std::stoull(line.substr(0, dash), nullptr, 16);
        }
    return bytes;
}

TEST(FirstFrame, LargePicturesThroughSharedMemoryShowWholeAndTheirChangedPartsBesideTheRest) {
    X11Platform platform(settle_process_while_alone(), {.sound = false, .scale = {}});
    Screen screen;
    ASSERT_TRUE(screen.open());
    // Larger than the test's screen, as large as the game's windows at 4x
    // go: only the part on the screen is read back.
    const PixelRect large{0, 0, 1280, 960};
    const PixelRect on_screen{0, 0, 320, 240};
    NativeWindowRequest request;
    request.title = "large";
    request.outer = large;
    const WindowHandle first = platform.create_window(request);
    const std::vector<std::uint32_t> first_picture = pattern(5, {large.width, large.height});
    platform.present(first, {first_picture.data(), large.width, large.height, large.width},
                     {0, 0, large.width, large.height});
    platform.set_window_visible(first, true);
    ASSERT_TRUE(screen.shows(part_of(first_picture, large.width, on_screen), on_screen));
    // The game waits for the player: the segment is made then, smaller
    // than the picture, which crosses it in bands.
    while (platform.wait_event(platform.now_ms() + 100)) {
    }
    ASSERT_GT(shared_memory_attached(), std::size_t(0));
    ASSERT_LT(shared_memory_attached(), std::size_t(large.width) * large.height * 4);

    // The next window, as the menu after the splash, shows its first
    // picture whole, in place of the first window's: its top row, and,
    // with the window lying above the screen's top, its rows across the
    // bands' seam and its last.
    const WindowHandle second = platform.create_window(request);
    std::vector<std::uint32_t> picture = pattern(9, {large.width, large.height});
    platform.present(second, {picture.data(), large.width, large.height, large.width},
                     {0, 0, large.width, large.height});
    platform.set_window_visible(second, true);
    EXPECT_TRUE(screen.shows(part_of(picture, large.width, on_screen), on_screen));
    const int hidden_above = large.height - on_screen.height;
    platform.set_window_rect(second, {0, -hidden_above, large.width, large.height});
    // A window's moves go one at a time, each once the one before is
    // answered: the platform hears the answers as the game's loop would.
    while (platform.wait_event(platform.now_ms() + 100)) {
    }
    EXPECT_TRUE(screen.shows(part_of(picture, large.width,
                                     {0, hidden_above, on_screen.width, on_screen.height}),
                             on_screen));
    platform.set_window_rect(second, large);
    while (platform.wait_event(platform.now_ms() + 100)) {
    }

    // Away from the corner and narrower than a row, so that a part put at
    // the wrong place or with the wrong stride shows.
    const PixelRect part{150, 100, 40, 30};
    const std::vector<std::uint32_t> other = pattern(13, {large.width, large.height});
    for (int y = part.y; y < part.y + part.height; ++y)
        for (int x = part.x; x < part.x + part.width; ++x)
            picture[std::size_t(y * large.width + x)] = other[std::size_t(y * large.width + x)];
    platform.present(second, {picture.data(), large.width, large.height, large.width}, part);
    EXPECT_TRUE(screen.shows(part_of(picture, large.width, on_screen), on_screen));
    platform.destroy_window(second);
    platform.destroy_window(first);
}

// A window manager may make a window of fixed size larger (matchbox gives
// it the whole screen): the picture shows once at its top-left, the rest is
// black, and a click there reaches nothing.
TEST(FirstFrame, AWindowMadeLargerThanItsPictureShowsItOnceWithBlackBeyond) {
    X11Platform platform(settle_process_while_alone(), {.sound = false, .scale = {}});
    Screen screen;
    ASSERT_TRUE(screen.open());
    NativeWindowRequest request;
    request.title = "enlarged";
    request.outer = place;
    const WindowHandle window = platform.create_window(request);
    const std::vector<std::uint32_t> picture = pattern(17);
    platform.present(window, {picture.data(), place.width, place.height, place.width},
                     {0, 0, place.width, place.height});
    platform.set_window_visible(window, true);
    ASSERT_TRUE(screen.shows(picture));

    const PixelRect enlarged{place.x, place.y, place.width * 3, place.height * 2};
    screen.resize(window, {enlarged.width, enlarged.height});
    while (platform.wait_event(platform.now_ms() + 100)) { // the game hears of it
    }
    std::vector<std::uint32_t> expected(std::size_t(enlarged.width) * enlarged.height, 0);
    for (int y = 0; y < place.height; ++y)
        for (int x = 0; x < place.width; ++x)
            expected[std::size_t(y * enlarged.width + x)] = picture[std::size_t(y * place.width + x)];
    EXPECT_TRUE(screen.shows(expected, enlarged));
    platform.destroy_window(window);
}

} // namespace
} // namespace dl::platform
