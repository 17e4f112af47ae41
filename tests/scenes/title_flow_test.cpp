#include <gtest/gtest.h>

#include "ads/banners.h"
#include "scenes/moves_title.h"
#include "tests/scenes/game_session.h"

namespace scenestest {
namespace {

// Both banners up, so that hiding them shows in the trace.
void putUpBanners(Session& s) {
    // The handles belong to the session's runtime. Storing the new banners in them is what lets
    // the game reach these two when it hides its banners.
    auto& handles = game::bannerHandles(s.rt);
    handles.top = s.rt.ads().createBanner("top-unit", engine::AdSize::SmartBanner, engine::AdPosition::Top);
    handles.bottom =
        s.rt.ads().createBanner("bottom-unit", engine::AdSize::SmartBanner, engine::AdPosition::Bottom);
}

// Prefixes for only(). With "load" among them, the exact comparisons below also show that no scene
// is loaded yet right after the tap.
const std::initializer_list<std::string_view> kSteps = {"ad banner", "fade", "flag", "sound", "load"};

TEST(Title, NewGameHidesTheBannersFadesResetsPlaysAndLeaves) {
    Session s;
    s.run("scene title\nflag 4 on\nflag 148 on");
    putUpBanners(s);
    auto trace = only(s.run("tap NewGameButton"), kSteps);
    // Flags 4 and 148 were switched on beforehand so that the reset leaves lines. It comes after
    // the fade has started here, whereas Continue resets first.
    EXPECT_EQ(trace, (Lines{"ad banner top hide", "ad banner bottom hide", "fade room1 2", "flag 4 off",
                            "flag 148 off", "sound 2"}));
    EXPECT_EQ(s.rt.findActive<game::MovesTitle>(), nullptr);
    // The trace is not filtered here: once the title has been left, none of its three buttons may
    // produce a line of any kind.
    EXPECT_TRUE(s.run("tap NewGameButton\ntap ContinueButton\ntap PrologueButton").empty());
}

TEST(Title, ContinueResetsBeforeTheFadeAndLoadsAfterTheSound) {
    Session s;
    s.run("scene title\nflag 4 on");
    // The key holds the flag number in three digits, so flag009 comes back as flag 9. Flag 4 is on
    // in memory only, so the reset must clear it and the load must not restore it.
    s.rt.prefs().set("flag009", 1);
    s.rt.prefs().set("flag042", -1); // any non-zero value loads as set
    putUpBanners(s);
    auto trace = only(s.run("tap ContinueButton"), kSteps);
    EXPECT_EQ(trace, (Lines{"ad banner top hide", "ad banner bottom hide", "flag 4 off", "fade room1 2",
                            "sound 2", "flag 9 on", "flag 42 on"}));
    EXPECT_EQ(s.rt.findActive<game::MovesTitle>(), nullptr);
}

TEST(Title, LoadingBadgeGoesNineSecondsAfterTheStart) {
    Session s;
    // The waits bracket the nine-second mark: both objects exist at 8.98 and are gone at 9.02.
    s.run("scene title\nwait 8.98");
    EXPECT_NE(s.find("NowLoding1"), nullptr);
    EXPECT_NE(s.find("TitleSpinner"), nullptr);
    s.run("wait 0.04");
    EXPECT_EQ(s.find("NowLoding1"), nullptr);
    EXPECT_EQ(s.find("TitleSpinner"), nullptr);
}

// The whole way round over one preference file: a new game greets with both windows; the menu
// saves; the next start continues into a room that greets with neither; a new game after that
// greets again, as its reset clears flags 147 and 148.
TEST(Title, SaveAndContinueAcrossStarts) {
    TempDir dir;
    writeRoomStandIn(dir);
    SessionOptions options{{dir.path()}, dir.file("prefs.txt")};
    {
        Session s(options);
        auto trace = s.run("scene title\ntap NewGameButton\nwait 2.1");
        EXPECT_TRUE(contains(trace, "load room1"));
        EXPECT_TRUE(contains(trace, "tween Howto 0 0 0 0"));
        EXPECT_TRUE(contains(trace, "tween storywindow 0 0 0 0"));
        // Flag 60 is switched on after the save, so the next start must not bring it back.
        s.run("tap StoryCloseButton\ntap HowtoCloseButton\nflag 12 on\nflag 13 on\nflag 124 on\nflag 125 on\n"
              "tap MenuOpenButton\ntap MenuSaveButton\nflag 60 on");
    }
    {
        Session s(options);
        auto trace = s.run("scene title\ntap ContinueButton\nwait 2.1");
        ASSERT_TRUE(contains(trace, "load room1"));
        EXPECT_FALSE(contains(trace, "tween Howto 0 0 0 0"));
        EXPECT_FALSE(contains(trace, "tween storywindow 0 0 0 0"));
        // Goes through all 256 flags, so a stray one fails too. The script never sets 147 and 148
        // itself; the game has them on by the time the menu saves.
        for (int n = 0; n < 256; ++n)
            EXPECT_EQ(s.flag(n), n == 12 || n == 13 || n == 124 || n == 125 || n == 147 || n == 148) << n;

        // Back to the title without saving, then a new game.
        trace =
            s.run("tap MenuOpenButton\ntap MenuTitleButton\ntap TitleYesButton\nwait 4.2\ntap NewGameButton\n"
                  "wait 2.1");
        // The title loaded at the start of this session belongs to an earlier run() and is not in
        // this trace, so the one load counted is the return from the room.
        EXPECT_EQ(count(trace, "load title"), 1u);
        EXPECT_TRUE(contains(trace, "tween Howto 0 0 0 0"));
        EXPECT_TRUE(contains(trace, "tween storywindow 0 0 0 0"));
    }
}

// The notebook over one preference file with the real room: the clues seen go into the save
// under keys of their own, Continue at the next start brings back the saved ones (not those
// seen after the save), and a new game starts with an empty notebook.
TEST(Title, TheNotebookSurvivesASaveAndContinueAndANewGameClearsIt) {
    TempDir dir;
    SessionOptions options{{}, dir.file("prefs.txt")};
    // Gives the words of a notebook cell, or "-" if the cell is inactive, so an unused cell cannot
    // be mistaken for one with empty text. For cell 1 the words sit on the object NoteCell1Line.
    const auto line = [](Session& s, int cell) {
        const std::string name = "NoteCell" + std::to_string(cell);
        return s.object(name).activeSelf() ? s.component<engine::Text>(name + "Line").text : std::string("-");
    };
    {
        Session s(options);
        // STAGE013 is called twice on purpose: the repeated clue must not take a second cell,
        // which is why cell 3 is still "-" below.
        s.run("scene title\ntap NewGameButton\nwait 2.1\ntap StoryCloseButton\ntap HowtoCloseButton\nwait 1\n"
              "call Moves.STAGE044\nframes 1\ncall Moves.STAGE013\nframes 1\ncall Moves.STAGE013\nframes 1\n"
              "tap MenuOpenButton\ntap MenuNotebookButton");
        EXPECT_EQ(line(s, 1), "The brass plate on the machine");
        EXPECT_EQ(line(s, 2), "Scratched into the windowsill");
        EXPECT_EQ(line(s, 3), "-");
        EXPECT_FALSE(s.object("NotebookEmpty").activeSelf());
        s.run("tap NoteCell1");
        EXPECT_TRUE(s.object("NoteLarge").activeSelf());
        EXPECT_NE(s.component<engine::Text>("NoteLargeWords").text.find("Gear first"), std::string::npos);
        s.run("tap NoteLarge\ntap NotebookClose\ntap MenuSaveButton\ntap MenuCloseButton\n"
              "call Moves.STAGE101\nframes 1");
        // The stored number is the clue's place in the notebook: 1 for the plate in cell 1, 2 for
        // the sill in cell 2. That lets Continue restore the order as well.
        EXPECT_EQ(s.rt.prefs().get("note.plate"), 1);
        EXPECT_EQ(s.rt.prefs().get("note.sill"), 2);
        // STAGE101 was called after the save, so its clue must not have reached the preferences.
        EXPECT_FALSE(s.rt.prefs().has("note.journal"));
    }
    {
        Session s(options);
        s.run("scene title\ntap ContinueButton\nwait 2.1\ntap MenuOpenButton\ntap MenuNotebookButton");
        EXPECT_EQ(line(s, 1), "The brass plate on the machine");
        EXPECT_EQ(line(s, 2), "Scratched into the windowsill");
        EXPECT_EQ(line(s, 3), "-");
        for (int n = 0; n < 256; ++n)
            EXPECT_EQ(s.flag(n), n == 147 || n == 148) << n; // the notebook is no flag

        s.run("tap NotebookClose\ntap MenuTitleButton\ntap TitleYesButton\nwait 4.2\ntap NewGameButton\n"
              "wait 2.1\ntap StoryCloseButton\ntap HowtoCloseButton\ntap MenuOpenButton\ntap "
              "MenuNotebookButton");
        // The new game empties the notebook in memory only, which is why the saved plate still
        // reads 1 until the menu saves again.
        EXPECT_EQ(line(s, 1), "-");
        EXPECT_TRUE(s.object("NotebookEmpty").activeSelf());
        EXPECT_EQ(s.rt.prefs().get("note.plate"), 1); // until the next save
        s.run("tap NotebookClose\ntap MenuSaveButton");
        EXPECT_EQ(s.rt.prefs().get("note.plate"), 0);
    }
}

TEST(Title, ContinueWithNothingSavedIsANewGame) {
    TempDir dir;
    writeRoomStandIn(dir);
    Session s({{dir.path()}, dir.file("prefs.txt")});
    // The flags are on in memory while the new preference file holds nothing, so Continue has to
    // clear them by its reset. Flag 147 matters most: left on, it would keep a greeting window
    // shut.
    auto trace = s.run("scene title\nflag 30 on\nflag 147 on\ntap ContinueButton\nwait 2.1");
    // 147 and 148 are off here as well although the room has greeted, so opening the windows does
    // not set them by itself.
    for (int n = 0; n < 256; ++n)
        EXPECT_FALSE(s.flag(n)) << n;
    EXPECT_TRUE(contains(trace, "tween storywindow 0 0 0 0"));
}

TEST(Prologue, LeadsThroughTheOpeningIntoTheRoomOnce) {
    TempDir dir;
    writeRoomStandIn(dir);
    Session s({{dir.path()}, ""});
    auto trace =
        only(s.run("scene title\nflag 2 on\ntap PrologueButton\nwait 4.1\ntap StartButton\nframes 1\n"
                   "tap StartButton\nwait 3.2"),
             {"fade", "load", "flag", "sound"});
    // The second tap on StartButton leaves no line: there is one fade to room1 and one load. Flag
    // 2 goes off only after the fade to the opening has begun, the same order as in a new game.
    EXPECT_EQ(trace, (Lines{"load title", "flag 2 on", "fade opening 2", "flag 2 off", "sound 2",
                            "load opening", "fade room1 1.5", "load room1"}));
}

} // namespace
} // namespace scenestest
