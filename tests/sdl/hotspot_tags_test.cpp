// The show-hotspots aid's labels, laid out with the real font over every stage and every item
// close-up of the room, in each language: no label covers another, nor a button other than its
// own (or one its own lies within), and each stays between the banners; a close-up outlines
// only what can be tapped on it, not the room behind it. The window keeps its layout from frame
// to frame, laid out again when what shows changes and then the same as one laid out afresh.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "backends/headless/driver.h"
#include "backends/sdl/hotspot_tags.h"
#include "backends/sdl/overlays.h"
#include "backends/sdl/sdl_app.h"
#include "backends/sdl/text_layout.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "room/room_model.h"
#include "room/tap_answer.h"
#include "tests/common/allocation_counter.h"
#include "tests/common/game_setup.h"

namespace sdltest {
namespace {

using backends::HotspotTag;
using engine::Rect;

float overlap(const Rect& a, const Rect& b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

bool within(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - 1 && inner.y >= outer.y - 1 && inner.x + inner.w <= outer.x + outer.w + 1 &&
           inner.y + inner.h <= outer.y + outer.h + 1;
}

std::string describe(const HotspotTag& t) {
    std::ostringstream s;
    s << '"' << *t.label << "\" at " << t.tag.x << "," << t.tag.y << " " << t.tag.w << "x" << t.tag.h;
    return s.str();
}

class HotspotTags : public ::testing::Test {
  protected:
    HotspotTags() { testsupport::registerGameTypes(registry); }

    // The room in the language, its greeting windows closed.
    void openRoom(const std::string& language) {
        rt = testsupport::makeGameRuntime(registry);
        rt->device().language = language;
        rt->loadScene("title");
        rt->loadScene("room1");
        run("frames 2\ncall MovesWindow.CloseStory\ncall MovesWindow.CloseHowtoplay\nframes 60\n");
    }
    void run(const std::string& commands) {
        std::istringstream in(commands);
        std::ostringstream out;
        auto result = backends::runScript(*rt, in, out, "tags");
        ASSERT_EQ(result.exitCode, 0) << result.error << "\n" << commands;
    }
    // A label's set size in canvas pixels, as the window's texts are set at full size.
    static auto setIn(backends::TextMeasure& measure) {
        return [&measure](const std::string& label, int size, float wrap) {
            const auto lines =
                wrap > 0 ? measure.lines(label, size, int(wrap)) : std::vector<std::string>{label};
            float w = 0;
            for (const auto& line : lines)
                w = std::max(w, float(measure.width(line, size)));
            return engine::Vec2{w, float(lines.size() * measure.lineHeight(size))};
        };
    }
    // What the aid shows now, laid out as the window lays it out at full size.
    std::vector<HotspotTag> laidOut(backends::TextMeasure& measure) {
        const engine::Vec2 canvas = rt->canvasSize();
        std::vector<HotspotTag> tags;
        backends::collectHotspots(*rt, canvas, tags);
        backends::layOutTags(tags, bounds(), setIn(measure));
        return tags;
    }
    // Between the two banners, which the room shows.
    Rect bounds() const {
        const engine::Vec2 canvas = rt->canvasSize();
        const float top = backends::ad_layout::topBanner(canvas).h;
        return {0, top, canvas.x, backends::ad_layout::bottomBanner(canvas).y - top};
    }
    void expectClear(const std::vector<HotspotTag>& tags, const std::string& view) {
        const Rect b = bounds();
        for (std::size_t i = 0; i < tags.size(); ++i) {
            const HotspotTag& t = tags[i];
            EXPECT_TRUE(within(t.tag, b)) << view << ": " << describe(t) << " leaves the view";
            for (std::size_t j = 0; j < tags.size(); ++j) {
                if (j == i) continue;
                if (j > i) {
                    EXPECT_LE(overlap(t.tag, tags[j].tag), 1.f)
                        << view << ": " << describe(t) << " covers " << describe(tags[j]);
                }
                // Nor a button over its own, where a tap would go to that button.
                if (j > i && !within(t.outline, tags[j].outline)) {
                    EXPECT_LE(backends::tapAreaOver(t.tag, tags[j]), 1.f)
                        << view << ": " << describe(t) << " covers the button \"" << *tags[j].label << '"';
                }
            }
        }
    }

    engine::Registry registry;
    std::unique_ptr<engine::Runtime> rt;
};

struct Language {
    const char* name;
    long face; // the font collection's face for it, as the renderer picks
};
const Language kLanguages[] = {{"English", 0}, {"Japanese", 0}, {"Korean", 1}, {"ChineseTraditional", 3}};

TEST_F(HotspotTags, NoLabelCoversAnotherOrAButtonOnAnyViewInAnyLanguage) {
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.name);
        backends::TextMeasure measure(backends::SdlOptions{}.fontPath, language.face);
        ASSERT_TRUE(measure.ok()) << "the font " << backends::SdlOptions{}.fontPath;
        openRoom(language.name);
        const room::RoomModel& model = room::shippedRoom();
        for (int n = 1; n <= model.stageCount; ++n) {
            char stage[16];
            std::snprintf(stage, sizeof stage, "STAGE%03d", n);
            run(std::string("call Moves.") + stage + "\nframes 1\n");
            const auto tags = laidOut(measure);
            EXPECT_GE(tags.size(), 2u) << stage << ": the view's own buttons are not outlined";
            expectClear(tags, stage);
        }
        for (const std::string& view : model.itemViews) {
            run("call MoveAboutItems." + view + "\nframes 40\n");
            expectClear(laidOut(measure), view);
        }
    }
}

// The close-up lies over the room: the stage's hotspots behind it are not outlined, its own are.
TEST_F(HotspotTags, ACloseUpOutlinesOnlyWhatLiesOnIt) {
    backends::TextMeasure measure(backends::SdlOptions{}.fontPath, 0);
    openRoom("English");
    run("call Moves.STAGE148\nframes 1\n");
    auto labels = [&] {
        std::vector<std::string> out;
        for (const HotspotTag& t : laidOut(measure))
            out.push_back(*t.label);
        return out;
    };
    auto has = [](const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    };
    ASSERT_TRUE(has(labels(), "The hollow")) << "the stage's hotspot";
    run("call MoveAboutItems.ITEM10_1\nframes 40\n");
    const auto shown = labels();
    EXPECT_FALSE(has(shown, "The hollow")) << "the room behind the close-up is outlined";
    EXPECT_TRUE(has(shown, "The crank"));
    EXPECT_TRUE(has(shown, "Open the lid"));
    EXPECT_TRUE(has(shown, "Examine")) << "the bar beside the close-up";
}

// The layout the window keeps from frame to frame: laid out again when the view changes, a
// close-up or a modal window opens, a button ceases to take taps (a timed sequence holding the
// room) or the font changes, each time the same as one laid out afresh; kept, and allocating
// nothing, while the view stands.
TEST_F(HotspotTags, TheKeptLayoutFollowsWhatShowsAndStandsWhileNothingChanges) {
    backends::TextMeasure measure(backends::SdlOptions{}.fontPath, 0);
    openRoom("English");
    backends::HotspotLayout layout(*rt);
    const auto update = [&] { return layout.update(rt->canvasSize(), bounds(), 1.f, setIn(measure)); };
    const auto expectFresh = [&](const std::string& view) {
        const auto fresh = laidOut(measure);
        ASSERT_EQ(layout.tags().size(), fresh.size()) << view;
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            const HotspotTag &kept = layout.tags()[i], &t = fresh[i];
            EXPECT_EQ(*kept.label, *t.label) << view;
            EXPECT_TRUE(kept.outline == t.outline && kept.tag == t.tag && kept.fontSize == t.fontSize &&
                        kept.wrap == t.wrap)
                << view << ": kept " << describe(kept) << ", afresh " << describe(t);
        }
    };
    const auto labelled = [&](const std::string& label) {
        return std::any_of(layout.tags().begin(), layout.tags().end(),
                           [&](const HotspotTag& t) { return *t.label == label; });
    };

