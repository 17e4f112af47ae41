#include <gtest/gtest.h>

#include <cmath>

#include "core/save_data.h"
#include "engine/audio.h"
#include "tests/scenes/game_session.h"

namespace scenestest {
namespace {

// Notes how many flag keys the store holds at the moment each one-shot starts.
class SaveWatchingAudio : public engine::AudioOut {
  public:
    explicit SaveWatchingAudio(engine::Runtime& rt) : rt_(rt) {}
    std::vector<std::pair<std::string, std::size_t>> plays;
    void playOneShot(const std::string& clip, float) override {
        // The store's size is taken at the moment of the call, so a sound started before the save
        // has finished writing would show a smaller count.
        plays.emplace_back(clip, rt_.prefs().values().size());
    }

  private:
    engine::Runtime& rt_;
};

class RoomMenus : public ::testing::Test {
  protected:
    Session s;
    // With flags 147 and 148 on before the scene loads, the story and how-to windows start closed;
    // without them both stand open at x 0, as the new-game test at the end shows.
    void SetUp() override { s.run("scene title\nflag 147 on\nflag 148 on\nscene parts/room1_menus"); }
    float x(const char* window) { return s.object(window).localPosition().x; }
};

TEST_F(RoomMenus, SaveWritesAll256FlagsBeforeItsSoundAndNothingElse) {
    auto audio = std::make_unique<SaveWatchingAudio>(s.rt);
    // Taken before the move: moving the unique_ptr leaves the object where it is, so this pointer
    // stays good while the runtime keeps the audio.
    auto* plays = &audio->plays;
    s.rt.setAudio(std::move(audio));
    // One frame offline raises flag 0, which is why the save must hold it as 1 along with flags 7
    // and 255 and the fixture's two.
    s.run("net none\nframes 1\nflag 7 on\nflag 255 on\ntap MenuOpenButton\ntap MenuSaveButton");

    ASSERT_EQ(plays->size(), 2u);
    EXPECT_EQ(plays->at(0), (std::pair<std::string, std::size_t>{"se08", 0}));
    // All 256 keys are already stored when se00 starts; at se08, the menu's own sound, there were
    // none.
    EXPECT_EQ(plays->at(1), (std::pair<std::string, std::size_t>{"se00", 256}));
    const auto& values = s.rt.prefs().values();
    // Flags that are off are stored too: five are on, yet there are 256 values, and the exact size
    // leaves no room for other keys.
    ASSERT_EQ(values.size(), 256u);
    for (int n = 0; n < 256; ++n) {
        const bool set = n == 0 || n == 7 || n == 147 || n == 148 || n == 255;
        EXPECT_EQ(s.rt.prefs().get(game::flagKey(n)), set ? 1 : 0) << n; // flag 0 as it stood: offline
    }
    EXPECT_TRUE(s.object("seikou").activeSelf());
}

// A preference file that can be told to refuse writes, as a full disk or a read-only folder do.
class FailingFile : public engine::PrefsFile {
  public:
    // Keeps a reference rather than a copy, so a test can switch between failing and working after
    // the file has been handed over.
    explicit FailingFile(bool& fail) : fail_(fail) {}
    std::string describe() const override { return "test file"; }
    std::optional<std::string> read() override { return std::nullopt; }
    // A non-empty text reports a failed write and becomes a line of the log; an empty one means
    // success.
    Written replace(const std::string&) override { return {fail_ ? "no space left on device" : ""}; }
    std::string moveAside() override { return {}; }

