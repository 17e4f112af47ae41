/*
 * Takes each scene of one table through two checks: that it runs without a log line before and
 * after the connection goes, and that its buttons are bound and clear of the no-connection
 * overlay. The second check walks the objects twice, first to collect the rectangles the overlay
 * draws, then to hold each button against them. A scene is covered only if it stands in kScenes.
 */
#include <gtest/gtest.h>

#include "engine/ui.h"
#include "tests/scenes/game_session.h"

namespace scenestest {
namespace {

struct SceneCase {
    const char* name;
    const char* before; // the scene the app passes through first, for the persistent managers
};

const SceneCase kScenes[] = {
    {"splash", nullptr},
    {"gdpr", nullptr},
    {"title", nullptr},
    {"opening", nullptr},
    {"ending1", nullptr},
    {"ending2", nullptr},
    {"parts/room1_menus", "title"},
};

TEST(SceneFiles, EachLoadsAndRunsWithoutALogLine) {
    for (const auto& c : kScenes) {
        SCOPED_TRACE(c.name);
        Session s;
        std::string script = c.before ? std::string("scene ") + c.before + "\n" : "";
        auto trace = s.run(script + "scene " + c.name + "\nframes 3\nnet none\nframes 3");
        // front() is safe to write here on an empty list: the message after the macro is evaluated
        // only when the expectation fails, and then there is at least one line.
        EXPECT_TRUE(only(trace, {"log"}).empty()) << only(trace, {"log"}).front();
    }
}

TEST(SceneFiles, EveryButtonIsBoundAndTheOverlayCoversNone) {
    for (const auto& c : kScenes) {
        SCOPED_TRACE(c.name);
        Session s;
        if (c.before) s.run(std::string("scene ") + c.before);
        s.run(std::string("scene ") + c.name);
        engine::Object* overlay = s.find("NetworkWindow");
        // A persistent overlay counts as none: drawn stays empty, and only the binding of the
        // buttons is checked.
        if (overlay && overlay->persistent()) overlay = nullptr;
        // What the overlay draws: its own card, or the cards and texts it holds. All of it lies
        // below the top banner's area, where the player can read it.
        std::vector<engine::Rect> drawn;
        s.rt.forEachInOrder([&](engine::Object& o) {
            bool inside = false;
            for (engine::Object* a = &o; a && overlay; a = a->parent())
                inside = inside || a == overlay;
            auto* img = o.get<engine::Image>();
            auto* text = o.get<engine::Text>();
            // Fully transparent images and empty texts are left out, as they cover nothing the
            // player can see.
            if (inside && ((img && img->color.a > 0) || (text && !text->text.empty()))) {
                drawn.push_back(o.canvasRect());
                EXPECT_GE(o.canvasRect().y, 150.f) << o.name() << " lies under the top banner";
            }
        });
        if (overlay) {
            // Without this, an overlay that draws nothing would let every button pass the overlap
            // test below.
            EXPECT_FALSE(drawn.empty()) << "the overlay draws nothing";
        }
        s.rt.forEachInOrder([&](engine::Object& o) {
            if (o.persistent()) return;
            auto* button = o.get<engine::Button>();
            if (!button) return;
            EXPECT_FALSE(button->onTap.empty()) << o.name() << " is not bound";
            if (!overlay) return;
            for (engine::Object* a = &o; a; a = a->parent())
                EXPECT_NE(a, overlay) << o.name() << " is a button on the overlay";
            // Windows open at (0, 0, 0): test their buttons where the player meets them.
            engine::Object* window = &o;
            // Climbs to the topmost parent, since moving that one carries the button along with
            // its window.
            while (window->parent())
                window = window->parent();
            const engine::Vec3 at = window->localPosition();
            // A window parked at x 4500, say, would keep its buttons clear of the overlay whatever
            // their layout. Only x is changed, and the saved position is put back straight after
            // measuring, before the next button is visited.
            if (window->get<engine::Window>()) window->placeQuietly({0, at.y, at.z});
            const engine::Rect b = o.canvasRect();
            window->placeQuietly(at);
            for (const engine::Rect& n : drawn) {
                // The comparisons are strict, so rectangles that only touch do not overlap: a card
                // from y 150 with height 100 ends at 250, and a button starting at 250 passes.
                const bool overlaps =
                    b.x < n.x + n.w && n.x < b.x + b.w && b.y < n.y + n.h && n.y < b.y + b.h;
                EXPECT_FALSE(overlaps) << o.name() << " lies under the no-connection overlay";
            }
        });
    }
}

} // namespace
} // namespace scenestest
