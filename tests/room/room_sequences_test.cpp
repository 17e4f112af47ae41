// The timed sequences through the runtime's delayed calls: each step at its delay from the tap,
// whatever the player does meanwhile, two sequences interleaved, nothing once the scene is gone;
// and the endings reached from a new game.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/room/room_scene.h"

namespace room::test {
namespace {

using Lines = std::vector<std::string>;

// Used for recorded and expected steps alike, so that expectSteps can compare them pairwise.
struct Step {
    double at; // seconds after the tap
    std::string line;
};

// What the sequences themselves do after the tap; the per-frame bar and room objects
// (Kesi, Item, Icon) follow the flags on their own and are left out here.
bool sequenceLine(const std::string& line) {
    if (line.starts_with("move PanelRooms") || line.starts_with("fade ") || line.starts_with("load "))
        return true;
    // Sound and flag lines end here as well, so a sequence's sounds are checked only through the
    // lines taken at the tap.
    if (!line.starts_with("hide ") && !line.starts_with("show ")) return false;
    // Both "hide " and "show " are five characters long, so this leaves the bare object name. The
    // test is on its beginning: BraskAnime6_Bed1 is kept, Kesi26 is not.
    std::string_view name = std::string_view(line).substr(5);
    return !name.starts_with("Kesi") && !name.starts_with("Item") && !name.starts_with("Icon");
}

class RoomSequences : public RoomScene {
  protected:
    // Lines after `since` that a sequence made, each with its time from `since`.
    std::vector<Step> stepsSince(double since) {
        std::vector<Step> out;
        for (const Line& l : lines)
            if (sequenceLine(l.text)) out.push_back({l.time - since, l.text});
        // Forgets the filtered lines too, so a second call reports only what happened after this
        // one.
        lines.clear();
        return out;
    }
    void expectSteps(const std::vector<Step>& got, const std::vector<Step>& want) {
        // Guards the indexing below. A failed ASSERT leaves only this helper; the calling test
        // carries on.
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].line, want[i].line);
            // A due call runs in the first frame at or after its time.
            EXPECT_GE(got[i].at, want[i].at - 1e-6) << got[i].line;
            // The window is one frame wide. If a frame took 0.1 s, a step due at 2.5 would have to
            // appear from 2.5 up to just under 2.6, with a millionth of a second allowed for
            // rounding.
            EXPECT_LT(got[i].at, want[i].at + rt.deltaTime() + 1e-6) << got[i].line;
        }
    }
};

std::string on(std::string_view type, std::string_view field) {
    return objectFor(type, field);
}

