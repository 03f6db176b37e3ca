// SPDX-License-Identifier: MIT
// Draws the README's screenshots from the game itself: plays it headless to
// each state a picture shows and writes the screen as the windows compose it.
//   readme_pictures OUTPUT_DIR
#include "tests/game/room_game.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using dl::game::RoomGame;
using dl::platform::PixelRect;

// The part `area` of the screen, every shown window in it painted in the
// order the game made them (later windows in front), black where none lies.
void write_screen(const dl::platform::HeadlessPlatform& screen, PixelRect area,
                  const fs::path& file) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, area.width, area.height);
    auto* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < area.height; ++y)
        std::fill_n(reinterpret_cast<std::uint32_t*>(data + y * stride), area.width, 0xFF000000u);
    for (const auto& [handle, window] : screen.windows()) {
        if (!window.visible)
            continue;
        for (int y = 0; y < window.shown_size.height; ++y)
            for (int x = 0; x < window.shown_size.width; ++x) {
                const int sx = window.rect.x + x - area.x, sy = window.rect.y + y - area.y;
                if (sx < 0 || sy < 0 || sx >= area.width || sy >= area.height)
                    continue;
                reinterpret_cast<std::uint32_t*>(data + sy * stride)[sx] =
                    window.shown[std::size_t(y) * std::size_t(window.shown_size.width) +
                                 std::size_t(x)] |
                    0xFF000000u;
            }
    }
    cairo_surface_mark_dirty(surface);
    const cairo_status_t written = cairo_surface_write_to_png(surface, file.c_str());
    cairo_surface_destroy(surface);
    if (written != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + file.string());
    std::printf("%s: %d x %d\n", file.c_str(), area.width, area.height);
}

PixelRect room_on_screen(RoomGame& game) {
    return game.window("frmDemo1").outer_rect();
}

// Walked to the door and told that it is locked.
void at_the_door(RoomGame& game) {
    game.click_room(dl::game::place::door_upper);
    game.advance(1900);
}

void run(const fs::path& out) {
    fs::create_directories(out);
    {
        // The menu as it first shows, on an 800 x 600 screen.
        dl::testing::Harness menu;
        menu.platform.program_dir = DL_BUILD_DIR;
        menu.start();
        menu.key("frmSplash", ' ');
        write_screen(menu.platform, menu.platform.screen, out / "menu.png");
    }
    {
        RoomGame game;
        at_the_door(game);
        write_screen(game.platform, room_on_screen(game), out / "room-door.png");
        // Then, once the speech has gone, the mat taken, the inventory opened
        // where it opens and the key found under the mat; the door swings
        // open 150 ms later, the end comes at 1000 ms.
        game.advance(2000);
        game.find_key();
        game.advance(400);
        write_screen(game.platform, game.platform.screen, out / "room-open.png");
    }
    {
        RoomGame game({1920, 1080}, 2);
        at_the_door(game);
        write_screen(game.platform, room_on_screen(game), out / "room-door-2x.png");
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: readme_pictures OUTPUT_DIR\n");
        return 2;
    }
    try {
        run(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "readme_pictures: %s\n", error.what());
        return 1;
    }
    return 0;
}
