// The room scene starting: where the controller resumes, and what the per-frame components
// show on the first frame and after.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/room/room_scene.h"

namespace room::test {
namespace {

using Lines = std::vector<std::string>;

class RoomStart : public RoomScene {};

bool startsWith(const std::string& line, std::string_view prefix) {
    return line.starts_with(prefix);
}

TEST_F(RoomStart, TheControllerResumesAtTheStageTheFlagsSelect) {
    struct Case {
        std::vector<int> flags;
        Lines moves; // strip moves while the scene starts
    };
    const Case cases[] = {
        {{}, {}},
        {{124}, {"move PanelRooms -132500 0 0"}},
        {{125}, {"move PanelRooms -277500 0 0"}},
        {{124, 125}, {"move PanelRooms -277500 0 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.flags));
        newGame();
        setFlags(c.flags);
        take();
        reload();
        Lines moves, sounds;
        for (const std::string& line : take()) {
            if (startsWith(line, "move ")) moves.push_back(line);
            if (startsWith(line, "sound ")) sounds.push_back(line);
        }
        EXPECT_EQ(moves, c.moves); // the item strip stays where the scene put it
        EXPECT_EQ(sounds, Lines{});
        EXPECT_EQ(x("PanelItems"), -2500);
    }
}

TEST_F(RoomStart, AContinuedGameShowsItsStateOnTheFirstFrame) {
    // Item 1 used up, item 2 held and selected when saved, item 3 in its second form but not
    // held, and a few room events.
    setFlags({1, 21, 2, 12, 79, 83, 106, 110, 141});
    reload();
    EXPECT_FALSE(flag(12)); // no selection survives a load
    frames();
    for (const char* hidden : {"Kesi4", "Kesi9", "Kesi26", "Kesi28", "Kesi29", "Kesi32", "Item1", "Item3",
                               "Icon1_1", "Icon3_1", "Waku2"})
        EXPECT_FALSE(visible(hidden)) << hidden;
    for (const char* shown : {"Kesi1", "Kesi2", "Kesi3", "Item2", "Icon1_2", "Icon2_1"})
        EXPECT_TRUE(visible(shown)) << shown;
}

TEST_F(RoomStart, BarIconsFollowHeldAndUsedUpEveryFrame) {
    frames(); // a new game: every icon goes
    for (int k = 1; k <= 10; ++k)
        EXPECT_FALSE(visible("Item" + std::to_string(k)));
    struct Step {
        std::vector<int> set, clear;
        Lines lines;
    };
    const Step steps[] = {
        {{3}, {}, {"show Item3"}},
        {{}, {}, {}},
        {{23}, {}, {"hide Item3"}},
        {{}, {23}, {"show Item3"}}, // given back in a later form
    };
    for (const Step& s : steps) {
        setFlags(s.set);
        setFlags(s.clear, false);
        take();
        frames();
        EXPECT_EQ(take(), s.lines);
    }
}

TEST_F(RoomStart, AnIconVariantHidesOnceItsFormFlagIsSetAndStaysHidden) {
    const std::pair<const char*, int> variants[] = {
        {"Icon1_1", 79}, {"Icon1_2", 80}, {"Icon2_1", 104}, {"Icon2_2", 105}, {"Icon3_1", 83},
        {"Icon6_1", 87}, {"Icon7_1", 89}, {"Icon8_1", 107}, {"Icon8_2", 91},  {"Icon10_1", 108},
    };
    frames();
    for (auto [variant, form] : variants) {
        SCOPED_TRACE(variant);
        setFlags({form});
        take();
        frames();
        EXPECT_EQ(take(), Lines{std::string("hide ") + variant});
        setFlags({form}, false);
        frames();
        EXPECT_FALSE(visible(variant));
    }
}

TEST_F(RoomStart, EachRoomObjectRuleActsOnItsOwnObjectsOnly) {
    frames(3);
    Lines kesi;
    for (const auto& line : take())
        if (line.find(" Kesi") != std::string::npos) kesi.push_back(line);
    EXPECT_EQ(kesi, Lines{}) << "no flag set, nothing changes";

    // In rule order, each flag added to the ones before.
    const std::pair<int, Lines> rules[] = {
        {106, {"show Kesi1", "show Kesi2"}},
        {109, {"hide Kesi3"}},
        {110, {"hide Kesi4", "hide Kesi9"}},
        {111, {"hide Kesi5", "hide Kesi6", "hide Kesi8"}},
        {82, {"hide Kesi7"}},
        {84, {"hide Kesi10"}},
        {118, {"hide Kesi11"}},
        {120, {"hide Kesi12", "hide Kesi14"}},
        {113, {"hide Kesi13", "hide Kesi16"}},
        {122, {"hide Kesi15"}},
        {90, {"hide Kesi17"}},
        {131, {"hide Kesi18"}},
        {132, {"hide Kesi19"}},
        {139, {"hide Kesi20"}},
        {138, {"hide Kesi21"}},
        {128, {"hide Kesi22", "hide Kesi24"}},
        {135, {"hide Kesi23"}},
        {140, {"hide Kesi25", "hide Kesi27"}},
        {141, {"hide Kesi26", "hide Kesi28", "hide Kesi29", "hide Kesi32"}},
        {146, {"hide Kesi30"}},
        {145, {"hide Kesi31"}},
    };
    for (const auto& [flagNumber, lines] : rules) {
        SCOPED_TRACE(flagNumber);
        setFlags({flagNumber});
        take();
        frames();
        EXPECT_EQ(take(), lines);
    }
    for (int k = 3; k <= 32; ++k)
        EXPECT_FALSE(visible("Kesi" + std::to_string(k))) << k;
}

} // namespace
} // namespace room::test
