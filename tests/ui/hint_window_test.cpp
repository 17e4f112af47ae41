#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ads/video_ad_notice.h"
#include "tests/scenes/game_session.h"
#include "ui/hint_book.h"

namespace scenestest {
namespace {

const game::HintBook& book() {
    static const game::HintBook b = game::HintBook::load(ESCAPE_CONTENT_DIR "/room1_hints.toml");
    return b;
}

// The walkthrough to the first ending from the line that begins with `from` ("": its start) up
// to the one that begins with `until`, without its dumps.
std::string playthrough(const std::string& from, const std::string& until) {
    std::ifstream in(ESCAPE_TEST_DIR "/scripts/room1_ending1.script");
    std::string out, line;
    bool on = from.empty();
    while (std::getline(in, line) && line.rfind(until, 0) != 0) {
        on = on || line.rfind(from, 0) == 0;
        if (on && line.rfind("dump", 0) != 0) out += line + "\n";
    }
    EXPECT_FALSE(in.eof()) << "no line '" << until << "' in room1_ending1.script";
    return out;
}

std::string playthroughUntil(const std::string& until) {
    return playthrough("", until);
}

constexpr const char* kOpenHints = "tap MenuOpenButton\ntap MenuHintButton\nwait 1\n";

const game::HintStep& stepDoneWith(int flag, std::vector<int> needs = {}) {
    for (const game::HintStep& s : book().steps())
        if (s.done == flag && s.needs == needs) return s;
    ADD_FAILURE() << "no hint step done with flag " << flag;
    return book().steps().front();
}

// A few points of a playthrough, and the step whose tiers the hint button must show there.
struct Point {
    const char* before; // the walkthrough's comment line the point comes before
    int done;           // the step's flag (-1: a last step)
    std::vector<int> needs;
};

TEST(HintWindow, ShowsTheNextStepsTiersInEveryLanguageAlongAPlaythrough) {
    const Point points[] = {
        {"# North wall", 111, {}},                 // curtains first: the sill's numbers need the sun
        {"# The dial box on the desk", 88, {}},    // the brass key taken: the dial box
        {"# The hidden study: two clues", 79, {}}, // through the hidden door: the strongbox
        // Back out of the hidden study (its flag 124 cleared) and up in the attic: the door's
        // step stays behind, by the silver key taken in there.
        {"# Attic: the flask opens the chest", 139, {}},
        {"# Ending one: hang the lit lamp", -1, {141, 106}}, // the vault open, the lamp lit: the way out
    };
    for (const Point& p : points) {
        SCOPED_TRACE(p.before);
        Session s;
        s.run(playthroughUntil(p.before) + kOpenHints);
        const game::HintStep& step = stepDoneWith(p.done, p.needs);
        for (std::size_t language = 0; language < game::kHintLanguages.size(); ++language) {
            SCOPED_TRACE(std::string(game::kHintLanguages[language]));
            s.run("language " + std::string(game::kHintLanguages[language]));
            // Nudge, pointer, answer, and around again to the nudge for the next language.
            for (int tier = 0; tier < game::kHintTiers; ++tier) {
                s.run("tap HintButton");
                EXPECT_EQ(s.component<engine::Text>("HintText").text,
                          std::to_string(tier + 1) + "/3  " +
                              step.tiers[static_cast<std::size_t>(tier)][language]);
            }
        }
    }
}

// A last step gives way to the other steps once its ending has been seen: at the vault with the
// lamp lit, the hints lead on to the second way out. The ending records itself as it shows (the
// game's flags are not saved there), and a new game forgets it.
TEST(HintWindow, AnEndingSeenGivesWayToTheOtherWayOut) {
    Session s;
    s.run(playthroughUntil("# Ending one: hang the lit lamp"));
    const auto flag = [&s](int n) { return s.flag(n); };
    const auto none = [](const std::string&) { return false; };
    const auto first = [](const std::string& ending) { return ending == "ending1"; };
    EXPECT_EQ(book().next(flag, none), &stepDoneWith(-1, {141, 106}));
    EXPECT_EQ(book().next(flag, first), &stepDoneWith(146, {141}));
    // At the open hatch under the vault both last steps are open; with both endings seen, the
    // first of them rather than nothing.
    const auto atTheHatch = [&s](int n) { return n == 145 || n == 146 || s.flag(n); };
    const auto both = [](const std::string&) { return true; };
    EXPECT_EQ(book().next(atTheHatch, first), &stepDoneWith(-1, {145}));
    EXPECT_EQ(book().next(atTheHatch, both), &stepDoneWith(-1, {145}));

    s.run("tap S144Hook\ntap Slot2\ntap S024Hook\ntap S025Doorway\nwait 12");
    ASSERT_EQ(s.rt.sceneName(), "ending1");
    EXPECT_EQ(s.rt.prefs().get("ending.ending1"), 1);
    s.run("call MoveEnd.OnTitle\nwait 4.2\ntap NewGameButton\nwait 3");
    EXPECT_EQ(s.rt.prefs().get("ending.ending1"), 0);
}

TEST(HintWindow, AHintIsNeitherProgressNorSaved) {
    Session s;
    s.run(playthroughUntil("# The dial box on the desk") + kOpenHints);
    std::vector<bool> before;
    for (int n = 0; n < 256; ++n)
        before.push_back(s.flag(n));
    const Lines trace = s.run("tap HintButton\ntap HintButton");
    for (int n = 0; n < 256; ++n)
        EXPECT_EQ(s.flag(n), before[static_cast<std::size_t>(n)]) << n;
    EXPECT_TRUE(only(trace, {"flag ", "sound "}).empty());
    EXPECT_TRUE(s.rt.prefs().values().empty()) << "nothing is saved";
    EXPECT_EQ(s.component<engine::Text>("HintText").text, "2/3  " + stepDoneWith(88).tiers[1][0]);

    // The step taken, the next one starts at its nudge.
    s.run("tap HintCloseButton\nwait 1\n" + playthrough("# The dial box on the desk", "# East wall") +
          kOpenHints + "tap HintButton");
    EXPECT_EQ(s.component<engine::Text>("HintText").text, "1/3  " + stepDoneWith(109).tiers[0][0]);
}

// A video closed before its end leaves a notice on the hint window that fades by itself; one
// played to its end leaves none. Either way the close prints nothing, from either network.
TEST(HintWindow, AVideoClosedEarlySaysSoAndOneWatchedToItsEndSaysNothing) {
    for (const char* network : {"ads video1 on", "ads video1 off"}) {
        SCOPED_TRACE(network);
        Session s;
        s.run(std::string(
                  "scene room1\nframes 2\ncall MovesWindow.CloseStory\ncall MovesWindow.CloseHowtoplay\n") +
              network + "\n" + kOpenHints);
        const auto& notice = s.component<game::VideoAdNotice>("AdClosedNotice");
        s.run("tap HintMovieButton\nwait 2");
        EXPECT_EQ(notice.opacity(), 0.0f) << "shown while the video plays";
        EXPECT_EQ(s.run("ads dismiss"), Lines{});
        EXPECT_EQ(notice.opacity(), 1.0f);
        EXPECT_GT(s.component<engine::Text>("AdClosedNoticeWords").color.a, 0.0f);
        s.run("wait 2.8");
        EXPECT_GT(notice.opacity(), 0.0f);
        EXPECT_LT(notice.opacity(), 1.0f);
        s.run("wait 1");
        EXPECT_EQ(notice.opacity(), 0.0f);

        s.run("tap HintMovieButton\nwait 20");
        EXPECT_EQ(s.run("ads dismiss\nframes 2"), Lines{});
        EXPECT_EQ(notice.opacity(), 0.0f) << "a video watched to its end";
    }
}

TEST(HintWindow, ABrokenHintFileIsRefusedWithItsLine) {
    TempDir dir;
    dir.write("hints.toml",
              "[none_left]\nEnglish = \"a\"\nJapanese = \"a\"\nKorean = \"a\"\n"
              "ChineseTraditional = \"a\"\n\n[[step]]\ndone = 111\n"
              "nudge = { English = \"a\", Japanese = \"a\", Korean = \"a\", ChineseTraditional = \"a\" }\n"
              "pointer = { English = \"a\", Japanese = \"a\", ChineseTraditional = \"a\" }\n");
    try {
        game::HintBook::load(dir.file("hints.toml"));
        FAIL() << "a step without its Korean pointer loaded";
    } catch (const game::HintError& e) {
        EXPECT_EQ(std::string(e.what()), dir.file("hints.toml") + ":10: pointer has no Korean text");
    }
}

} // namespace
} // namespace scenestest
