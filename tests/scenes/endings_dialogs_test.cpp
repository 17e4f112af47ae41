/*
 * Checks the endings' timed cover and title button, the way from the room's menu back to the
 * title, and the quit dialog behind the back key. Each case works in a session of its own and
 * judges the result by trace lines, by which objects still exist or by where a dialog stands.
 */
#include <gtest/gtest.h>

#include "ads/banners.h"
#include "tests/scenes/game_session.h"

namespace scenestest {
namespace {

TEST(Endings, CoverGoesSixSecondsAfterTheStartAndTheMusicStarts) {
    for (const char* ending : {"ending1", "ending2"}) {
        SCOPED_TRACE(ending);
        Session s;
        // The two waits bracket the six-second mark: the cover is still there at 5.98 and gone at
        // 6.02.
        auto trace = s.run(std::string("scene title\nscene ") + ending + "\nwait 5.98");
        EXPECT_TRUE(contains(trace, "music play EndMusic"));
        EXPECT_NE(s.find("Cover1"), nullptr);
        s.run("tap FollowButton\nwait 0.04");
        EXPECT_EQ(s.find("Cover1"), nullptr);
    }
}

TEST(Endings, TitleButtonStaysLiveSoEveryTapStartsATransition) {
    Session s;
    s.run("scene title\nscene ending2");
    // The taps fall in separate frames, and the last wait outlasts the three-second fade, so the
    // loads of all three transitions are in the trace.
    auto trace =
        s.run("tap EndTitleButton\nframes 1\ntap EndTitleButton\nframes 1\ntap EndTitleButton\nwait 3.2");
    EXPECT_EQ(count(trace, "fade title 3"), 3u);
    EXPECT_EQ(count(trace, "load title"), 3u);
}

TEST(TitleDialog, YesFadesToTheTitleAndHidesTheBannersAfterwards) {
    Session s;
    s.run("scene title\nflag 147 on\nflag 148 on\nscene parts/room1_menus\ntap MenuOpenButton\ntap "
          "MenuTitleButton");
    auto& handles = game::bannerHandles(s.rt);
    handles.top = s.rt.ads().createBanner("t", engine::AdSize::SmartBanner, engine::AdPosition::Top);
    handles.bottom = s.rt.ads().createBanner("b", engine::AdSize::SmartBanner, engine::AdPosition::Bottom);
    auto trace = only(s.run("tap TitleYesButton"), {"fade", "ad banner"});
    // only() keeps the order of the lines, so this also checks that the fade starts before either
    // banner is hidden.
    EXPECT_EQ(trace, (Lines{"fade title 2", "ad banner top hide", "ad banner bottom hide"}));
    EXPECT_TRUE(s.flag(147)) << "leaving the room keeps the flags in memory";
}

TEST(QuitDialog, BackKeyOpensItOnAndroidInEveryScene) {
    for (const char* scene : {"title", "opening", "ending1", "ending2", "parts/room1_menus"}) {
        SCOPED_TRACE(scene);
        Session s;
        s.run(std::string("scene title\nscene ") + scene + "\nkey back\nframes 1");
        // The closed dialog stands at x 4500 and the open one at 0, so its position tells its
        // state.
        EXPECT_EQ(s.object("End1").localPosition().x, 4500) << "desktop has no back key";
        // Switches the platform within the same session, so the same key in the same scene now has
        // to open the dialog.
        s.run("platform android\nkey back\nframes 1");
        EXPECT_EQ(s.object("End1").localPosition().x, 0);
        s.run("frames 1\ntap QuitNoButton");
        EXPECT_EQ(s.object("End1").localPosition().x, 4500);
        // Opens the dialog a second time after No, which shows that closing it leaves the back key
        // working.
        auto trace = s.run("key back\nframes 1\ntap QuitYesButton");
        EXPECT_EQ(trace.back(), "quit");
    }
}

} // namespace
} // namespace scenestest
