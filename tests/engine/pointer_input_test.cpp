// Pointer down, move and up through the UI toolkit, as every backend delivers them: buttons,
// slider drags and the dropdown's option list, with no window.

#include "engine/option_list.h"
#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

using engine::Vec2;

struct Pointer : EngineTest {
    Pointer() {
        rt->loadScene("pointer");
        take();
    }
    engine::UiInput& ui() { return rt->ui(); }
    engine::Slider& slider() { return *object("Volume").get<engine::Slider>(); }
    engine::Dropdown& dropdown() { return *object("Country").get<engine::Dropdown>(); }
    // Where the rows of the dropdown's list lie once opened.
    engine::OptionList listLayout() {
        engine::OptionList l;
        l.open(dropdown(), rt->canvasSize());
        return l;
    }
    void click(Vec2 p) {
        ui().pointerDown(p);
        ui().pointerUp(p);
    }
};

TEST_F(Pointer, APressOnAButtonTapsItInTheNextFramesInputPhase) {
    click({540, 1700});
    EXPECT_EQ(take("hook "), Lines{});
    rt->frame();
    EXPECT_EQ(take("hook "), (Lines{"hook Knock ping"}));
    click({540, 1500}); // beside it: nothing
    rt->frame();
    EXPECT_EQ(take("hook "), Lines{});
}

TEST_F(Pointer, AButtonWithAnOutlineTakesOnlyTheTapsInsideIt) {
    // Wedge's outline is the upper left half of its square; the rest falls to Backdrop beneath.
    const struct {
        Vec2 at;
        const char* taker;
    } cases[] = {{{360, 1080}, "Wedge"},
                 {{530, 1250}, "Wedge"},    // just inside the diagonal
                 {{550, 1270}, "Backdrop"}, // just outside it
                 {{720, 1440}, "Backdrop"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ui().buttonAt(c.at), &object(c.taker)) << c.at.x << ", " << c.at.y;
        click(c.at);
        rt->frame();
        EXPECT_EQ(take("hook "), (Lines{std::string("hook ") + c.taker + " ping"}))
            << c.at.x << ", " << c.at.y;
    }
}

// A press on a tap shield reaches nothing drawn before it (button or slider), only what is drawn
// on it; the driver's tap at a point goes the same way. buttonAt still names what lies beneath.
TEST_F(EngineTest, ATapShieldTakesThePressesOverItFromWhatLiesBeneath) {
    rt->loadScene("shield");
    take();
    const struct {
        Vec2 at;
        Lines heard;
    } cases[] = {{{300, 1100}, {"hook Stage ping"}}, // below the shield
                 {{300, 900}, {}},                   // the stage under the shield
                 {{300, 710}, {}},                   // the slider under it
                 {{540, 885}, {"hook Close ping"}}}; // the shield's own button
    for (const auto& c : cases) {
        rt->ui().pointerDown(c.at);
        rt->ui().pointerUp(c.at);
        rt->frame();
        EXPECT_EQ(take("hook "), c.heard) << "press at " << c.at.x << ", " << c.at.y;
        rt->ui().tapAt(c.at);
        EXPECT_EQ(take("hook "), c.heard) << "tap at " << c.at.x << ", " << c.at.y;
    }
    EXPECT_DOUBLE_EQ(object("Level").get<engine::Slider>()->value(), 0.5);
    EXPECT_EQ(rt->ui().buttonAt({300, 900}), &object("Stage"));
    object("CloseUp").setActive(false); // a shield put away shields nothing
    rt->ui().tapAt({300, 900});
    EXPECT_EQ(take("hook "), (Lines{"hook Stage ping"}));
}

TEST(ButtonOutline, CoversPointsInsideAConcaveOutlineOnly) {
    engine::Button b;
    b.outline = {0, 0, 1, 0, 1, 1, 0.5, 1, 0.5, 0.5, 0, 0.5}; // an L: the lower left quarter cut away
    const engine::Rect r{100, 100, 200, 200};
    EXPECT_TRUE(b.covers(r, {120, 120}));
    EXPECT_TRUE(b.covers(r, {280, 280}));  // the foot of the L
    EXPECT_FALSE(b.covers(r, {120, 280})); // the cut-away quarter
    EXPECT_FALSE(b.covers(r, {320, 120})); // off the rectangle
    b.outline.clear();
    EXPECT_TRUE(b.covers(r, {120, 280})); // no outline: the whole rectangle
}

