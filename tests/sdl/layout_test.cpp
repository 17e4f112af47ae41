// The arithmetic behind the window: where the canvas sits, which canvas point a window point
// means, and how a dropdown's option list lies and scrolls. No window needed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/sdl/letterbox.h"
#include "engine/option_list.h"
#include "engine/registry.h"
#include "engine/runtime.h"
#include "engine/ui.h"

namespace {

using backends::Letterbox;
using engine::Rect;
using engine::Vec2;

const Vec2 kCanvas{1080, 1920};

struct FitCase {
    Vec2 window;
    float scale;
    Rect area;
};

TEST(Letterbox, FitsTheCanvasCentredWithBarsOnTheSpareSides) {
    const FitCase cases[] = {
        {{540, 960}, 0.5f, {0, 0, 540, 960}},                // the canvas's own shape: no bars
        {{720, 960}, 0.5f, {90, 0, 540, 960}},               // wider: bars left and right
        {{540, 1200}, 0.5f, {0, 120, 540, 960}},             // taller: bars above and below
        {{2160, 3840}, 2.f, {0, 0, 2160, 3840}},             // larger than the canvas
        {{1920, 1080}, 0.5625f, {656.25f, 0, 607.5f, 1080}}, // a landscape monitor
    };
    for (const auto& c : cases) {
        Letterbox box(kCanvas, c.window);
        SCOPED_TRACE(std::to_string(int(c.window.x)) + "x" + std::to_string(int(c.window.y)));
        EXPECT_FLOAT_EQ(box.scale(), c.scale);
        EXPECT_FLOAT_EQ(box.area().x, c.area.x);
        EXPECT_FLOAT_EQ(box.area().y, c.area.y);
        EXPECT_FLOAT_EQ(box.area().w, c.area.w);
        EXPECT_FLOAT_EQ(box.area().h, c.area.h);
    }
}

struct TapCase {
    Vec2 window; // window size
    Vec2 at;     // window point
    bool inCanvas;
    Vec2 canvasPoint; // when in the canvas
};

TEST(Letterbox, WindowPointsMapToCanvasPointsAndBarsToNothing) {
    const TapCase cases[] = {
        {{720, 960}, {90, 0}, true, {0, 0}},        // the canvas's top-left corner
        {{720, 960}, {360, 480}, true, {540, 960}}, // the centre
        {{720, 960}, {240, 200}, true, {300, 400}},
        {{720, 960}, {89, 480}, false, {}},   // left bar
        {{720, 960}, {630, 480}, false, {}},  // just past the right edge
        {{540, 1200}, {270, 119}, false, {}}, // top bar
        {{540, 1200}, {270, 120}, true, {540, 0}},
        {{540, 1200}, {539.9f, 1079.9f}, true, {1079.8f, 1919.8f}},
        {{540, 1200}, {270, 1080}, false, {}}, // bottom bar
        {{1920, 1080}, {656.25f + 303.75f, 540}, true, {540, 960}},
    };
    for (const auto& c : cases) {
        Letterbox box(kCanvas, c.window);
        auto p = box.canvasPointAt(c.at);
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        ASSERT_EQ(p.has_value(), c.inCanvas);
        if (!p) continue;
        EXPECT_NEAR(p->x, c.canvasPoint.x, 0.01);
        EXPECT_NEAR(p->y, c.canvasPoint.y, 0.01);
        Vec2 back = box.toWindow(*p); // and the way back lands where the pointer was
        EXPECT_NEAR(back.x, c.at.x, 0.01);
        EXPECT_NEAR(back.y, c.at.y, 0.01);
    }
}

TEST(Letterbox, CanvasRectanglesScaleIntoTheArea) {
    Letterbox box(kCanvas, {720, 960});
    Rect r = box.toWindow(Rect{150, 300, 300, 200});
    EXPECT_FLOAT_EQ(r.x, 165);
    EXPECT_FLOAT_EQ(r.y, 150);
    EXPECT_FLOAT_EQ(r.w, 150);
    EXPECT_FLOAT_EQ(r.h, 100);
    // A drag that leaves the canvas still has a canvas position, beyond its edge.
    Vec2 outside = box.toCanvas({40, 480});
    EXPECT_FLOAT_EQ(outside.x, -100);
}

TEST(Letterbox, AMinimisedWindowHasNoCanvasPoints) {
    Letterbox box(kCanvas, {0, 0});
    EXPECT_FALSE(box.canvasPointAt({0, 0}));
    EXPECT_EQ(box.scale(), 0);
}

// ---------------------------------------------------------------- option list

class OptionListTest : public ::testing::Test {
  protected:
    OptionListTest() {
        engine::registerEngineTypes(registry);
        rt = std::make_unique<engine::Runtime>(registry);
    }
    engine::Dropdown& dropdown(Vec2 position, Vec2 size, int options, int value = 0) {
        engine::Object& o = rt->createObject("List");
        o.placeQuietly({position.x, position.y, 0});
        o.setSize(size);
        auto& d = rt->addComponent<engine::Dropdown>(o);
        std::vector<engine::Dropdown::Option> all;
        for (int i = 0; i < options; ++i)
            all.push_back({" Country " + std::to_string(i), "flags/XX.png"});
        d.addOptions(std::move(all));
        d.select(value);
        return d;
    }
    engine::Registry registry;
    std::unique_ptr<engine::Runtime> rt;
    engine::OptionList list;
};

TEST_F(OptionListTest, OpensAsATallPanelBetweenTheBannersAndScrollsWithinItsRows) {
    // Wherever the dropdown sits, the list takes the canvas between the banners' strips: 1580 px
    // of 110 px rows, fourteen and more on screen, with the letter index down its right side.
    for (float y : {-300.f, 800.f}) {
        auto& d = dropdown({0, y}, {800, 120}, 249);
        list.open(d, kCanvas);
        ASSERT_TRUE(list.isOpen());
        EXPECT_FLOAT_EQ(list.rowHeight(), 110);
        EXPECT_FLOAT_EQ(list.area().y, 170);
        EXPECT_FLOAT_EQ(list.area().h, 1580);
        EXPECT_FLOAT_EQ(list.area().x, 40);
        EXPECT_FLOAT_EQ(list.area().w, 1000);
        EXPECT_GE(list.lastVisible() - list.firstVisible() + 1, 12);
        EXPECT_FLOAT_EQ(list.indexArea().x + list.indexArea().w, 1040);
    }
    auto& d = dropdown({0, -300}, {800, 120}, 249);
    list.open(d, kCanvas);
    EXPECT_EQ(list.optionAt({500, 175}), 0);
    EXPECT_EQ(list.optionAt({500, 285}), 1);
    EXPECT_FALSE(list.optionAt({20, 175}));   // beside the list
    EXPECT_FALSE(list.optionAt({1000, 175})); // on the letter index
    EXPECT_EQ(list.letterAt({1000, 175}), 'A');
    EXPECT_EQ(list.letterAt({1000, 1745}), 'Z');
    EXPECT_FALSE(list.letterAt({500, 175}));

    list.scrollBy(1000);
    EXPECT_EQ(list.optionAt({500, 180}), (10 + 1000) / 110);
    EXPECT_EQ(list.firstVisible(), 1000 / 110);

    list.scrollBy(1e6f); // the last row ends at the bottom of the list, no further
    EXPECT_FLOAT_EQ(list.scroll(), 249 * 110 - list.area().h);
    EXPECT_EQ(list.lastVisible(), 248);
    EXPECT_EQ(list.optionAt({500, list.area().y + list.area().h - 1}), 248);

    list.scrollBy(-1e6f);
    EXPECT_FLOAT_EQ(list.scroll(), 0);
}

TEST_F(OptionListTest, OpensScrolledToTheChosenOption) {
    auto& d = dropdown({0, -300}, {800, 120}, 249, 100);
    list.open(d, kCanvas);
    Rect row = list.rowRect(100);
    EXPECT_GE(row.y, list.area().y);
    EXPECT_LE(row.y + row.h, list.area().y + list.area().h);
    EXPECT_EQ(list.optionAt({500, row.y + row.h / 2}), 100);
}

TEST_F(OptionListTest, AShortListIsAsTallAsItsRowsAndDoesNotScroll) {
    auto& d = dropdown({0, -300}, {200, 60}, 3); // small rows grow to a finger's size
    list.open(d, kCanvas);
    EXPECT_FLOAT_EQ(list.rowHeight(), 90);
    EXPECT_FLOAT_EQ(list.area().h, 270);
    EXPECT_GE(list.area().w, 480);          // wide enough to read a country's name
    EXPECT_FLOAT_EQ(list.indexArea().w, 0); // three rows need no index
    list.scrollBy(500);
    EXPECT_FLOAT_EQ(list.scroll(), 0);
    EXPECT_EQ(list.lastVisible(), 2);
}

} // namespace
