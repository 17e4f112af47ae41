// The program's desktop run: a script or a frame count, then a screenshot of the window; and
// the renderer's frame, which allocates nothing once what it shows is uploaded.

#include <cstdio>

#include "engine/country_table.h"
#include "tests/common/allocation_counter.h"
#include "tests/common/content.h"
#include "tests/sdl/window_fixture.h"

namespace sdltest {
namespace {

using engine::Vec2;

// How many pixels of a window rectangle pass the test.
template <class Pred> int countIn(const backends::Picture& p, engine::Rect w, Pred pred) {
    int n = 0;
    for (int y = int(w.y); y < int(w.y + w.h); ++y)
        for (int x = int(w.x); x < int(w.x + w.w); ++x)
            n += pred(p.at(x, y));
    return n;
}
bool whitish(backends::Picture::Pixel px) {
    return px.r > 200 && px.g > 200 && px.b > 200;
}

class ProgramTest : public WindowTest {
  protected:
    backends::SdlOptions options(const std::string& shot) {
        backends::SdlOptions o;
        o.windowWidth = 540;
        o.windowHeight = 960;
        o.screenshot = ::testing::TempDir() + shot;
        o.ads = ads;
        std::remove(o.screenshot.c_str());
        return o;
    }
    // The demo's label, canvas 90..990 x 580..740, at half size.
    engine::Rect label{45, 290, 450, 80};
};

TEST_F(ProgramTest, AScriptRunsInTheWindowAndTheScreenshotShowsItsEnd) {
    auto o = options("sdl_ring.png");
    o.script = ESCAPE_TEST_DIR "/sdl/ring.script";
    ASSERT_EQ(backends::runSdl(*rt, o), 0);
    EXPECT_TRUE(rt->find("Label")->activeSelf());

    backends::Picture shot = backends::loadPicture(o.screenshot);
    ASSERT_EQ(shot.width, 540);
    ASSERT_EQ(shot.height, 960);
    EXPECT_TRUE(colourNear(shot, {150, 600}, 230, 179, 51)); // the button, canvas (300, 1200)
    EXPECT_TRUE(colourNear(shot, {150, 400}, 38, 46, 64));   // the background
    EXPECT_GT(countIn(shot, label, whitish), 100) << "the label's white text is missing";
}

TEST_F(ProgramTest, AFrameCountRunsThatManyFramesBeforeTheScreenshot) {
    auto o = options("sdl_frames.png");
    o.startScene = "demo";
    o.frames = 3;
    ASSERT_EQ(backends::runSdl(*rt, o), 0);
    EXPECT_EQ(rt->frameCount(), 3u);
    backends::Picture shot = backends::loadPicture(o.screenshot);
    ASSERT_FALSE(shot.empty());
    EXPECT_TRUE(colourNear(shot, {150, 600}, 230, 179, 51));
    EXPECT_EQ(countIn(shot, label, whitish), 0); // nobody tapped: no label yet
}

TEST_F(ProgramTest, ABadScriptLineEndsTheRunWithoutAScreenshot) {
    auto o = options("sdl_bad.png");
    o.script = ESCAPE_TEST_DIR "/sdl/bad.script";
    EXPECT_EQ(backends::runSdl(*rt, o), 2);
    EXPECT_TRUE(backends::loadPicture(o.screenshot).empty());

    o.script.clear();
    o.startScene = "no-such-scene";
    EXPECT_EQ(backends::runSdl(*rt, o), 2);
}

TEST_F(WindowTest, WarmFramesDrawWithoutAllocating) {
    auto drawsAllocate = [&](const char* what) {
        for (int i = 0; i < 3; ++i)
            app->draw(); // the first draws upload what shows
        long allocations = testsupport::allocationsDuring([&] {
            for (int i = 0; i < 30; ++i) {
                app->pumpEvents();
                app->draw();
            }
        });
        EXPECT_EQ(allocations, 0) << what;
    };

    open("widgets", 540, 960);
    auto table = engine::CountryTable::load(testsupport::kCountryTablePath);
    std::vector<engine::Dropdown::Option> options;
    for (auto& c : table.entries())
        options.push_back({c.name, c.flagPicture});
    component<engine::Dropdown>("Country").addOptions(options);
    component<ShadeProbe>("Shade").alpha = 0.25f;
    auto top = rt->ads().createBanner("top-unit", engine::AdSize::SmartBanner, engine::AdPosition::Top);
    top->loadAd({});
    app->postClick(at(540, 660)); // the country list opens over everything
    app->step();
    ASSERT_NE(app->openDropdown(), nullptr);
    drawsAllocate("texts, slider, list with flags, GUI pass, banner");

    auto ad = rt->ads().createInterstitial("ca-app-pub-0000000000000000/0000000000-long-unit");
    ad->loadAd({});
    ad->show();
    app->step();
    drawsAllocate("full-screen ad");

    ads->dismiss();
    app.reset();
    rt->loadScene("pictures");
    backends::SdlOptions o;
    o.windowWidth = 540;
    o.windowHeight = 960;
    app = std::make_unique<backends::SdlApp>(*rt, o);
    app->step(); // a frame first: the last GUI pass drew with the old scene's textures
    drawsAllocate("pictures, placeholder, turned card");
}

} // namespace
} // namespace sdltest
