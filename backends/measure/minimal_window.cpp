// The least an SDL2 program does to show the game's window: the same window in the same shape
// and size, one frame drawn, then either the end (--frames 1) or a sleep until it is closed.
// The benchmarks measure the game's start, memory and idle cost against this.

#include <SDL.h>

#include <algorithm>
#include <cstring>

int main(int argc, char** argv) {
    const bool oneFrame = argc > 1 && std::strcmp(argv[1], "--frames") == 0;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    // The game's window: as tall as the display allows, in the 1080 x 1920 canvas's shape.
    SDL_Rect usable{0, 0, 720, 1280};
    SDL_GetDisplayUsableBounds(0, &usable);
    float h = static_cast<float>(usable.h) * 0.9f, w = h * 1080.f / 1920.f;
    if (w > static_cast<float>(usable.w) * 0.9f) {
        w = static_cast<float>(usable.w) * 0.9f;
        h = w * 1920.f / 1080.f;
    }
    SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          std::max(1, static_cast<int>(w)), std::max(1, static_cast<int>(h)),
                                          SDL_WINDOW_RESIZABLE);
    if (!window) return 1;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) return 1;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    for (SDL_Event e; !oneFrame && SDL_WaitEvent(&e);)
        if (e.type == SDL_QUIT) break;
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
