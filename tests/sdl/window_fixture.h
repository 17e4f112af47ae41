#pragma once
// A real window on the display (run under xvfb-run -a), a runtime with the engine's types
// and a few probes, and helpers to read the pixels back; or the whole game in the window, driven
// by driver commands.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "backends/headless/driver.h"
#include "backends/headless/simulated_ads.h"
#include "backends/sdl/sdl_app.h"
#include "demo/demo_timer.h"
#include "engine/gui.h"
#include "engine/registry.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "tests/common/game_setup.h"

namespace sdltest {

// Counts taps of the button it sits beside.
class TapProbe : public engine::Component {
  public:
    int taps = 0;
    void Count() { ++taps; }
};

// Remembers the last value an event sent it.
class ValueProbe : public engine::Component {
  public:
    float last = -1;
    int calls = 0;
    void Changed(float v) {
        last = v;
        ++calls;
    }
};

// Shades the whole screen in the GUI pass, as a scene fader does.
class ShadeProbe : public engine::Component {
  public:
    float alpha = 0;
    void onCreate() override {
        black = std::make_unique<engine::Texture>(8, 8);
        black->apply();
    }
    void onGui(engine::Gui& gui) override {
        if (alpha <= 0) return;
        gui.setColor({0, 0, 0, alpha});
        auto screen = runtime().device().screenSize;
        gui.drawTexture({0, 0, screen.x, screen.y}, *black);
    }
    std::unique_ptr<engine::Texture> black;
};

// Counts the frames in which the back key is down.
class BackProbe : public engine::Component {
  public:
    int presses = 0;
    void onUpdate() override {
        if (runtime().device().backKeyDown()) ++presses;
    }
};

// Ends the game when its Quit operation runs.
class QuitProbe : public engine::Component {
  public:
    void Quit() { runtime().device().quit(); }
};

// Counts the trips to the background and back.
class PauseProbe : public engine::Component {
  public:
    int paused = 0, resumed = 0;
    void onPause(bool p) override { ++(p ? paused : resumed); }
};

inline void registerProbes(engine::Registry& r) {
    r.add<PauseProbe>("PauseProbe");
    r.add<QuitProbe>("QuitProbe").op("Quit", &QuitProbe::Quit);
    r.add<TapProbe>("TapProbe").op("Count", &TapProbe::Count);
    r.add<ValueProbe>("ValueProbe").op("Changed", &ValueProbe::Changed);
    r.add<ShadeProbe>("ShadeProbe").field("alpha", &ShadeProbe::alpha);
    r.add<BackProbe>("BackProbe");
}

// Windows open only when asked (tools/escape.sh test does, under xvfb-run -a): a virtual
// display has a known depth, and no window flashes up on a developer's desktop mid-ctest.
inline bool windowsWanted() {
    return std::getenv("ESCAPE_WINDOW_TESTS") &&
           (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER"));
}

inline const std::string kContent = ESCAPE_TEST_DIR "/sdl/content";

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!windowsWanted())
            GTEST_SKIP() << "opens windows: tools/escape.sh test runs it on a virtual display "
                            "(or ESCAPE_WINDOW_TESTS=1 xvfb-run -a tests/test_sdl)";
        setenv("SDL_AUDIODRIVER", "dummy", 0); // never sound on the machine running the tests
        rt = makeRuntime();
        ads = &backends::installSimulatedAds(*rt); // as the app does
    }
    void TearDown() override {
        app.reset();
        rt.reset();
    }

    // The engine's types with the probes, and the test scenes ahead of the game's content.
    virtual std::unique_ptr<engine::Runtime> makeRuntime() {
        engine::registerEngineTypes(registry);
        demo::registerDemoTypes(registry);
        registerProbes(registry);
        engine::RuntimeConfig config;
        config.contentDirs = {kContent, ESCAPE_GENERATED_DIR, ESCAPE_CONTENT_DIR};
        return std::make_unique<engine::Runtime>(registry, config);
    }

    // Loads the scene (none when empty) and opens a window of that size on it.
    void open(const std::string& scene, int width, int height) {
        if (!scene.empty()) rt->loadScene(scene);
        backends::SdlOptions o;
        o.windowWidth = width;
        o.windowHeight = height;
        o.ads = ads;
        app = std::make_unique<backends::SdlApp>(*rt, o);
        app->step();
    }
    template <class C> C& component(const std::string& object) {
        engine::Object* o = rt->find(object);
        EXPECT_NE(o, nullptr) << object;
        C* c = o ? o->get<C>() : nullptr;
        EXPECT_NE(c, nullptr) << object;
        return *c;
    }
    // The window point at a canvas point.
    engine::Vec2 at(float canvasX, float canvasY) const {
        return app->letterbox().toWindow(engine::Vec2{canvasX, canvasY});
    }
    // What the window shows; with ESCAPE_SDL_SHOTS=DIR also written there as NAME.png, to look at.
    backends::Picture capture(const std::string& name) {
        backends::Picture p = app->capture();
        if (const char* dir = std::getenv("ESCAPE_SDL_SHOTS"))
            backends::savePng(p, std::string(dir) + "/" + name + ".png");
        return p;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            app->step();
    }

    engine::Registry registry;
    std::unique_ptr<engine::Runtime> rt;
    backends::SimulatedAdNetwork* ads = nullptr; // the runtime's network
    std::unique_ptr<backends::SdlApp> app;
};

// The game's types and content in the window (preferences in memory, so a player's save stays
// untouched), driven by driver commands as `escape-room --script` runs them: the window draws
// every frame.
class GameWindowTest : public WindowTest {
  protected:
    std::unique_ptr<engine::Runtime> makeRuntime() override {
        return testsupport::makeGameRuntime(testsupport::registerGameTypes(registry));
    }
    // The commands, one a line; a bad line fails the test.
    void play(const std::string& commands) {
        std::istringstream in(commands);
        std::ostringstream out;
        backends::ScriptServices services{[this] {
                                              app->pumpEvents(false);
                                              app->present();
                                          },
                                          ads};
        auto result = backends::runScript(*rt, in, out, "window", services);
        ASSERT_EQ(result.exitCode, 0) << result.error << "\n" << commands;
    }
};

// A pixel's colour within `tolerance` of 0..255 components.
inline ::testing::AssertionResult colourNear(const backends::Picture& p, engine::Vec2 at, int r, int g, int b,
                                             int tolerance = 6) {
    int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    if (x < 0 || y < 0 || x >= p.width || y >= p.height)
        return ::testing::AssertionFailure() << "outside the picture";
    auto px = p.at(x, y);
    if (std::abs(px.r - r) <= tolerance && std::abs(px.g - g) <= tolerance && std::abs(px.b - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << px.r << "," << px.g
                                         << "," << px.b << ", expected " << r << "," << g << "," << b;
}

inline int channel(float v) {
    return static_cast<int>(v * 255 + 0.5f);
}

} // namespace sdltest
