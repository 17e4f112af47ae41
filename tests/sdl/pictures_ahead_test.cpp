// Pictures decoded on another thread while the window opens: the first scene's canvas-size
// images of shown objects, ready for a texture, and the first frame draws them.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <future>
#include <string>
#include <vector>

#include "backends/sdl/renderer.h"
#include "tests/sdl/window_fixture.h"

namespace sdltest {
namespace {

TEST_F(WindowTest, TheFirstScenesCanvasSizePicturesOfShownObjectsAreDecodedAheadAndDrawn) {
    backends::SdlOptions o; // the window first, as its decoders must be up
    o.windowWidth = 540;
    o.windowHeight = 960;
    app = std::make_unique<backends::SdlApp>(*rt, o);
    auto staged = rt->stageScene("ahead");
    auto ahead = std::async(std::launch::async, [&] {
                     return backends::PicturesAhead::decode(*rt, staged.staged.objects);
                 }).get();
    std::vector<std::string> names;
    for (const auto& [name, decoded] : ahead->pictures)
        names.push_back(name);
    std::sort(names.begin(), names.end());
    // Not the one under a switched-off parent, the small one or the faint one.
    EXPECT_EQ(names,
              (std::vector<std::string>{"scenes/title.webp", "ui/paper_window.webp", "ui/plate_brass.png"}));
    const auto& backdrop = ahead->pictures.at("scenes/title.webp");
    EXPECT_TRUE(backdrop.opaque);
    EXPECT_EQ(backdrop.surface->format->format, SDL_PIXELFORMAT_RGB888); // a texture takes it as it is
    EXPECT_FALSE(ahead->pictures.at("ui/plate_brass.png").opaque);
    // What the backdrop shows at the canvas centre, before the window draws it.
    const SDL_Surface& s = *backdrop.surface;
    const Uint32 centre = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) +
                                                           (s.h / 2) * s.pitch + (s.w / 2) * 4);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(centre, s.format, &r, &g, &b);

    rt->loadScene(std::move(staged));
    app->adopt(std::move(ahead));
    EXPECT_TRUE(colourNear(capture("ahead"), {270, 480}, r, g, b, 12));
}

} // namespace
} // namespace sdltest