    run("call Moves.STAGE148\nframes 1\n");
    EXPECT_TRUE(update()) << "the first layout";
    expectFresh("STAGE148");
    ASSERT_TRUE(labelled("The hollow"));
    run("frames 30\n");
    EXPECT_EQ(testsupport::allocationsDuring([&] { EXPECT_FALSE(update()) << "a steady view"; }), 0);

    const struct {
        const char* commands;
        const char* view;
    } changes[] = {
        {"call Moves.STAGE141\nframes 1\n", "another stage"},
        {"call Moves.STAGE148\nframes 1\ncall MoveAboutItems.ITEM10_1\nframes 40\n", "a close-up"},
        {"call MovesWindow.MenuOpen\nframes 40\n", "the menu over it"},
        {"call MovesWindow.MenuClose\nframes 40\n", "the menu closed"},
    };
    for (const auto& change : changes) {
        run(change.commands);
        EXPECT_TRUE(update()) << change.view;
        expectFresh(change.view);
        EXPECT_FALSE(update()) << change.view << ", a frame later";
    }

    // Nothing moves but a button's switch, as a sequence's hold sets it.
    engine::Button* held = nullptr;
    rt->forEachInOrder([&](engine::Object& o) {
        if (auto* b = o.get<engine::Button>();
            b && !held && !layout.tags().empty() && &b->label == layout.tags().back().label)
            held = b;
    });
    ASSERT_NE(held, nullptr);
    const std::string label = held->label;
    held->interactable = false;
    EXPECT_TRUE(update()) << "a button held";
    EXPECT_FALSE(labelled(label));
    expectFresh("a button held");
    held->interactable = true;
    EXPECT_TRUE(update()) << "the hold ended";
    EXPECT_TRUE(labelled(label));

