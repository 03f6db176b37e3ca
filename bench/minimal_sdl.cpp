// The smallest program that does what the game's start does for the player:
// one 640 x 480 window showing the main menu's background, decoded by
// libjpeg-turbo from the bytes the game carries. The yardstick for start-up
// time and memory.
//
// It prints "moment main <ns>" (CLOCK_MONOTONIC) as its own code begins,
// "moment sdl <ns>" once SDL_Init is done, as the game's variant does, and
// "first-present <ns>" once the picture is handed to the window; then it
// redraws on every Expose until SIGTERM.

#include "bench/clock.h"
#include "bench/reference_decode.h"
#include "game/catalogue.h"

#include <SDL.h>

#include <iostream>

int main() {
    using namespace dl;
    std::cout << "moment main " << bench::monotonic_ns() << std::endl;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::cerr << "bench_minimal_sdl: " << SDL_GetError() << "\n";
        return 1;
    }
    std::cout << "moment sdl " << bench::monotonic_ns() << std::endl;
    bench::Pixels picture =
        bench::decode_jpeg_with_libjpeg_turbo(game::assets::mainmenu_background.bytes);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(picture.argb.data(), picture.width, picture.height, 32,
                                           picture.width * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Window* window = SDL_CreateWindow("Driftlantern yardstick", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, 640, 480, SDL_WINDOW_BORDERLESS);
    if (!surface || !window) {
        std::cerr << "bench_minimal_sdl: " << SDL_GetError() << "\n";
        return 1;
    }
    const auto present = [&] {
        SDL_BlitSurface(surface, nullptr, SDL_GetWindowSurface(window), nullptr);
        SDL_UpdateWindowSurface(window);
    };
    present();
    std::cout << "first-present " << bench::monotonic_ns() << std::endl;
    SDL_Event event;
    while (SDL_WaitEvent(&event) && event.type != SDL_QUIT)
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
            present();
    SDL_DestroyWindow(window);
    SDL_FreeSurface(surface);
    SDL_Quit();
    return 0;
}
