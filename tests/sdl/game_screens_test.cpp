// The real game in a window: the first start through the consent step to the title and into
// the room, in Japanese. What the window shows is checked against what each scene holds: the
// cards where their objects lie, the fader's black, texts in glyphs, the room behind its windows.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "backends/sdl/overlays.h"
#include "tests/sdl/window_fixture.h"
#include "ui/text_localizer.h"

namespace sdltest {
namespace {

using backends::Picture;
using engine::Color;
using engine::Object;
using engine::Rect;
using engine::Vec2;

int distinctColours(const Picture& p, Rect w); // below, with the other picture measures

class GameScreensTest : public GameWindowTest {
  protected:
    std::unique_ptr<engine::Runtime> makeRuntime() override {
        auto r = GameWindowTest::makeRuntime();
        r->trace().attach([this](std::string_view line) { (trace += line) += '\n'; });
        return r;
    }

    Object& object(const std::string& name) {
        Object* o = rt->find(name);
        if (!o) ADD_FAILURE() << "no object " << name << " in " << rt->sceneName();
        return *o;
    }
    Color imageColour(const std::string& name) { return component<engine::Image>(name).color; }
    Vec2 centre(const std::string& name) {
        Rect r = object(name).canvasRect();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    // A player's click on the object, where the window shows it.
    void click(const std::string& name) {
        app->postClick(at(centre(name).x, centre(name).y));
        app->step();
    }

    // The object drawn last at a canvas point: the one whose card or text shows there. Each
    // rectangle counts a few pixels wider, for the window pixels its edge shares.
    Object* drawnAt(Vec2 p) const {
        const float edge = 4;
        Object* top = nullptr;
        rt->forEachInOrder([&](Object& o) {
            if (!o.activeInHierarchy()) return;
            Rect r = o.canvasRect();
            float half = o.rotationZ() != 0 ? std::hypot(r.w, r.h) / 2 : 0; // turned: its corners' circle
            if (half > 0) r = {r.x + r.w / 2 - half, r.y + r.h / 2 - half, 2 * half, 2 * half};
            if (!Rect{r.x - edge, r.y - edge, r.w + 2 * edge, r.h + 2 * edge}.contains(p.x, p.y)) return;
            for (auto& c : o.components()) {
                auto* img = dynamic_cast<engine::Image*>(c.get());
                auto* text = dynamic_cast<engine::Text*>(c.get());
                if ((img && img->enabled && img->color.a > 0) || (text && !text->text.empty()) ||
                    dynamic_cast<engine::Slider*>(c.get()) || dynamic_cast<engine::Dropdown*>(c.get()))
                    top = &o;
            }
        });
        return top;
    }

    // Points of an object's rectangle where its own plain card is what shows (no child, window,
    // banner or its own label over it); each must be drawn in the card's colour.
    void expectCardShows(const Picture& p, const std::string& name) {
        SCOPED_TRACE(name);
        Object& o = object(name);
        auto& img = component<engine::Image>(name);
        ASSERT_TRUE(img.picture.empty() && img.color.a == 1) << "not a plain opaque card";
        Rect r = o.canvasRect();
        Vec2 canvas = rt->canvasSize();
        const auto* label = o.get<engine::Text>(); // one line, centred: a band across the middle
        const float band = label && !label->text.empty() ? float(label->fontSize) : 0;
        int shown = 0;
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j) {
                Vec2 pt{r.x + r.w * (i + 0.5f) / 8, r.y + r.h * (j + 0.5f) / 8};
                if (backends::ad_layout::topBanner(canvas).contains(pt.x, pt.y) ||
                    backends::ad_layout::bottomBanner(canvas).contains(pt.x, pt.y) ||
                    std::abs(pt.y - (r.y + r.h / 2)) < band || drawnAt(pt) != &o)
                    continue;
                ++shown;
                EXPECT_TRUE(colourNear(p, at(pt.x, pt.y), channel(img.color.r), channel(img.color.g),
                                       channel(img.color.b)))
                    << "canvas " << pt.x << "," << pt.y;
            }
        EXPECT_GE(shown, 8) << "hardly any of the card is left uncovered to look at";
    }

    // A drawn plate (an Image with a picture) showing at its place in full light: many colours
    // over its rectangle, none of it faded to dark.
    void expectPlateShows(const Picture& p, const std::string& name) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(component<engine::Image>(name).picture.empty()) << "not a drawn plate";
        Rect w = app->letterbox().toWindow(object(name).canvasRect());
        EXPECT_GE(distinctColours(p, w), 6);
        int light = 0;
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j) {
                auto px = p.at(int(w.x + w.w * (i + 0.5f) / 8), int(w.y + w.h * (j + 0.5f) / 8));
                light += px.r + px.g + px.b > 3 * 90;
            }
        EXPECT_GE(light, 48) << "the plate is mostly dark";
    }

