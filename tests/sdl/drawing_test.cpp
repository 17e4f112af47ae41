// What the window shows: objects where the scene puts them, the GUI pass on top, texts in
// real glyphs, pictures and the placeholders of pictures still to come.

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/sdl/window_fixture.h"

namespace sdltest {
namespace {

using engine::Vec2;

TEST_F(WindowTest, ObjectsDrawInTheirCanvasRectsWithBarsBeside) {
    open("layout", 720, 960); // canvas at half size, bars 90 px wide left and right
    backends::Picture p = capture("layout");
    ASSERT_EQ(p.width, 720);
    ASSERT_EQ(p.height, 960);

    // The door's canvas rect is 150..450 x 300..500.
    for (Vec2 inside : {at(300, 400), at(154, 304), at(446, 496)})
        EXPECT_TRUE(colourNear(p, inside, 255, 128, 0));
    for (Vec2 outside : {at(144, 400), at(456, 400), at(300, 294), at(300, 506)})
        EXPECT_TRUE(colourNear(p, outside, 51, 102, 153));
    for (Vec2 bar : {Vec2{40, 480}, Vec2{680, 480}, Vec2{89, 2}, Vec2{717, 957}})
        EXPECT_TRUE(colourNear(p, bar, 0, 0, 0));

    // Switched off, under a switched-off parent, or with the image's own switch off: not drawn.
    EXPECT_TRUE(colourNear(p, at(800, 400), 51, 102, 153));
    EXPECT_TRUE(colourNear(p, at(800, 1500), 51, 102, 153));
    EXPECT_TRUE(colourNear(p, at(300, 1500), 51, 102, 153));

    rt->find("Hidden")->setActive(true);
    rt->find("Shelf")->setActive(true);
    component<engine::Image>("Unlit").enabled = true;
    p = app->capture();
    EXPECT_TRUE(colourNear(p, at(800, 400), 255, 0, 0));
    EXPECT_TRUE(colourNear(p, at(800, 1500), 255, 0, 0));
    EXPECT_TRUE(colourNear(p, at(300, 1500), 255, 0, 0));
}

TEST_F(WindowTest, GuiOverlayDarkensTheWholeWindowByItsAlpha) {
    open("layout", 720, 960);
    const Vec2 points[] = {at(300, 400), at(540, 1200), {40, 480}};
    backends::Picture before = app->capture();

    component<ShadeProbe>("Shade").alpha = 0.5f;
    app->step(); // the overlay is drawn in the frame's GUI pass
    backends::Picture half = capture("layout-shaded");
    for (Vec2 pt : points) {
        auto a = before.at(int(pt.x), int(pt.y)), b = half.at(int(pt.x), int(pt.y));
        EXPECT_NEAR(b.r, a.r / 2.0, 3) << pt.x << "," << pt.y;
        EXPECT_NEAR(b.g, a.g / 2.0, 3) << pt.x << "," << pt.y;
        EXPECT_NEAR(b.b, a.b / 2.0, 3) << pt.x << "," << pt.y;
    }

    component<ShadeProbe>("Shade").alpha = 1;
    app->step();
    backends::Picture black = app->capture();
    for (Vec2 pt : points)
        EXPECT_TRUE(colourNear(black, pt, 0, 0, 0, 1));
}

// Dark pixels of a canvas rectangle, as a mask.
struct Ink {
    std::vector<bool> dark;
    int count = 0;
};

Ink inkIn(const backends::Picture& p, const backends::Letterbox& box, engine::Rect canvasRect) {
    engine::Rect r = box.toWindow(canvasRect);
    Ink ink;
    for (int y = int(r.y); y < int(r.y + r.h); ++y)
        for (int x = int(r.x); x < int(r.x + r.w); ++x) {
            auto px = p.at(x, y);
            bool d = px.r + px.g + px.b < 3 * 128;
            ink.dark.push_back(d);
            ink.count += d;
        }
    return ink;
}

// 0 for the same shape, 1 for shapes that share no pixel.
double difference(const Ink& a, const Ink& b) {
    int both = 0, either = 0;
    for (std::size_t i = 0; i < a.dark.size() && i < b.dark.size(); ++i) {
        both += a.dark[i] && b.dark[i];
        either += a.dark[i] || b.dark[i];
    }
    return either ? 1.0 - double(both) / either : 0.0;
}

TEST_F(WindowTest, JapaneseKoreanAndChineseTextsDrawAsGlyphsNotBoxes) {
    open("glyphs", 540, 960);
    backends::Picture p = capture("glyphs");
    const char* names[] = {"Hiragana", "Hangul", "Traditional", "Kanji", "Missing"};
    std::vector<Ink> inks;
    for (const char* n : names) {
        inks.push_back(inkIn(p, app->letterbox(), rt->find(n)->canvasRect()));
        EXPECT_GT(inks.back().count, int(inks.back().dark.size() / 40)) << n << " drew nothing";
    }
    // Four characters of three scripts are four different shapes, and none is the box the
    // font draws for a character it lacks (the last one).
    for (std::size_t i = 0; i < inks.size(); ++i)
        for (std::size_t j = i + 1; j < inks.size(); ++j)
            EXPECT_GT(difference(inks[i], inks[j]), 0.4) << names[i] << " looks like " << names[j];
}

TEST_F(WindowTest, ALongJapaneseTextWrapsInsideItsRectangle) {
    open("glyphs", 540, 960);
    backends::Picture p = app->capture();
    engine::Rect r = rt->find("Sentence")->canvasRect(); // 340..740 x 1000..1600
    Ink inside = inkIn(p, app->letterbox(), r);
    ASSERT_GT(inside.count, 0);
    // Nothing spills beside the rectangle, at the height of its lines.
    EXPECT_EQ(inkIn(p, app->letterbox(), {r.x - 200, r.y, 190, r.h}).count, 0);
    EXPECT_EQ(inkIn(p, app->letterbox(), {r.x + r.w + 10, r.y, 190, r.h}).count, 0);

    // Count the lines: bands of rows with ink, separated by rows without.
    engine::Rect w = app->letterbox().toWindow(r);
    int lines = 0;
    bool inLine = false;
    for (int y = int(w.y); y < int(w.y + w.h); ++y) {
        bool any = false;
        for (int x = int(w.x); x < int(w.x + w.w) && !any; ++x) {
            auto px = p.at(x, y);
            any = px.r + px.g + px.b < 3 * 128;
        }
        if (any && !inLine) ++lines;
        inLine = any;
    }
    EXPECT_GE(lines, 3); // sixteen characters of 64 px do not fit 400 px in fewer
}

TEST_F(WindowTest, AMissingPictureDrawsALabelledPlaceholderCard) {
    open("pictures", 540, 960);
    backends::Picture p = capture("pictures");
    // Canvas rect 240..840 x 100..500, its edge 16 canvas pixels wide.
    for (Vec2 edge : {at(248, 300), at(832, 300), at(540, 108), at(540, 492)})
        EXPECT_TRUE(colourNear(p, edge, 255, 0, 255));
    EXPECT_TRUE(colourNear(p, at(800, 460), 179, 179, 179)); // the card between the labels

    // The object's name in white at the top left, and its own text in the middle.
    auto count = [&](engine::Rect canvasRect, auto pred) {
        engine::Rect w = app->letterbox().toWindow(canvasRect);
        int n = 0;
        for (int y = int(w.y); y < int(w.y + w.h); ++y)
            for (int x = int(w.x); x < int(w.x + w.w); ++x)
                n += pred(p.at(x, y));
        return n;
    };
    auto white = [](backends::Picture::Pixel px) { return px.r > 230 && px.g > 230 && px.b > 230; };
    auto dark = [](backends::Picture::Pixel px) { return px.r + px.g + px.b < 3 * 80; };
    EXPECT_GT(count({272, 132, 200, 40}, white), 30) << "no name label";
    EXPECT_EQ(count({600, 380, 200, 80}, white), 0);
    EXPECT_GT(count({340, 260, 400, 80}, dark), 30) << "no text";
}

TEST_F(WindowTest, PicturesDrawScaledTintedAndSwitchable) {
    open("pictures", 540, 960);
    backends::Picture p = app->capture();
    // The flag: a red disc on white, stretched over 60..540 x 600..960.
    EXPECT_TRUE(colourNear(p, at(300, 780), 188, 0, 45, 24));
    EXPECT_TRUE(colourNear(p, at(80, 620), 255, 255, 255, 8));
    // Named without its extension and tinted green: white turns green, red turns black.
    EXPECT_TRUE(colourNear(p, at(620, 620), 0, 255, 0, 8));
    EXPECT_TRUE(colourNear(p, at(800, 750), 0, 0, 0, 24));
    // Switched off: the wall shows.
    EXPECT_TRUE(colourNear(p, at(300, 1280), 26, 26, 26));
    // Turned a quarter: upright now, 750..850 x 1000..1600.
    EXPECT_TRUE(colourNear(p, at(800, 1050), 255, 255, 0));
    EXPECT_TRUE(colourNear(p, at(800, 1550), 255, 255, 0));
    EXPECT_TRUE(colourNear(p, at(560, 1300), 26, 26, 26)); // where it lay before turning
}

} // namespace
} // namespace sdltest
