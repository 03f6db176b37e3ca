// SPDX-License-Identifier: MIT
/* The smallest SDL2 program that does what the game's start does for the
 * player: one 640 x 480 borderless window showing the main menu's
 * background, decoded by libjpeg-turbo from the file named on the command
 * line. The yardstick for start-up time and memory; it links SDL2 and
 * libjpeg-turbo and nothing of the game.
 *
 * It prints "moment main", "moment sdl" (SDL_Init done) and "moment present"
 * (the picture handed to the window) with their CLOCK_MONOTONIC times, as the
 * game's variant does; then it redraws on every Expose until SIGTERM. */

#include "bench/yardstick_jpeg.h"

#include <SDL.h>

static void present(SDL_Window* window, SDL_Surface* picture) {
    SDL_BlitSurface(picture, NULL, SDL_GetWindowSurface(window), NULL);
    SDL_UpdateWindowSurface(window);
}

int main(int argc, char** argv) {
    yardstick_moment("main");
    if (argc != 2) {
        fprintf(stderr, "usage: bench_minimal_sdl PICTURE.jpg\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "bench_minimal_sdl: %s\n", SDL_GetError());
        return 1;
    }
    yardstick_moment("sdl");
    struct yardstick_picture decoded = yardstick_decode_jpeg(argv[1]);
    SDL_Surface* picture =
        SDL_CreateRGBSurfaceWithFormatFrom(decoded.argb, decoded.width, decoded.height, 32,
                                           decoded.width * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Window* window = SDL_CreateWindow("Driftlantern yardstick", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, 640, 480, SDL_WINDOW_BORDERLESS);
    if (!picture || !window) {
        fprintf(stderr, "bench_minimal_sdl: %s\n", SDL_GetError());
        return 1;
    }
    present(window, picture);
    yardstick_moment("present");
    SDL_Event event;
    while (SDL_WaitEvent(&event) && event.type != SDL_QUIT)
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
            present(window, picture);
    SDL_DestroyWindow(window);
    SDL_FreeSurface(picture);
    free(decoded.argb);
    SDL_Quit();
    return 0;
}
