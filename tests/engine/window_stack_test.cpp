// The toolkit's window stack: the window opened last lies on top in drawing and input order,
// a modal window takes every press, an overlay stays over every window, and nothing is moved.

#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

struct Windows : EngineTest {
    Windows() {
        rt->loadScene("windows");
        take();
    }
    // The roots in the order they are drawn.
    Lines order() {
        Lines out;
        rt->forEachInOrder([&](engine::Object& o) {
            if (!o.parent()) out.push_back(o.name());
        });
        return out;
    }
    std::string pressed() {
        engine::Object* o = rt->ui().buttonAt({540, 960});
        return o ? o->name() : "(none)";
    }
    void open(const char* name) {
        object(name).placeQuietly({0, object(name).localPosition().y, 0});
        rt->frame();
    }
};

TEST_F(Windows, ClosedWindowsKeepTheFileOrderAndTakeNoPress) {
    EXPECT_EQ(order(), (Lines{"Behind", "A", "B", "Notice", "After", "Bar"})); // the overlay is on the canvas
    EXPECT_EQ(pressed(), "Behind");
}

TEST_F(Windows, TheWindowOpenedLastLiesOnTopWhateverTheFileOrder) {
    open("B");
    open("A");
    EXPECT_EQ(order(), (Lines{"Behind", "Notice", "After", "B", "A", "Bar"}));
    EXPECT_EQ(pressed(), "AButton");
    EXPECT_EQ(object("A").localPosition(), (engine::Vec3{0, 0, 0})) << "the stack moves nothing";

    // A moves off the canvas (a slide window closing): B is on top and takes the press.
    object("A").placeQuietly({3000, 0, 0});
    rt->frame();
    EXPECT_EQ(order(), (Lines{"Behind", "A", "Notice", "After", "B", "Bar"}));
    EXPECT_EQ(pressed(), "BButton");
    open("A"); // reopened: on top again
    EXPECT_EQ(pressed(), "AButton");
}

TEST_F(Windows, AModalWindowTakesEveryPressAndANoticeNone) {
    open("B");
    // Beside B's button but on B's card, and outside B altogether: nothing behind is tapped.
    EXPECT_EQ(rt->ui().buttonAt({540, 800}), nullptr);
    EXPECT_EQ(rt->ui().buttonAt({100, 100}), nullptr);
    rt->ui().pointerDown({100, 100});
    rt->ui().pointerUp({100, 100});
    rt->frame();
    EXPECT_EQ(take("hook "), Lines{});
    object("B").placeQuietly({-3000, 0, 0});
    object("Notice").setActive(true); // a notice is not modal: the scene keeps its presses
    rt->frame();
    EXPECT_EQ(order().back(), "Bar");
    EXPECT_EQ(pressed(), "Behind");
    ASSERT_EQ(rt->windows().open().size(), 2u);
    EXPECT_EQ(rt->windows().modalRoot(), nullptr);
}

TEST_F(Windows, AWindowThatGoesIsForgotten) {
    open("A");
    rt->destroy(object("A"));
    rt->frame();
    EXPECT_EQ(order(), (Lines{"Behind", "B", "Notice", "After", "Bar"}));
    EXPECT_EQ(pressed(), "Behind");
}

} // namespace
} // namespace enginetest