    std::string trace;
};

// Canvas points just inside a card's edges (clear of its centred label) and just outside them.
struct Edges {
    std::vector<Vec2> inside, outside;
};
Edges edgesOf(Rect r) {
    const float d = 10; // 5 window pixels at half size
    float midY = r.y + r.h / 2, nearLeft = r.x + r.w * 0.1f;
    return {{{r.x + d, midY}, {r.x + r.w - d, midY}, {nearLeft, r.y + d}, {nearLeft, r.y + r.h - d}},
            {{r.x - d, midY}, {r.x + r.w + d, midY}, {nearLeft, r.y - d}, {nearLeft, r.y + r.h + d}}};
}

// The ink of `count` characters set side by side in a window rectangle, each cut to its own
// extent and scaled to a 16 x 16 grid, so that one shape drawn twice compares equal wherever
// it lands. Empty when a character has no ink.
using Shape = std::vector<bool>;
std::vector<Shape> glyphShapes(const Picture& p, Rect w, int count) {
    auto ink = [&](int x, int y) {
        auto px = p.at(x, y);
        return px.r + px.g + px.b > 3 * 128; // light text on a dark card
    };
    int x0 = int(w.x + w.w), x1 = int(w.x), y0 = int(w.y + w.h), y1 = int(w.y);
    for (int y = int(w.y); y < int(w.y + w.h); ++y)
        for (int x = int(w.x); x < int(w.x + w.w); ++x)
            if (ink(x, y)) {
                x0 = std::min(x0, x), x1 = std::max(x1, x + 1);
                y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
            }
    std::vector<Shape> shapes;
    for (int i = 0; i < count && x0 < x1; ++i) {
        int cx0 = x0 + (x1 - x0) * i / count, cx1 = x0 + (x1 - x0) * (i + 1) / count;
        int gx0 = cx1, gx1 = cx0, gy0 = y1, gy1 = y0;
        for (int y = y0; y < y1; ++y)
            for (int x = cx0; x < cx1; ++x)
                if (ink(x, y)) {
                    gx0 = std::min(gx0, x), gx1 = std::max(gx1, x + 1);
                    gy0 = std::min(gy0, y), gy1 = std::max(gy1, y + 1);
                }
        Shape s(16 * 16, false);
        for (int gy = 0; gy < 16 && gx0 < gx1; ++gy)
            for (int gx = 0; gx < 16; ++gx) {
                int sx0 = gx0 + (gx1 - gx0) * gx / 16,
                    sx1 = std::max(sx0 + 1, gx0 + (gx1 - gx0) * (gx + 1) / 16);
                int sy0 = gy0 + (gy1 - gy0) * gy / 16,
                    sy1 = std::max(sy0 + 1, gy0 + (gy1 - gy0) * (gy + 1) / 16);
                int n = 0, all = 0;
                for (int y = sy0; y < sy1; ++y)
                    for (int x = sx0; x < sx1; ++x)
                        n += ink(x, y), ++all;
                s[std::size_t(gy * 16 + gx)] = n * 3 > all;
            }
        shapes.push_back(gx0 < gx1 ? s : Shape{});
    }
    return shapes;
}

// 0 for the same shape, 1 for shapes that share no cell.
double difference(const Shape& a, const Shape& b) {
    int both = 0, either = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        both += a[i] && b[i], either += a[i] || b[i];
    return either ? 1.0 - double(both) / either : 0.0;
}

// How many clearly different colours a 12 x 12 grid of a window rectangle shows: a drawn
// picture shows many, a flat field one.
int distinctColours(const Picture& p, Rect w) {
    std::vector<int> seen;
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) {
            auto px = p.at(int(w.x + w.w * (i + 0.5f) / 12), int(w.y + w.h * (j + 0.5f) / 12));
            int key = (px.r / 12) * 10000 + (px.g / 12) * 100 + px.b / 12;
            if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
        }
    return int(seen.size());
}

