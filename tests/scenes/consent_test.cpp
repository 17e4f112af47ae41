/*
 * Drives the consent scene with scripted sessions and checks the country table, the path each
 * choice takes and what the next start makes of the stored result. ConsentScene loads the scene
 * into a session with preferences in memory only, and its accessors find the widgets by name.
 * ConsentAcrossStarts opens one short-lived session per start over a single preference file, so
 * that only saved state passes between them. Traces are mostly compared whole, so an extra line or
 * a changed order fails.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/ui.h"
#include "scenes/country_picker.h"
#include "scenes/gdpr_system.h"
#include "tests/scenes/game_session.h"

namespace scenestest {
namespace {

// The size test must come first: with a tail longer than s the start position would wrap round to
// a huge number and compare would throw. Such a tail gives false.
bool endsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Written out here rather than taken from the game, so that a slip in either list shows.
constexpr std::array<const char*, 31> kNoticeNames = {
    " Iceland",     " Ireland",       " United Kingdom of Great Britain",
    " Italy",       " Estonia",       " Austria",
    " Netherlands", " Cyprus",        " Greece",
    " Croatia",     " Sweden",        " Spain",
    " Slovakia",    " Slovenia",      " Dominican Republic",
    " Denmark",     " Germany",       " Norway",
    " Hungary",     " Finland",       " France",
    " Bulgaria",    " Belgium",       " Poland",
    " Portugal",    " Malta",         " Latvia",
    " Lithuania",   " Liechtenstein", " Romania",
    " Luxembourg",
};

TEST(NoticeCountries, AreExactlyTheThirtyOneNamesInOrder) {
    // An ASSERT, because the loop uses one bound for both lists and would read past the end of a
    // shorter one.
    ASSERT_EQ(game::kNoticeCountries.size(), kNoticeNames.size());
    for (std::size_t i = 0; i < kNoticeNames.size(); ++i)
        EXPECT_EQ(game::kNoticeCountries[i], kNoticeNames[i]) << i;
}

class ConsentScene : public ::testing::Test {
  protected:
    Session s;
    void SetUp() override { s.run("scene gdpr"); }
    // This and the accessors below look their object up at each call, so a test may load the scene
    // again within its session without refreshing anything.
    engine::Dropdown& list() { return s.component<engine::Dropdown>("CountryList"); }
    // A reference, so that a test can write names into the caption that the list does not hold,
    // such as " Iceland " with a trailing space.
    std::string& caption() { return s.component<engine::Text>("KUNI").text; }
    std::string& label() { return s.component<engine::Text>("CountryName").text; }
    std::string& flagPicture() { return s.component<engine::Image>("Flag").picture; }
    // Finds the first option whose text matches exactly, leading space included: " Japan" is
    // found, "Japan" gives -1. Callers assert on the result before they build a select command
    // from it.
    int indexOf(std::string_view name) {
        auto& options = list().options();
        for (std::size_t i = 0; i < options.size(); ++i)
            if (options[i].text == name) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(ConsentScene, PickerFillsEveryCountryWithItsFlagAndShowsAndorraFirst) {
    const auto& options = list().options();
    // Stops the test on a wrong size, as front() and back() below need a filled list. The 249
    // options take positions 0 to 248.
    ASSERT_EQ(options.size(), 249u);
    for (const auto& o : options) {
        EXPECT_EQ(o.text.rfind(' ', 0), 0u) << "display names begin with a space: '" << o.text << "'";
        EXPECT_TRUE(std::filesystem::is_regular_file(o.picture)) << o.text << ": " << o.picture;
    }
    EXPECT_EQ(options.front().text, " Andorra");
    EXPECT_TRUE(endsWith(options.front().picture, "flags/AD.png"));
    EXPECT_TRUE(endsWith(options.back().picture, "flags/ZW.png"));
    // Nothing has been selected yet, so these lines check the state the scene starts in: list
    // position, caption, label and flag must all agree on the first entry.
    EXPECT_EQ(list().value(), 0);
    EXPECT_EQ(caption(), " Andorra");
    EXPECT_EQ(label(), " Andorra, AD");
    EXPECT_EQ(flagPicture(), options.front().picture);
}

TEST_F(ConsentScene, ChoosingACountryShowsItsFlagAndLabelAndIgnoresPositionsOutsideTheTable) {
    const int japan = indexOf(" Japan");
    ASSERT_GE(japan, 0);
    s.run("select CountryList " + std::to_string(japan));
    EXPECT_EQ(caption(), " Japan");
    EXPECT_EQ(label(), " Japan, JP");
    EXPECT_TRUE(endsWith(flagPicture(), "flags/JP.png"));

    auto& picker = s.component<game::Example>("CountryPicker");
    // The handler is called directly with the nearest positions outside 0 to 248: 249 is one past
    // the end, -1 one before the start. The label must keep the last valid choice.
    picker.OnCountriesListChange(249);
    picker.OnCountriesListChange(-1);
    EXPECT_EQ(label(), " Japan, JP");
}

TEST_F(ConsentScene, EachNoticeCountryOpensTheNoticeAndStoresNothing) {
    for (const char* name : kNoticeNames) {
        SCOPED_TRACE(name);
        // All names share one session, so each round loads the scene again and calls ResetFlags
        // before it chooses.
        s.run("scene gdpr\ncall GdManager.ResetFlags");
        const int index = indexOf(name);
        ASSERT_GE(index, 0) << "the country table lacks this name";
        auto trace = s.run("select CountryList " + std::to_string(index) + "\ntap ConfirmCountryButton");
        // run() returns only the lines of its own script, so those of the reload above are not in
        // this trace. A "save" or "fade" line here would fail the comparison.
        EXPECT_EQ(trace, (Lines{"consent 0 on", "show GDAD"}));
        // Asks whether the key exists, not for its value, so that the check is about storing as
        // such.
        EXPECT_FALSE(s.rt.prefs().has("gd000"));
    }
}

TEST_F(ConsentScene, EveryOtherNameTakesTheUnlistedPath) {
    // Table names next to listed ones, and near misses of listed names: letter for letter only.
    for (const char* name : {" Czech Republic", " Andorra", " Japan", " United Kingdom", "Iceland",
                             " iceland", " Iceland ", ""}) {
        SCOPED_TRACE(std::string("'") + name + "'");
        s.run("scene gdpr\ncall GdManager.ResetFlags");
        // Puts 0 in place of the 1 that the round before stored, so that the 1 read below must
        // come from this tap.
        s.rt.prefs().set("gd000", 0);
        caption() = name;
        auto trace = s.run("tap ConfirmCountryButton");
        EXPECT_EQ(trace, (Lines{"show TANK", "consent 0 on", "save", "fade title 3"}));
        EXPECT_EQ(s.rt.prefs().get("gd000"), 1);
        EXPECT_EQ(s.rt.prefs().get("gd001"), 0);
        EXPECT_FALSE(s.find("GDAD")->activeSelf());
    }
}

TEST_F(ConsentScene, ConfirmingTwiceStoresAgainAndStartsASecondTransition) {
    // Nothing is selected, so the first entry, an unlisted country, is confirmed both times. The
    // final wait of 3.2 outlasts the three-second fade of the later tap, which brings both loads
    // into the trace.
    auto trace = s.run("tap ConfirmCountryButton\nframes 1\ntap ConfirmCountryButton\nwait 3.2");
    EXPECT_EQ(count(trace, "fade title 3"), 2u);
    EXPECT_EQ(count(trace, "load title"), 2u);
}

// Two sessions over one preference file are two starts of the app.
class ConsentAcrossStarts : public ::testing::Test {
  protected:
    // Must stay above prefs: members are initialised in declaration order, and the initializer of
    // prefs calls dir.file().
    TempDir dir;
    std::string prefs = dir.file("prefs.txt");

    // Runs the steps in whatever scene the splash leads to. The session ends on return, so the
    // preference file is all that the next start can see.
    Lines firstStart(const std::string& steps) {
        Session s({{}, prefs});
        return s.run("scene splash\nwait 2.1\n" + steps);
    }
    // The scene that the splash leads to on the next start, and the consent flags it read.
    std::string nextStart(std::vector<int>* consent = nullptr) {
        // A new session over the same file, with no choices scripted: the scene it reaches depends
        // on what the earlier start left there.
        Session s({{}, prefs});
        auto trace = s.run("scene splash\nwait 2.1");
        // Appends the numbers of the flags that are on, 0 before 1. The vector is not cleared
        // first, so callers pass an empty one.
        if (consent)
            for (int n : {0, 1})
                if (s.consent(n)) consent->push_back(n);
        // Takes the first load other than the splash, which the script itself asks for, and cuts
        // off the five characters of "load ": "load title" gives "title". Without such a line the
        // result is empty.
        for (auto& l : trace)
            if (l.rfind("load ", 0) == 0 && l != "load splash") return l.substr(5);
        return "";
    }
};

TEST_F(ConsentAcrossStarts, DecliningAndQuittingShowsTheConsentSceneAgain) {
    auto trace =
        firstStart("select CountryList 56\ntap ConfirmCountryButton\ntap DeclineButton\ntap QuitAppButton");
    EXPECT_EQ(trace.back(), "quit");
    // "gd0" begins both gd000 and gd001, so one search shows that neither key was written.
    // Position 56 in the script therefore has to be a notice country: an unlisted one would store
    // gd000 at once.
    EXPECT_EQ(readFile(prefs).find("gd0"), std::string::npos) << readFile(prefs);
    std::vector<int> consent;
    EXPECT_EQ(nextStart(&consent), "gdpr");
    EXPECT_TRUE(consent.empty());
}

TEST_F(ConsentAcrossStarts, AnUnlistedCountryIsAskedOnce) {
    // Confirms the preselected first entry, which is not on the notice list. The wait of 3.5 lets
    // the three-second fade end before the session closes.
    firstStart("tap ConfirmCountryButton\nwait 3.5");
    std::vector<int> consent;
    EXPECT_EQ(nextStart(&consent), "title");
    // Only flag 0 comes back, matching the stored pair for an unlisted country: gd000 is 1 and
    // gd001 is 0.
    EXPECT_EQ(consent, (std::vector<int>{0}));
}

TEST_F(ConsentAcrossStarts, AnAcceptedNoticeIsAskedOnceAndKeepsAdsNonPersonalised) {
    // Declines, goes back and only then accepts, so the test also shows that an earlier decline
    // does not stick. Position 60 has to be a notice country for these buttons to come into play.
    firstStart("select CountryList 60\ntap ConfirmCountryButton\ntap DeclineButton\ntap BackToNoticeButton\n"
               "tap AcceptButton\nwait 3.5");
    std::vector<int> consent;
    EXPECT_EQ(nextStart(&consent), "title");
    EXPECT_EQ(consent, (std::vector<int>{0, 1}));
}

} // namespace
} // namespace scenestest
