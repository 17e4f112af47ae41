// Taps among overlapping buttons, the canvas mapping, the trace's number format and lines,
// and which addresses the device opens.

#include <cmath>
#include <limits>

#include "engine/device.h"
#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

struct Taps : EngineTest {
    Taps() {
        rt->loadScene("taps");
        take();
    }
    // The probe a tap at (x, y) reached, or "" for none.
    std::string tap(float x, float y) {
        bool hit = rt->ui().tapAt({x, y});
        auto got = take("hook ");
        if (!hit) return got.empty() ? "" : "tap reported no hit but ran " + got[0];
        if (got.empty()) return "tap reported a hit but ran nothing";
        return got[0].substr(5, got[0].find(' ', 5) - 5);
    }
};

TEST_F(Taps, TheTopmostActiveInteractableButtonInHierarchyOrderWins) {
    struct Case {
        float x, y;
        const char* expected;
    };
    const Case cases[] = {
        {600, 960, "Front"},      // Back and Front: the later root is on top
        {400, 960, "Back"},       // Back alone
        {400, 1050, "BackChild"}, // a child is drawn over its parent
        {470, 1050, "Front"},     // over Back and its child alike
        {540, 260, ""},           // a button that is not interactable takes nothing
        {540, 1300, ""},          // only the inactive cover and its child are here
        {540, 1660, "Low"},       // y runs down the canvas
        {340, 960, "Back"},       // left and top edges belong to the rectangle
        {339.5f, 960, ""},        {839.5f, 800, "Front"}, {840, 800, ""}, // right and bottom edges do not
        {540, 1760, ""},
    };
    for (auto& c : cases)
        EXPECT_EQ(tap(c.x, c.y), c.expected) << "at " << c.x << ", " << c.y;
}

TEST_F(Taps, PositionsAreCentresRelativeToTheParentsCentreWithYDown) {
    EXPECT_EQ(object("Back").canvasCentre(), (engine::Vec2{540, 960}));
    EXPECT_EQ(object("BackChild").canvasCentre(), (engine::Vec2{440, 1060}));
    EXPECT_EQ(object("Low").canvasCentre(), (engine::Vec2{540, 1660}));
    auto r = object("BackChild").canvasRect();
    EXPECT_EQ((std::vector<float>{r.x, r.y, r.w, r.h}), (std::vector<float>{390, 1010, 100, 100}));
    object("Back").setLocalPosition({-40, 20, 0}); // a child moves with its parent
    EXPECT_EQ(object("BackChild").canvasCentre(), (engine::Vec2{400, 1080}));
}

TEST_F(Taps, TappingAnObjectSkipsInactiveAndNonInteractableButtonsAndRunsEveryBindingInOrder) {
    EXPECT_FALSE(rt->ui().tap(object("Ghost")));
    EXPECT_FALSE(rt->ui().tap(object("Dull")));
    EXPECT_TRUE(rt->ui().tap(object("Low")));
    EXPECT_EQ(take("hook "), (Lines{"hook Low ping", "hook Low value 2.5"}));
    EXPECT_TRUE(rt->ui().tap(object("Twins"))); // a binding runs on the button object's own first match
    EXPECT_EQ(take("hook "), (Lines{"hook first ping"}));
    object("Hidden").setActive(true);
    take();
    EXPECT_EQ(tap(540, 1300), "Ghost"); // shown: now the topmost, and its child over it
}

TEST_F(Taps, QueuedTapsLandInTheNextFramesInputPhaseBeforeItsDelayedCalls) {
    probe("Back").invoke("Ping", 0);
    rt->ui().queueTap({600, 960});
    EXPECT_EQ(take("hook "), Lines{});
    rt->frame();
    EXPECT_EQ(take("hook "), (Lines{"hook Front ping", "hook Back ping"}));
}

TEST(TraceFormat, NumbersAreWholeWithoutDecimalsOthersShortest) {
    struct Case {
        std::string got, expected;
    };
    const Case cases[] = {
        {engine::formatNumber(0.8f), "0.8"},
        {engine::formatNumber(2.5), "2.5"},
        {engine::formatNumber(3.0), "3"},
        {engine::formatNumber(-2500.0f), "-2500"},
        {engine::formatNumber(-0.0), "0"},
        {engine::formatNumber(0.1), "0.1"},
        {engine::formatNumber(1.0f / 3), "0.33333334"},
        {engine::formatNumber(-0.25f), "-0.25"},
        {engine::formatNumber(7), "7"},
        {engine::formatNumber(1e20), "1e+20"},
        {engine::formatNumber(std::numeric_limits<double>::quiet_NaN()), "nan"},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

using TraceLines = EngineTest;

TEST_F(TraceLines, MoveIsTracedOnEveryPlacementAndShowOrHideOnlyOnAChange) {
    auto& o = rt->createObject("Card");
    o.setLocalPosition({-2500, 0.8f, 0});
    o.setLocalPosition({-2500, 0.8f, 0});
    o.setActive(true);
    o.setActive(false);
    o.setActive(false);
    o.setActive(true);
    o.setRotationZ(90);
    o.placeQuietly({1, 2, 3});
    EXPECT_EQ(take(), (Lines{"move Card -2500 0.8 0", "move Card -2500 0.8 0", "hide Card", "show Card"}));
    rt->trace().line("mixed", std::string("a"), 1, 2.5, 0.5f, "b");
    EXPECT_EQ(take(), (Lines{"mixed a 1 2.5 0.5 b"}));
}

using Urls = EngineTest;

TEST_F(Urls, OnlyHttpAndHttpsAddressesWithoutControlCharactersAreOpened) {
    std::vector<std::string> opened;
    rt->device().urlOpener = [&](const std::string& a) { opened.push_back(a); };
    const std::string good[] = {"https://example.com/page?x=1&y=2#top", "http://example.com",
                                "https://example.com/%E6%97%A5"};
    const std::string bad[] = {"",
                               "file:///etc/passwd",
                               "javascript:alert(1)",
                               "mailto:someone@example.com",
                               "ftp://example.com",
                               "//example.com",
                               "https:example.com",
                               " https://example.com",
                               "https://example.com/a b",
                               "https://example.com/\nstate {}",
                               "https://example.com/\t",
                               "https://example.com/\r",
                               std::string("https://example.com/\0x", 22),
                               "https://example.com/\x7f",
                               "https://example.com/\x1b[2J"};
    for (auto& a : good) {
        rt->device().openUrl(a);
        EXPECT_EQ(take(), Lines{"url " + a});
    }
    for (auto& a : bad) {
        EXPECT_FALSE(engine::isOpenableUrl(a)) << a;
        rt->device().openUrl(a);
        auto got = take();
        ASSERT_EQ(got.size(), 1u) << a;
        EXPECT_EQ(got[0].rfind("log refused to open", 0), 0u) << got[0];
        // The refusal is one clean trace line: nothing in the address may start another.
        for (char ch : got[0])
            EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) << got[0];
    }
    EXPECT_EQ(opened, std::vector<std::string>(std::begin(good), std::end(good)));
}

} // namespace
} // namespace enginetest