    layout.forget(); // as the window does when the language takes another face of the font
    EXPECT_TRUE(update());
    expectFresh("the font changed");
}

// Through a real hold: while the curtains draw back the room's buttons take no taps, and the
// kept layout shows, frame by frame, what a layout made afresh would.
TEST_F(HotspotTags, TheKeptLayoutFollowsASequenceHoldingTheRoom) {
    backends::TextMeasure measure(backends::SdlOptions{}.fontPath, 0);
    openRoom("English");
    backends::HotspotLayout layout(*rt);
    run("call Moves.STAGE026\nframes 1\n");
    layout.update(rt->canvasSize(), bounds(), 1.f, setIn(measure));
    const std::size_t before = layout.tags().size();
    run("tap S026Cord\nframes 1\n");
    const room::SequenceHold* hold = rt->findActive<room::SequenceHold>();
    ASSERT_TRUE(hold && hold->holding());
    int heldFrames = 0;
    for (int f = 0; f < 600 && hold->holding(); ++f, ++heldFrames) {
        layout.update(rt->canvasSize(), bounds(), 1.f, setIn(measure));
        std::vector<std::string> kept, fresh;
        for (const HotspotTag& t : layout.tags())
            kept.push_back(*t.label);
        for (const HotspotTag& t : laidOut(measure))
            fresh.push_back(*t.label);
        ASSERT_EQ(kept, fresh) << "frame " << f << " of the hold";
        run("frames 1\n");
    }
    EXPECT_GT(heldFrames, 10);
    layout.update(rt->canvasSize(), bounds(), 1.f, setIn(measure));
    // The sequence ends on the open window, whose view has buttons of its own besides the cord's.
    EXPECT_GE(layout.tags().size(), before) << "the room's buttons are back";
    EXPECT_EQ(layout.tags().size(), laidOut(measure).size()) << "as a fresh layout lays them out";
}

} // namespace
} // namespace sdltest