// The table gives, for a set of flags, the complete trace of the tap itself and then the delayed
// steps. Some types appear twice because a flag changes the course: BraskAnime4 hides its seven
// objects only when 133 is set, and BraskAnime5 makes just a sound once 140 is set.
TEST_F(RoomSequences, EveryStepRunsAtItsDelayFromTheTap) {
    struct Case {
        std::string type;
        std::vector<int> flags;
        Lines atTap;
        std::vector<Step> steps;
    };
    // Builds the expected trace line through objectFor, so Race1 of BraskAmime1 gives "hide Race1"
    // and Bed1 of BraskAnime2 gives "hide BraskAnime2_Bed1".
    const auto hide = [](std::string_view type, std::string_view field) { return "hide " + on(type, field); };
    const Case cases[] = {
        {"BraskAmime1",
         {},
         {"move PanelRooms -65000 0 0", "sound 11", "sound 16", "flag 111 on"},
         {{1, hide("BraskAmime1", "Race1")},
          {2.5, hide("BraskAmime1", "Race2")},
          {4, "move PanelRooms -67500 0 0"}}},
        {"BraskAnime2",
         {121, 122},
         {"flag 113 on", "sound 22", "move PanelRooms -112500 0 0"},
         {{2, hide("BraskAnime2", "Bed1")},
          {4, hide("BraskAnime2", "Bed2")},
          {6, hide("BraskAnime2", "Bed3")},
          {8, hide("BraskAnime2", "Bed4")},
          {10, "move PanelRooms -90000 0 0"}}},
        {"BraskAnime3",
         {134},
         {"sound 11", "sound 30", "sound 31", "flag 133 on", "flag 135 on", "move PanelRooms -202500 0 0"},
         {{1, hide("BraskAnime3", "tika1")},
          {2, hide("BraskAnime3", "tika2")},
          {3, hide("BraskAnime3", "tika3")},
          {4, hide("BraskAnime3", "tika4")},
          {5, hide("BraskAnime3", "tika5")},
          {6, hide("BraskAnime3", "tika6")},
          {7, hide("BraskAnime3", "tika7")},
          {9, "move PanelRooms -205000 0 0"}}},
        {"BraskAnime4", {}, {"sound 11", "flag 134 on", "move PanelRooms -272500 0 0"}, {}},
        {"BraskAnime4",
         {133},
         {"sound 11", "sound 30", "sound 31", "flag 134 on", "flag 135 on", "move PanelRooms -270000 0 0"},
         {{1, hide("BraskAnime4", "tika1")},
          {2, hide("BraskAnime4", "tika2")},
          {3, hide("BraskAnime4", "tika3")},
          {4, hide("BraskAnime4", "tika4")},
          {5, hide("BraskAnime4", "tika5")},
          {6, hide("BraskAnime4", "tika6")},
          {7, hide("BraskAnime4", "tika7")},
          {9, "move PanelRooms -272500 0 0"}}},
        {"BraskAnime5",
         {},
         {"flag 140 on", "sound 5", "sound 36", "move PanelRooms -340000 0 0"},
         {{2, hide("BraskAnime5", "Pic1")}, {3, "move PanelRooms -337500 0 0"}}},
        {"BraskAnime5", {140}, {"sound 5"}, {}},
        {"BraskAnime6",
         {},
         {"flag 141 on", "sound 7", "sound 31", "move PanelRooms -347500 0 0"},
         {{1, hide("BraskAnime6", "Bed1")},
          {2.5, hide("BraskAnime6", "Bed2")},
          {4, hide("BraskAnime6", "Bed3")},
          {5.5, "move PanelRooms -345000 0 0"}}},
        {"BraskAnime7",
         {12, 81},
         {"sound 13", "move PanelRooms -380000 0 0"},
         {{1, hide("BraskAnime7", "Bed1")},
          {3, hide("BraskAnime7", "Bed2")},
          {5, hide("BraskAnime7", "Bed3")},
          {7, hide("BraskAnime7", "Bed4")},
          {7.5, "fade ending1 2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type + " " + ::testing::PrintToString(c.flags));
        // The reload also brings back objects that the case before has hidden; hiding them again
        // would otherwise not show as a change.
        newGame();
        setFlags(c.flags);
        // One frame lets the per-frame components react to the new flags, and the take after it
        // drops their lines, so the next take holds only what the tap did.
        frames();
        take();
        const double tap = rt.time();
        call(c.type + ".Amime1");
        EXPECT_EQ(take(), c.atTap);
        // Half a second beyond the last step leaves room for its frame and for an unwanted extra
        // step to show. BraskAmime1 ends at 4 and so waits 4.5. Without steps, one second has to
        // stay quiet.
        wait(c.steps.empty() ? 1 : c.steps.back().at + 0.5);
        expectSteps(stepsSince(tap), c.steps);
    }
}

// The player goes to another stage at 3, between the steps at 2.5 and 4. Nothing is taken after
// the tap, so the tap's own move is the first expected step, at 0.
TEST_F(RoomSequences, AFinalStageStepMovesTheStripWhereverThePlayerIs) {
    const double tap = rt.time();
    call("BraskAmime1.Amime1");
    wait(3);
    call("Moves.STAGE001");
    wait(1.5);
    expectSteps(stepsSince(tap), {{0, "move PanelRooms -65000 0 0"},
                                  {1, "hide Race1"},
                                  {2.5, "hide Race2"},
                                  {3, "move PanelRooms 0 0 0"},
                                  {4, "move PanelRooms -67500 0 0"}});
    EXPECT_EQ(x("PanelRooms"), -67500);
}

// The second tap comes at 0.5, so its delays of 1, 2.5, 4 and 5.5 fall at 1.5, 3, 4.5 and 6 on the
// first tap's clock, between the first sequence's 1, 2.5 and 4.
TEST_F(RoomSequences, TwoSequencesInterleaveByDueTime) {
    const double tap = rt.time();
    call("BraskAmime1.Amime1");
    wait(0.5);
    call("BraskAnime6.Amime1");
    wait(6);
    auto steps = stepsSince(tap);
    // Drops the first tap's own move at 0. The second tap's move, at about 0.5, is removed by its
    // text below, which leaves only delayed steps.
    steps.erase(std::remove_if(steps.begin(), steps.end(), [](const Step& s) { return s.at < 0.25; }),
                steps.end());
    std::erase_if(steps,
                  [](const Step& s) { return s.line == "move PanelRooms -347500 0 0"; }); // the second tap
    expectSteps(steps, {{1, "hide Race1"},
                        {1.5, "hide BraskAnime6_Bed1"},
                        {2.5, "hide Race2"},
                        {3, "hide BraskAnime6_Bed2"},
                        {4, "move PanelRooms -67500 0 0"},
                        {4.5, "hide BraskAnime6_Bed3"},
                        {6, "move PanelRooms -345000 0 0"}});
}

TEST_F(RoomSequences, StepsPendingWhenTheRoomSceneEndsDoNotRun) {
    call("BraskAmime1.Amime1");
    // At 1.5 the first step has run, while those at 2.5 and 4 are still pending when the scene
    // changes.
    wait(1.5);
    rt.loadScene(kOtherScene);
    take();
    // Runs the clock to about 6.5, well past both pending steps.
    wait(5);
    EXPECT_EQ(take(), Lines{});
}

TEST_F(RoomSequences, BraskAnime7TwiceAsksTheFaderTwice) {
    setFlags({2, 81});
    // Selects the held item through its handler; the table above sets flag 12 directly instead.
    call("ItemWaku.ITEM02waku");
    const double tap = rt.time();
    call("BraskAnime7.Amime1");
    wait(1);
    call("BraskAnime7.Amime1");
    // The second tap is one second after the first, so its fade is due at 8.5. This wait ends at
    // about 9, with both requests recorded.
    wait(8);
    std::vector<Step> fades;
    for (const Step& s : stepsSince(tap))
        if (s.line.starts_with("fade ")) fades.push_back(s);
    expectSteps(fades, {{7.5, "fade ending1 2"}, {8.5, "fade ending1 2"}});
}

TEST_F(RoomSequences, BothEndingsAreReachedFromANewGameByHandlerCallsAlone) {
    struct Case {
        Lines calls;
        double seconds;
        std::string scene;
    };
    const Case cases[] = {
        {{"Moves.GameEnding2"}, 5, "ending2"},
        {{"Moves.Item2get1brask", "ItemWaku.ITEM_CLOSE", "ItemWaku.ITEM02waku", "BraskAnime7.Amime1"},
         12,
         "ending1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // The first case leaves the runtime in an ending scene. The room has to be loaded again
        // before call can find its components, and the flags cleared so that the second case earns
        // its own.
        newGame();
        for (const std::string& s : c.calls)
            call(s);
        // The second case needs more than the 7.5 seconds that BraskAnime7 takes to ask for its
        // fade, hence 12.
        wait(c.seconds);
        EXPECT_EQ(rt.sceneName(), c.scene);
    }
}

} // namespace
} // namespace room::test
