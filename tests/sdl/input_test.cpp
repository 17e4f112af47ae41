// Input as the window receives it: clicks and touches as taps under letterboxing, a slider
// drag, the dropdown's list, the simulated ads, the back key, full screen and quitting.

#include <chrono>
#include <thread>

#include "backends/sdl/overlays.h"
#include "engine/country_table.h"
#include "engine/option_list.h"
#include "tests/common/content.h"
#include "tests/sdl/window_fixture.h"

namespace sdltest {
namespace {

using engine::Vec2;

TEST_F(WindowTest, ClicksAndTouchesTapTheButtonUnderThemInAnyWindowShape) {
    open("layout", 720, 960);
    auto& door = component<TapProbe>("Door");

    app->postClick(at(300, 400));
    app->step(); // taps reach buttons in the frame's input phase
    EXPECT_EQ(door.taps, 1);

    app->postClick({40, 400});    // in the bar beside the door's row
    app->postClick(at(300, 520)); // just below the door
    app->postClick(at(130, 400)); // just left of it
    app->step();
    EXPECT_EQ(door.taps, 1);

    app->postTouch(at(300, 400)); // one tap, though SDL copies a touch as a mouse click
    app->step();
    app->step();
    EXPECT_EQ(door.taps, 2);

    app->resize(540, 1200); // now the bars lie above and below
    app->step();
    EXPECT_EQ(rt->device().screenSize, (Vec2{540, 1200}));
    EXPECT_FLOAT_EQ(app->letterbox().area().y, 120);
    app->postClick({150, 120 + 200}); // the door's centre, canvas (300, 400)
    app->postClick({150, 60});        // top bar
    app->step();
    EXPECT_EQ(door.taps, 3);
}

TEST_F(WindowTest, DraggingTheSliderSetsItsValueAndMovesItsKnob) {
    open("widgets", 540, 960);
    auto& slider = component<engine::Slider>("Volume"); // canvas 140..940 x 260..340
    auto& probe = component<ValueProbe>("Volume");
    ASSERT_DOUBLE_EQ(slider.value(), 0.25);
    EXPECT_TRUE(colourNear(app->capture(), at(340, 300), 255, 255, 255, 2)); // the knob at a quarter

    app->postPress(at(340, 300));
    app->postMove(at(740, 300));
    app->step();
    EXPECT_NEAR(slider.value(), 0.75, 1e-6);
    EXPECT_NEAR(probe.last, 0.75, 1e-6); // through setValue: the event fires

    app->postMove({539, 300}); // beyond the end: the slider stops at its maximum
    app->postRelease({539, 300});
    app->step();
    EXPECT_DOUBLE_EQ(slider.value(), 1.0);
    EXPECT_TRUE(colourNear(app->capture(), at(936, 300), 255, 255, 255, 2));

    app->postMove(at(340, 300)); // released: moving the mouse changes nothing
    app->step();
    EXPECT_DOUBLE_EQ(slider.value(), 1.0);

    // Where the slider lies over a button, the press is the slider's.
    app->postClick(at(800, 300));
    app->step();
    EXPECT_NEAR(slider.value(), (800.0 - 140) / 800, 1e-6);
    EXPECT_EQ(component<TapProbe>("Under").taps, 0);
}

TEST_F(WindowTest, TheDropdownOpensItsCountryListScrollsAndChooses) {
    open("widgets", 540, 960);
    auto& dropdown = component<engine::Dropdown>("Country"); // canvas 140..940 x 600..720
    auto& probe = component<ValueProbe>("Country");
    auto table = engine::CountryTable::load(testsupport::kCountryTablePath);
    std::vector<engine::Dropdown::Option> options;
    for (auto& c : table.entries())
        options.push_back({c.name, c.flagPicture});
    ASSERT_EQ(options.size(), 249u);
    dropdown.addOptions(options);
    EXPECT_EQ(dropdown.caption->text, " Andorra");

    app->postClick(at(540, 660));
    app->step();
    ASSERT_EQ(app->openDropdown(), &dropdown);

    // The list below the dropdown shows flags: coloured pixels where each row's picture is.
    engine::OptionList expected; // the same layout, to know where rows lie
    expected.open(dropdown, rt->canvasSize());
    backends::Picture p = capture("country-list");
    for (int row = 0; row < 4; ++row) {
        engine::Rect r = expected.rowRect(row);
        int coloured = 0;
        for (float x = r.x + 30; x < r.x + 110; x += 4)
            for (float y = r.y + r.h * 0.25f; y < r.y + r.h * 0.75f; y += 4) {
                auto px = p.at(int(at(x, y).x), int(at(x, y).y));
                coloured +=
                    std::max({std::abs(px.r - px.g), std::abs(px.g - px.b), std::abs(px.r - px.b)}) > 40;
            }
        EXPECT_GT(coloured, 5) << "no flag in row " << row;
    }
    EXPECT_GE(expected.lastVisible() - expected.firstVisible() + 1, 12) << "rows on the portrait canvas";

    // The letter index beside the list jumps to the next country of that letter, in the list's own
    // (code) order, and chooses nothing: J goes to Jersey, then Jamaica, Jordan, Japan, and round.
    ASSERT_GT(expected.indexArea().w, 0);
    const engine::Rect j = expected.letterRect('J' - 'A');
    for (const char* name : {" Jersey", " Jamaica", " Jordan", " Japan", " Jersey"}) {
        app->postClick(at(j.x + j.w / 2, j.y + j.h / 2));
        app->step();
        ASSERT_EQ(app->openDropdown(), &dropdown) << "a letter closed the list";
        const engine::OptionList& shown = rt->ui().optionList();
        const int top = static_cast<int>(shown.scroll() / shown.rowHeight() + 0.5f);
        EXPECT_EQ(options[std::size_t(top)].text, name);
    }
    EXPECT_EQ(probe.calls, 0);
    capture("country-list-at-j");
    app->postClick(at(540, 100)); // above the list: closes it; a press on the dropdown opens it afresh
    app->step();
    ASSERT_EQ(app->openDropdown(), nullptr);
    app->postClick(at(540, 660));
    app->step();
    ASSERT_EQ(app->openDropdown(), &dropdown);

    // The wheel scrolls three rows a notch; then a click chooses the row under it.
    app->postWheel(-10);
    app->step();
    expected.scrollBy(10 * 3 * expected.rowHeight());
    Vec2 target{540, expected.area().y + 300};
    auto chosen = expected.optionAt(target);
    ASSERT_TRUE(chosen);
    ASSERT_GE(*chosen, 30);
    app->postClick(at(target.x, target.y));
    app->step();
    EXPECT_EQ(dropdown.value(), *chosen);
    EXPECT_EQ(dropdown.caption->text, options[std::size_t(*chosen)].text);
    EXPECT_FLOAT_EQ(probe.last, float(*chosen));
    EXPECT_EQ(app->openDropdown(), nullptr);

    // Dragging the list scrolls it and chooses nothing; a press outside closes it.
    app->postClick(at(540, 660));
    app->step();
    ASSERT_EQ(app->openDropdown(), &dropdown);
    app->postPress(at(540, 1500));
    app->postMove(at(540, 1200));
    app->postMove(at(540, 900));
    app->postRelease(at(540, 900));
    app->step();
    EXPECT_EQ(app->openDropdown(), &dropdown);
    EXPECT_EQ(dropdown.value(), *chosen);
    app->postClick(at(540, 100));
    app->step();
    EXPECT_EQ(app->openDropdown(), nullptr);
    EXPECT_EQ(dropdown.value(), *chosen);
    EXPECT_EQ(probe.calls, 1);

    // A list whose dropdown leaves the screen closes with it.
    app->postClick(at(540, 660));
    app->step();
    ASSERT_EQ(app->openDropdown(), &dropdown);
    dropdown.object().setActive(false);
    app->step();
    EXPECT_EQ(app->openDropdown(), nullptr);
}

TEST_F(WindowTest, SimulatedAdsShowAndAFullScreenAdClosesOnlyByItsButton) {
    open("layout", 540, 960);
    Vec2 canvas = rt->canvasSize();
    auto top = rt->ads().createBanner("top-unit", engine::AdSize::SmartBanner, engine::AdPosition::Top);
    auto bottom =
        rt->ads().createBanner("bottom-unit", engine::AdSize::SmartBanner, engine::AdPosition::Bottom);
    top->loadAd({});
    bottom->loadAd({});
    app->step();
    backends::Picture p = capture("banners");
    EXPECT_TRUE(colourNear(p, at(40, 75), 250, 217, 77));
    EXPECT_TRUE(colourNear(p, at(40, canvas.y - 75), 250, 217, 77));
    EXPECT_TRUE(colourNear(p, at(40, canvas.y / 2), 51, 102, 153));
    top->hide();
    app->step();
    EXPECT_TRUE(colourNear(app->capture(), at(40, 75), 51, 102, 153));

    auto ad = rt->ads().createInterstitial("inter-unit");
    int closed = 0;
    ad->onClosed([&] { ++closed; });
    ad->loadAd({});
    ASSERT_TRUE(ad->isLoaded());
    ad->show();
    app->step();
    engine::Rect close = backends::ad_layout::closeButton(canvas);
    p = capture("interstitial");
    EXPECT_TRUE(colourNear(p, at(540, 1300), 20, 20, 31));
    EXPECT_TRUE(colourNear(p, at(close.x + 10, close.y + close.h / 2), 230, 230, 230));

    app->postClick(at(300, 400)); // the door lies under the ad: nothing reaches it
    app->step();
    EXPECT_EQ(component<TapProbe>("Door").taps, 0);
    EXPECT_EQ(closed, 0);

    app->postClick(at(close.x + close.w / 2, close.y + close.h / 2));
    app->step();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(colourNear(app->capture(), at(540, 1300), 51, 102, 153));
}

TEST_F(WindowTest, EscapeAndBackspaceAreTheBackKeyOnAndroidOnly) {
    open("layout", 540, 960);
    auto& keys = component<BackProbe>("Keys");
    app->postKey(backends::SdlApp::Key::Escape);
    steps(2);
    EXPECT_EQ(keys.presses, 0);

    rt->device().android = true;
    app->postKey(backends::SdlApp::Key::Escape);
    steps(2);
    EXPECT_EQ(keys.presses, 1);
    app->postKey(backends::SdlApp::Key::Backspace);
    steps(2);
    EXPECT_EQ(keys.presses, 2);
}

TEST_F(WindowTest, MinimisingSendsTheGameToTheBackgroundAndRestoringBringsItBack) {
    open("layout", 540, 960);
    auto& pause = component<PauseProbe>("Keys");
    app->postMinimised(true);
    app->postMinimised(true); // once in the background, it stays there
    app->step();
    EXPECT_EQ(pause.paused, 1);
    EXPECT_EQ(pause.resumed, 0);
    app->postMinimised(false);
    app->step();
    EXPECT_EQ(pause.resumed, 1);
}

TEST_F(WindowTest, F11SwitchesFullScreenAndTheGameCanSwitchItOff) {
    open("layout", 540, 960);
    app->postKey(backends::SdlApp::Key::F11);
    steps(3);
    EXPECT_TRUE(app->fullscreen());
    EXPECT_GT(rt->device().screenSize.x, 540); // the screen size follows the window

    rt->device().fullscreenOff();
    for (int i = 0; i < 100 && rt->device().screenSize != Vec2{540, 960}; ++i) {
        app->step(); // the window system gives the old size back in its own time
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(app->fullscreen());
    EXPECT_EQ(rt->device().screenSize, (Vec2{540, 960}));
}

// A still screen costs nothing: the loop draws after the click, its frame and its ripple, then
// sleeps until the delayed call is due (where a steady 60 a second would draw 90 times), and
// the game's clock has kept time meanwhile.
TEST_F(WindowTest, TheLoopSleepsWhileNothingMovesYetHearsInputAndKeepsTime) {
    open("layout", 540, 960);
    auto& quitter = rt->addComponent<QuitProbe>(rt->createObject("Quitter"));
    quitter.invoke("Quit", 1.5);
    app->postClick(at(300, 400)); // the door
    const double started = rt->time();
    const auto shown = app->presents();
    const auto wallStart = std::chrono::steady_clock::now();
    app->run();
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
    EXPECT_EQ(component<TapProbe>("Door").taps, 1);
    EXPECT_GE(rt->time() - started, 1.5 - 1e-6);
    EXPECT_GE(wall.count(), 1.4);
    EXPECT_LT(wall.count(), 4.0);
    EXPECT_LE(app->presents() - shown, 40u) << "drawn while nothing moved";
}

TEST_F(WindowTest, ClosingTheWindowOrQuittingTheGameEndsTheLoop) {
    open("layout", 540, 960);
    EXPECT_TRUE(app->step());
    app->postClose();
    EXPECT_FALSE(app->step());

    app.reset();
    app = std::make_unique<backends::SdlApp>(*rt, backends::SdlOptions{});
    EXPECT_TRUE(app->step());
    rt->device().quit();
    EXPECT_FALSE(app->step());
}

} // namespace
} // namespace sdltest