int characters(const std::string& utf8) {
    return int(std::count_if(utf8.begin(), utf8.end(),
                             [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

TEST_F(GameScreensTest, FirstStartThroughConsentAndTitleIntoTheRoom) {
    open("", 720, 960); // the canvas at half size, bars 90 px wide left and right
    play("language Japanese\nscene splash\nwait 2.1\n");
    ASSERT_EQ(rt->sceneName(), "gdpr") << trace;
    Picture consent = capture("game-consent");
    const Color confirm = imageColour("ConfirmCountryButton");
    for (Vec2 pt : edgesOf(object("ConfirmCountryButton").canvasRect()).inside)
        EXPECT_TRUE(
            colourNear(consent, at(pt.x, pt.y), channel(confirm.r), channel(confirm.g), channel(confirm.b)));

    // Option 55, " Czech Republic", is not on the notice list: thanks, and the three-second
    // fade to the title.
    play("select CountryList 55\ntap ConfirmCountryButton\nwait 6.2\n");
    ASSERT_EQ(rt->sceneName(), "title") << trace;
    ASSERT_EQ(trace.find("show GDAD"), std::string::npos) << "the notice came up for an unlisted country";
    Picture title = capture("game-title");
    std::vector<Vec2> samples; // canvas points to follow through the fade
    for (const char* name : {"NewGameButton", "PrologueButton", "ContinueButton"}) {
        SCOPED_TRACE(name);
        // A drawn plate: many colours over its rectangle, and at each edge it covers the
        // background rather than letting it through.
        Edges e = edgesOf(object(name).canvasRect());
        EXPECT_GE(distinctColours(title, app->letterbox().toWindow(object(name).canvasRect())), 6);
        for (std::size_t i = 0; i < e.inside.size(); ++i) {
            Vec2 in = at(e.inside[i].x, e.inside[i].y), out = at(e.outside[i].x, e.outside[i].y);
            auto a = title.at(int(in.x), int(in.y)), b = title.at(int(out.x), int(out.y));
            EXPECT_GT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 40)
                << "edge " << i << ": the background shows through";
        }
        samples.insert(samples.end(), e.inside.begin(), e.inside.end());
        samples.insert(samples.end(), e.outside.begin(), e.outside.end());
    }

    // The heading in Japanese, drawn as that many different shapes: missing glyphs would all
    // be the same box.
    const std::string& heading = component<engine::Text>("TitleHeading").text;
    EXPECT_EQ(heading, component<game::TextLocalizer>("TitleHeading").JapaneseText);
    const int count = characters(heading);
    std::vector<Shape> shapes =
        glyphShapes(title, app->letterbox().toWindow(object("TitleHeading").canvasRect()), count);
    ASSERT_EQ(int(shapes.size()), count) << "the heading drew nothing";
    for (int i = 0; i < count; ++i) {
        EXPECT_FALSE(shapes[std::size_t(i)].empty()) << "character " << i << " drew nothing";
        for (int j = i + 1; j < count; ++j)
            EXPECT_GT(difference(shapes[std::size_t(i)], shapes[std::size_t(j)]), 0.3)
                << "characters " << i << " and " << j << " look alike";
    }

    // A click on New game starts the two-second fade to the room: half dark one second in.
    click("NewGameButton");
    ASSERT_NE(trace.find("fade room1 2"), std::string::npos) << trace;
    steps(60);
    Picture half = capture("game-fade-half");
    for (Vec2 pt : samples) {
        Vec2 w = at(pt.x, pt.y);
        auto a = title.at(int(w.x), int(w.y)), b = half.at(int(w.x), int(w.y));
        EXPECT_NEAR(b.r, a.r / 2.0, 4) << "canvas " << pt.x << "," << pt.y;
        EXPECT_NEAR(b.g, a.g / 2.0, 4) << "canvas " << pt.x << "," << pt.y;
        EXPECT_NEAR(b.b, a.b / 2.0, 4) << "canvas " << pt.x << "," << pt.y;
    }

    // Black over everything, bars included, as the room loads behind it.
    for (int i = 0; i < 90 && rt->sceneName() != "room1"; ++i)
        app->step();
    ASSERT_EQ(rt->sceneName(), "room1") << trace;
    Picture black = capture("game-fade-black");
    samples.push_back(centre("Stage001"));
    for (Vec2 pt : samples)
        EXPECT_TRUE(colourNear(black, at(pt.x, pt.y), 0, 0, 0, 3)) << "canvas " << pt.x << "," << pt.y;
    EXPECT_TRUE(colourNear(black, {40, 480}, 0, 0, 0, 3));

    // Faded in: a new game opens on the story over the how-to window.
    steps(130);
    Picture story = capture("game-room-story");
    expectPlateShows(story, "StoryCloseButton");
    click("StoryCloseButton");
    click("HowtoCloseButton");
    steps(60); // the how-to window slides away in 0.8 s
    for (const char* name : {"storywindow", "Howto"}) {
        Rect r = object(name).canvasRect();
        EXPECT_TRUE(r.x + r.w <= 0 || r.x >= rt->canvasSize().x) << name << " still lies over the room";
    }

    // Stage 001, drawn, and the inventory bar below it.
    Picture room = capture("game-room");
    EXPECT_GE(distinctColours(room, app->letterbox().toWindow(object("Stage001").canvasRect())), 24);
    expectCardShows(room, "ItemBar");
}

} // namespace
} // namespace sdltest