TEST_F(Pointer, DraggingTheSliderFollowsThePointerOnceAFrameUntilRelease) {
    ui().pointerDown({340, 300}); // a quarter: no change, no event
    EXPECT_DOUBLE_EQ(slider().value(), 0.25);
    ui().pointerMove({540, 300});
    ui().pointerMove({740, 300});
    EXPECT_DOUBLE_EQ(slider().value(), 0.25); // moves wait for the frame
    rt->frame();
    EXPECT_NEAR(slider().value(), 0.75, 1e-6);
    EXPECT_EQ(take("hook "), (Lines{"hook Volume value 0.75"})); // the latest position only
    ui().pointerUp({2000, 300});                                 // beyond the end: the maximum, at once
    EXPECT_DOUBLE_EQ(slider().value(), 1.0);
    ui().pointerMove({140, 300}); // released
    rt->frame();
    EXPECT_DOUBLE_EQ(slider().value(), 1.0);

    click({800, 300}); // over the button beneath: the slider's
    rt->frame();
    EXPECT_NEAR(slider().value(), 660.0 / 800, 1e-6);
    EXPECT_EQ(take("hook "), (Lines{"hook Volume value 1", "hook Volume value 0.825"}));
}

TEST_F(Pointer, TheDropdownsListOpensChoosesScrollsAndClosesOnAPressElsewhere) {
    engine::OptionList rows = listLayout();
    click({540, 660});
    ASSERT_EQ(ui().openDropdown(), &dropdown());
    Vec2 third{540, rows.rowRect(2).y + rows.rowHeight() / 2};
    click(third);
    EXPECT_EQ(ui().openDropdown(), nullptr);
    EXPECT_EQ(dropdown().value(), 2);
    EXPECT_EQ(take("hook "), (Lines{"hook Country value 2"}));

    // A drag in the list scrolls it and chooses nothing.
    click({540, 660});
    ASSERT_EQ(ui().openDropdown(), &dropdown());
    ui().pointerDown(third);
    ui().pointerMove({540, third.y - 40});
    ui().pointerUp({540, third.y - 40});
    EXPECT_EQ(ui().openDropdown(), &dropdown());
    EXPECT_EQ(dropdown().value(), 2);

    // The list is modal: a press elsewhere, on the canvas or off it, only closes it.
    click({540, 1700});
    EXPECT_EQ(ui().openDropdown(), nullptr);
    click({540, 660});
    click({-1, -1});
    EXPECT_EQ(ui().openDropdown(), nullptr);
    rt->frame();
    EXPECT_EQ(take("hook "), Lines{}); // the button under the closing press was not tapped
}

TEST_F(Pointer, WhatLeavesTheScreenIsLetGoOf) {
    click({540, 660});
    ASSERT_EQ(ui().openDropdown(), &dropdown());
    object("Country").setActive(false);
    rt->frame();
    EXPECT_EQ(ui().openDropdown(), nullptr);

    ui().pointerDown({340, 300});
    object("Volume").setActive(false);
    ui().pointerMove({740, 300});
    rt->frame();
    EXPECT_DOUBLE_EQ(slider().value(), 0.25);

    // A held slider and an open list whose scene goes: nothing of them is touched again.
    object("Volume").setActive(true);
    object("Country").setActive(true);
    ui().pointerDown({340, 300});
    rt->loadScene("pointer");
    ui().pointerMove({740, 300});
    ui().pointerUp({740, 300});
    click({540, 660});
    rt->loadScene("pointer");
    click({540, 700});
    rt->frame();
    EXPECT_DOUBLE_EQ(slider().value(), 0.25);
}

TEST_F(Pointer, ChoosingAsTheDriversSelectDoesClosesTheListAndSkipsAHiddenDropdown) {
    click({540, 660});
    ui().choose(dropdown(), 4);
    EXPECT_EQ(ui().openDropdown(), nullptr);
    EXPECT_EQ(dropdown().value(), 4);
    object("Country").setActive(false);
    ui().choose(dropdown(), 1);
    EXPECT_EQ(dropdown().value(), 4);
    EXPECT_EQ(take("hook "), (Lines{"hook Country value 4"}));
}

} // namespace
} // namespace enginetest
