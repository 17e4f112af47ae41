/*
 * Runs small scenes in a Session and checks three things that happen without input: the offline
 * overlay with its blinking image, the spinner's turning and the hiding of the loading object.
 * Each test builds its own Session, so flags and clock start fresh. Script commands set the
 * network state and let time pass, then the assertions read object state; blink timing is
 * collected frame by frame.
 */
#include <gtest/gtest.h>

#include "engine/ui.h"
#include "tests/scenes/game_session.h"

namespace scenestest {
namespace {

// The frames (counted from 1) in which the image of "on1" changed.
std::vector<int> blinkFrames(Session& s, int frames) {
    auto& image = s.component<engine::Image>("on1");
    std::vector<int> out;
    // Read before the first frame, so a change made before the call is not counted.
    bool last = image.enabled;
    for (int f = 1; f <= frames; ++f) {
        s.rt.frame();
        if (image.enabled != last) out.push_back(f);
        last = image.enabled;
    }
    return out;
}

TEST(NoConnection, OverlayAndFlagFollowReachabilityEveryFrame) {
    Session s;
    s.run("scene title");
    struct Step {
        const char* net;
        bool offline;
    };
    // "none" comes twice to show that the overlay returns after a recovery, each change within a
    // single frame.
    for (const Step& step :
         {Step{"none", true}, Step{"mobile", false}, Step{"none", true}, Step{"local", false}}) {
        SCOPED_TRACE(step.net);
        s.run(std::string("net ") + step.net + "\nframes 1");
        EXPECT_EQ(s.object("NetworkWindow").activeSelf(), step.offline);
        EXPECT_EQ(s.flag(0), step.offline);
    }
}

TEST(NoConnection, ImageBlinksOnceASecondWhileOffline) {
    Session s;
    s.run("scene title\nnet none");
    auto frames = blinkFrames(s, 200);
    // The first toggle comes as soon as flag 0 is up (the check sets it in frame 1), then one
    // each time the clock passes the next whole second since the start: visible every other second.
    ASSERT_EQ(frames.size(), 4u);
    // At 60 frames a second the later toggles fall near frames 60, 120 and 180; a fifth, near 240,
    // lies past the 200 watched.
    EXPECT_EQ(frames[0], 2);
    for (int i = 1; i < 4; ++i)
        EXPECT_NEAR(frames[static_cast<std::size_t>(i)], 60 * i, 1) << i;
}

TEST(NoConnection, ImageKeepsItsStateOnlineAndCatchesUpAfterALongTimeOnline) {
    Session s;
    // The first frame raises flag 0 and the second flips the image, so `shown` below is the state
    // after a toggle.
    s.run("scene title\nnet none\nframes 2");
    auto& image = s.component<engine::Image>("on1");
    const bool shown = image.enabled;
    s.run("net local\nwait 5");
    EXPECT_EQ(image.enabled, shown);
    s.run("net none");
    auto frames = blinkFrames(s, 200);
    // nextTime lags about five intervals: a toggle on each frame until it has caught up.
    ASSERT_GE(frames.size(), 6u);
    // Five toggles on five consecutive frames span 4.
    EXPECT_EQ(frames[4] - frames[0], 4);
    // The last two are a second apart again: the catching up has ended.
    EXPECT_NEAR(frames.back() - frames[frames.size() - 2], 60, 1);
}

TEST(Spinner, TurnsEightyDegreesPerSecondWhateverTheFrameRate) {
    for (float frameTime : {1.0f / 60.0f, 1.0f / 24.0f, 0.25f}) {
        SCOPED_TRACE(frameTime);
        Session s({{}, {}, frameTime});
        s.run("scene title\nwait 2");
        // 80 * 2 = 160; three seconds later 400, where a wrapped angle would read 40.
        EXPECT_NEAR(s.object("TitleSpinner").rotationZ(), 160, 0.01);
        s.run("wait 3");
        EXPECT_NEAR(s.object("TitleSpinner").rotationZ(), 400, 0.01) << "never wrapped";
    }
}

TEST(LoadingHider, HidesNowLoadingOnceDelTimeHasPassedAndKeepsItHidden) {
    TempDir dir;
    for (const auto& [file, delTime] : {std::pair{"hider0.toml", "0"}, std::pair{"hider1.toml", "0.5"}})
        dir.write(file, std::string("[[object]]\nname = \"NowLoading\"\n\n[[object]]\nname = \"Hider\"\n"
                                    "  [[object.component]]\n  type = \"nowload\"\n  Del_time = ") +
                            delTime + "\n");
    Session s({{dir.path()}, ""});
    s.run("scene hider0\nframes 1");
    EXPECT_FALSE(s.object("NowLoading").activeSelf()) << "Del_time 0 hides on the first frame";
    s.object("NowLoading").setActive(true);
    s.run("frames 1");
    EXPECT_FALSE(s.object("NowLoading").activeSelf()) << "hidden again on every later frame";

    // 0.45 s and 0.55 s fall on either side of Del_time 0.5.
    s.run("scene hider1\nwait 0.45");
    EXPECT_TRUE(s.object("NowLoading").activeSelf());
    s.run("wait 0.1");
    EXPECT_FALSE(s.object("NowLoading").activeSelf());
}

} // namespace
} // namespace scenestest