  private:
    bool& fail_;
};

TEST_F(RoomMenus, ASaveThatFailsSaysSoWithoutTheSavedSoundOrNotice) {
    bool fail = true;
    s.rt.prefs().attach(std::make_unique<FailingFile>(fail));
    auto audio = std::make_unique<SaveWatchingAudio>(s.rt);
    auto* plays = &audio->plays;
    s.rt.setAudio(std::move(audio));
    s.run("net none\nframes 1\ntap MenuOpenButton");
    // The menu was opened in an earlier run, so this trace holds the save's lines alone.
    auto trace = s.run("tap MenuSaveButton");
    EXPECT_EQ(trace, (Lines{"save failed", "log could not write the preference file",
                            "log no space left on device", "show SaveFailed"}));
    ASSERT_EQ(plays->size(), 1u); // the menu's own sound; no saved sound
    EXPECT_EQ(plays->at(0).first, "se08");
    EXPECT_FALSE(s.object("seikou").activeSelf());

    // Saved on a second try: the notice changes to saved; closing the menu hides it.
    fail = false;
    trace = s.run("tap MenuSaveButton");
    EXPECT_EQ(trace, (Lines{"save", "sound 0", "hide SaveFailed", "show seikou"}));
    EXPECT_EQ(plays->back().first, "se00");
    // A failed save after a good one, so that closing the menu has to leave neither notice
    // showing.
    fail = true;
    s.run("tap MenuSaveButton\ntap MenuCloseButton");
    EXPECT_FALSE(s.object("SaveFailed").activeSelf());
    EXPECT_FALSE(s.object("seikou").activeSelf());
}

// The save's notices are drawn over the open menu, whichever of them shows.
TEST_F(RoomMenus, TheSavesNoticesLieOverTheOpenMenu) {
    bool fail = true;
    s.rt.prefs().attach(std::make_unique<FailingFile>(fail));
    // True only if the walk meets the notice after the menu window. A notice it never meets gives
    // false, so a missing one fails the test as well.
    auto drawnAfterMenu = [&](const char* notice) {
        bool menuSeen = false, after = false;
        s.rt.forEachInOrder([&](engine::Object& o) {
            if (o.name() == "Menuwindow") menuSeen = true;
            if (o.name() == notice) after = menuSeen;
        });
        return after;
    };
    // The menu's slide takes 0.8 s, so after one second it is fully open.
    s.run("tap MenuOpenButton\nwait 1\ntap MenuSaveButton\nframes 1");
    EXPECT_TRUE(drawnAfterMenu("SaveFailed"));
    fail = false;
    s.run("tap MenuSaveButton\nframes 1");
    EXPECT_TRUE(drawnAfterMenu("seikou"));
}

TEST(RoomMenusSaveFailed, TheFailureNoticeSpeaksEachLanguageOfTheTable) {
    struct Case {
        const char* language;
        const char* text;
    };
    for (const Case& c : {Case{"English", "Could not save"}, Case{"Japanese", "セーブできませんでした"},
                          Case{"Korean", "저장하지 못했습니다"}, Case{"ChineseTraditional", "無法存檔"}}) {
        Session s;
        bool fail = true;
        s.rt.prefs().attach(std::make_unique<FailingFile>(fail));
        // The language is set before any scene loads, and each case has its own Session, so no
        // text carries over from the case before.
        s.run(std::string("language ") + c.language + "\nscene title\nscene parts/room1_menus\nframes 1");
        s.run("call MovesWindow.Save\nframes 1"); // localised as it first shows
        EXPECT_EQ(s.object("SaveFailed").get<engine::Text>()->text, c.text) << c.language;
    }
}

TEST_F(RoomMenus, WindowsSlideWithAnEaseOutAndCloseToTheirOwnSide) {
    struct Slide {
        const char* open;
        const char* close;
        const char* window;
        // The x where the window rests when closed; its sign tells the side it leaves by.
        float closedX;
    };
    for (const Slide& c : {Slide{"MenuOpenButton", "MenuCloseButton", "Menuwindow", 3000},
                           Slide{"MenuSnsButton", "SnsCloseButton", "SNSwindow", -6500},
                           Slide{"MenuHintButton", "HintCloseButton", "HINTwindow", -9000},
                           Slide{"MenuHowtoButton", "HowtoCloseButton", "Howto", -3000}}) {
        SCOPED_TRACE(c.window);
        EXPECT_EQ(x(c.window), c.closedX) << "windows start closed";
        // At 0.4 s of 0.8 s the ease gives 1 - (1 - 0.5)^2 = 0.75, so the menu window, coming from
        // 3000, stands near 750.
        s.run(std::string("tap MenuOpenButton\ntap ") + c.open + "\nwait 0.4");
        // Quadratic ease-out: three quarters of the way at half the time.
        EXPECT_NEAR(x(c.window), c.closedX * 0.25f, 5);
        s.run("wait 0.4");
        // Compared exactly: the slide must end on its target, not merely close to it.
        EXPECT_EQ(x(c.window), 0);
        s.run(std::string("tap ") + c.close + "\nwait 0.8");
        EXPECT_EQ(x(c.window), c.closedX);
    }
}

TEST_F(RoomMenus, StoryAndDialogsMoveAtOnce) {
    EXPECT_EQ(x("storywindow"), -7500);
    EXPECT_EQ(x("Title1"), 6500);
    EXPECT_EQ(x("End1"), 4500);
    // No wait stands between the taps and the checks, so a window that slid would still be on its
    // way.
    auto trace = s.run("call MovesWindow.CloseStory\ntap MenuOpenButton\ntap MenuTitleButton");
    EXPECT_TRUE(contains(trace, "tween storywindow -7500 0 0 0"));
    EXPECT_EQ(x("Title1"), 0);
    s.run("tap TitleNoButton");
    EXPECT_EQ(x("Title1"), 6500);
}

TEST(RoomMenusOnANewGame, GreetWithBothWindowsInPlaceAtOnce) {
    Session s;
    s.run("scene title\nscene parts/room1_menus");
    EXPECT_EQ(s.object("storywindow").localPosition().x, 0);
    EXPECT_EQ(s.object("Howto").localPosition().x, 0);
    EXPECT_FALSE(s.object("seikou").activeSelf());
    EXPECT_FALSE(s.object("NetworkWindow").activeSelf());
}

} // namespace
} // namespace scenestest
