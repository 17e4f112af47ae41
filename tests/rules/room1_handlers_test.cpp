// The room's rule file, handler by handler: which flags select which outcome, and which
// combinations do nothing at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/rules/room_world.h"

namespace room::test {
namespace {

// Taps the room's handlers on a recording World and compares the text of what each did, in order,
// with tables written here. Most tests hand rows to expectCases, which uses a new World for each
// row, so rows can't influence one another. Tests about sequences keep one World across taps,
// because later steps depend on flags and frames left by earlier ones. The first two tests tap
// nothing and compare the rule program's owners, handler names, locks and object fields with
// lists. An empty expected trace means the handler must do nothing at all for those flags.
struct Case {
    // Owner and handler joined by a dot, as in "Moves.Idou01brask".
    std::string_view handler;
    // Flags set before the tap; the rest stay clear. The list only views numbers that live as long
    // as the array the braces initialize, so a Case copied out of its test would point at dead
    // storage.
    std::initializer_list<int> flags;
    // The recorded actions joined by ", ", compared as one string, so their order counts as much
    // as their presence.
    std::string_view trace;
};

// Runs each case from all flags clear but its own, and checks both the trace and that the flags
// changed exactly as the trace says.
void expectCases(std::span<const Case> cases) {
    // A failing row does not stop the loop, since only EXPECT checks are used; the handler name in
    // each message tells which row failed.
    for (const Case& c : cases) {
        World world;
        world.set(c.flags);
        // A copy taken before the tap. The recorded flag writes are replayed on it below, giving
        // the state the trace claims.
        auto expected = world.flags;
        std::string trace = world.tap(c.handler);
        EXPECT_EQ(trace, c.trace) << c.handler << " with " << world.flags;
        // Replays in trace order, so a later write to the same flag wins. A row may record a write
        // that changes nothing: Moves.Item1get1brask with no flags still records "clear 21".
        for (const std::string& entry : world.trace) {
            // "set " is four characters long, so "set 110" leaves "110" for stoi.
            if (entry.starts_with("set ")) expected.set(std::stoi(entry.substr(4)));
            // "clear " is six characters long, so "clear 21" leaves "21".
            if (entry.starts_with("clear ")) expected.reset(std::stoi(entry.substr(6)));
        }
        // Fails both when a flag changed without being recorded and when a recorded write did not
        // reach the flags. The trace comparison alone would miss either.
        EXPECT_EQ(world.flags, expected) << c.handler;
    }
}

// Builds names for a range that includes both ends; from above to gives an empty list. With
// "Idou", 1, 47, "brask" and twoDigits it runs from Idou01brask to Idou47brask, while "Del", 1,
// 21, "Brask" starts at Del1Brask.
std::vector<std::string> numbered(std::string_view prefix, int from, int to, std::string_view suffix = "",
                                  bool twoDigits = false) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) {
        std::string n = std::to_string(i);
        // Pads only below 10, so 9 becomes "09" and 10 stays as it is.
        if (twoDigits && i < 10) n = "0" + n;
        out.push_back(std::string(prefix) + n + std::string(suffix));
    }
    return out;
}

// Flattens both sides to "Owner.handler" names and takes the set difference each way, so a failure
// lists the exact names that are missing or unexpected. Adding, renaming or removing a handler in
// the rules means changing these lists too.
TEST(Room1Rules, HoldsEveryHandlerOfTheRoomAndNothingElse) {
    std::map<std::string, std::vector<std::string>> expected;
    // Appends instead of replacing, so one owner can be filled by several calls, as Moves is.
    auto add = [&](const std::string& owner, const std::vector<std::string>& ops) {
        auto& list = expected[owner];
        list.insert(list.end(), ops.begin(), ops.end());
    };
    add("Moves", {"Start", "LRbox1brask"});
    // These numbers are padded to two digits, unlike the ones in the pickup and use names below.
    add("Moves", numbered("Idou", 1, 47, "brask", true));
    // Spelled out because the counts differ per item and two names, Item4get1zelt and
    // Item5get2zelt, end differently. The match is exact, so the ending matters.
    add("Moves", {"Item1get1brask", "Item1get2brask", "Item1get3brask", "Item2get1brask", "Item3get1brask",
                  "Item3get2brask", "Item4get1zelt", "Item5get1brask", "Item5get2zelt", "Item6get1brask",
                  "Item6get2brask", "Item7get1brask", "Item7get2brask", "Item8get1brask", "Item8get2brask",
                  "Item9get1brask", "Item10get1brask", "Item10get2brask"});
    add("Moves", {"Item1use1brask", "Item1use2brask", "Item1use3brask", "Item2use1brask", "Item2use2brask",
                  "Item2use3brask", "Item2use4brask", "Item3use1brask", "Item3use2brask", "Item3use3brask",
                  "Item4use1brask", "Item5use1brask", "Item5use2brask", "Item5use3brask", "Item5use4brask",
                  "Item6use1brask", "Item6use2brask", "Item6use3brask", "Item7use1brask", "Item7use2brask",
                  "Item8use1brask", "Item8use2brask", "Item9use1brask", "Item9use2brask", "Item10use1brask",
                  "Item10use2brask"});
    add("Moves", {"GameEnding1", "GameEnding2"});
    add("ItemWaku", {"Start", "ITEM_CLOSE"});
    // Padded, giving ITEM01waku to ITEM10waku; the slot test further down builds the same names by
    // hand.
    add("ItemWaku", numbered("ITEM", 1, 10, "waku", true));
    add("ItemWaku", numbered("ITEM", 1, 10, "wakuON", true));
    add("ItemWaku", numbered("ITEM", 1, 10, "wakuOFF", true));
    add("IconShowDel", {"Update"});
    add("IconShowDel", numbered("Icon", 1, 10, "SD"));
    // Only some items have entries here, and items 1, 2 and 8 have two each, so a numbered range
    // would not fit.
    add("ItemIcon", {"Update", "ITEM1_1", "ITEM1_2", "ITEM2_1", "ITEM2_2", "ITEM3_1", "ITEM6_1", "ITEM7_1",
                     "ITEM8_1", "ITEM8_2", "ITEM10_1"});
    add("MoveAboutItems", numbered("OpenItem", 1, 10));
    add("ImageDel", {"Update"});
    // There are fewer rules than room objects, 21 against 32, because one rule can drive several
    // objects.
    add("ImageDel", numbered("Del", 1, 21, "Brask"));
    // Owner name and number of steps. Each owner has one Amime1 handler plus mo1 up to that
    // number, so BraskAmime1 expects Amime1, mo1, mo2 and mo3.
    const std::pair<std::string, int> sequences[] = {
        {"BraskAmime1", 3}, {"BraskAnime2", 5}, {"BraskAnime3", 8}, {"BraskAnime4", 8},
        {"BraskAnime5", 2}, {"BraskAnime6", 4}, {"BraskAnime7", 5}};
    for (const auto& [owner, steps] : sequences) {
        add(owner, {"Amime1"});
        add(owner, numbered("mo", 1, steps));
    }
    // Checks the table above before it is trusted as the expectation: 1 + 48 + 18 + 26 + 2 is 95
    // names. It counts the vector, so a name typed twice is caught here; the sets below would
    // merge it silently.
    ASSERT_EQ(expected["Moves"].size(), 1u + 48u + 18u + 26u + 2u);

    const RuleProgram& p = roomRules();
    // Sets keep their names sorted, which set_difference requires of both ranges.
    std::set<std::string> want, have;
    for (const auto& [owner, ops] : expected)
        for (const auto& op : ops)
            want.insert(owner + "." + op);
    for (const RuleOwner& owner : p.owners())
        for (HandlerId id : owner.handlers)
            have.insert(owner.name + "." + std::string(p.handlerName(id)));
    // Names only in the expected list go to missing, names only in the program go to extra.
    std::vector<std::string> missing, extra;
    std::set_difference(want.begin(), want.end(), have.begin(), have.end(), std::back_inserter(missing));
    std::set_difference(have.begin(), have.end(), want.begin(), want.end(), std::back_inserter(extra));
    EXPECT_TRUE(missing.empty()) << "missing: " << ::testing::PrintToString(missing);
    EXPECT_TRUE(extra.empty()) << "extra: " << ::testing::PrintToString(extra);

    // The expected size of each dial lock: how many dials, how many values a dial can take, and
    // the flag the lock needs besides the combination, with nullopt where there is none.
    struct LockShape {
        std::string_view owner;
        int dials, values;
        std::optional<int> extra;
    } locks[] = {{"Braskbox1Answer", 3, 10, 111},
                 {"Braskbox2Answer", 3, 6, std::nullopt},
                 {"Braskbox3Answer", 4, 6, std::nullopt},
                 {"Braskbox4Answer", 4, 10, std::nullopt},
                 {"Braskbox5Answer", 12, 2, 140}};
    // Counted over all owners because the loop below looks up only the named five and would not
    // notice a sixth.
    int lockCount = 0;
    for (const RuleOwner& owner : p.owners())
        lockCount += owner.lock.has_value();
    EXPECT_EQ(lockCount, 5);
    for (const LockShape& shape : locks) {
        const RuleOwner* owner = p.findOwner(shape.owner);
        // Must stop the test on failure, since the next line dereferences both the owner and its
        // lock.
        ASSERT_TRUE(owner && owner->lock) << shape.owner;
        const DialLock& lock = p.lock(*owner->lock);
        EXPECT_EQ(lock.dials, shape.dials) << shape.owner;
        EXPECT_EQ(lock.values, shape.values) << shape.owner;
        EXPECT_EQ(lock.extraFlag, shape.extra) << shape.owner;
        // A lock is worked through its dials and its answer check, so its owner must list no named
        // handlers. One added there would also turn up in extra above.
        EXPECT_TRUE(owner->handlers.empty()) << shape.owner;
    }
}

TEST(Room1Rules, ObjectFieldsOfEveryOwner) {
    // Takes its argument by value, so sorting never reorders the rule program's own list.
    auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    // One owner with the complete set of object names it must declare; an empty list means it must
    // declare none.
    struct Fields {
        std::string_view owner;
        std::vector<std::string> names;
    } cases[] = {
        // Items 2, 5 and 9 are never used up, so the controller never hides their frames.
        {"Moves", {"Waku1", "Waku3", "Waku4", "Waku6", "Waku7", "Waku8", "Waku10"}},
        {"ItemWaku", numbered("Waku", 1, 10)},
        {"IconShowDel", numbered("Item", 1, 10)},
        {"ItemIcon",
         {"Icon1_1", "Icon1_2", "Icon2_1", "Icon2_2", "Icon3_1", "Icon6_1", "Icon7_1", "Icon8_1", "Icon8_2",
          "Icon10_1"}},
        {"MoveAboutItems", {}},
        {"ImageDel", numbered("Kesi", 1, 32)},
        {"BraskAmime1", {"Race1", "Race2"}},
        {"BraskAnime2", numbered("Bed", 1, 4)},
        {"BraskAnime3", numbered("tika", 1, 7)},
        {"BraskAnime4", numbered("tika", 1, 7)},
        {"BraskAnime5", {"Pic1"}},
        {"BraskAnime6", numbered("Bed", 1, 3)},
        {"BraskAnime7", numbered("Bed", 1, 4)},
    };
    for (const Fields& c : cases) {
        const RuleOwner* owner = roomRules().findOwner(c.owner);
        ASSERT_NE(owner, nullptr) << c.owner;
        // Both sides are sorted, so declaration order is free, but a missing, extra or repeated
        // name still fails. Text order puts Waku10 before Waku3, which does no harm because both
        // lists are sorted the same way.
        EXPECT_EQ(sorted(owner->slots), sorted(c.names)) << c.owner;
    }
}

// Flag 125 takes precedence over 124: with both set the room resumes at stage 112, not 054. With
// neither set, Start does nothing.
TEST(Room1Rules, ResumeStageWhenTheRoomStarts) {
    const Case cases[] = {
        {"Moves.Start", {}, ""},
        {"Moves.Start", {124}, "stage 054"},
        {"Moves.Start", {125}, "stage 112"},
        {"Moves.Start", {124, 125}, "stage 112"},
    };
    expectCases(cases);
}

// Many of these handlers read several flags as one progression and do nothing for a combination
// outside it. Moves.Idou05brask gives stage 002 with no flags, 003 with 109 and 004 with 109 and
// 110, but 110 alone gives an empty trace. A rule that tested only the last flag would pass the
// first three rows and fail the fourth.
TEST(Room1Rules, Navigation) {
    // Flag 113 works in opposite ways here. It silences Idou17brask even with 118, 119 and 120
    // set, while it sends Idou20brask to stage 053 whatever 120, 121 and 122 hold. Without 113,
    // Idou20brask treats 120 and 121 as independent: 120 alone gives 049, 121 alone 050, both 051.
    // Flag 122 counts only when both are set, giving 052.
    const Case cases[] = {
        {"Moves.LRbox1brask", {}, "sound 7, stage 098"},
        {"Moves.LRbox1brask", {139}, "sound 7, sound 4, stage 104"},
        {"Moves.Idou01brask", {80}, "view ITEM3_4, sound 9"},
        {"Moves.Idou01brask", {}, ""},
        {"Moves.Idou02brask", {83}, "view ITEM10_4"},
        {"Moves.Idou02brask", {}, "view ITEM10_3"},
        {"Moves.Idou03brask", {}, "set 110, stage 004, sound 11, sound 12"},
        {"Moves.Idou04brask", {88}, "stage 008, sound 9"},
        {"Moves.Idou04brask", {}, "stage 006"},
        {"Moves.Idou05brask", {109, 110}, "stage 004"},
        {"Moves.Idou05brask", {109}, "stage 003"},
        {"Moves.Idou05brask", {}, "stage 002"},
        {"Moves.Idou05brask", {110}, ""},
        {"Moves.Idou06brask", {110}, "stage 009"},
        {"Moves.Idou06brask", {}, "stage 005"},
        {"Moves.Idou07brask", {111}, "stage 013"},
        {"Moves.Idou07brask", {}, ""},
        {"Moves.Idou08brask", {81}, "stage 017"},
        {"Moves.Idou08brask", {}, "stage 016"},
        {"Moves.Idou09brask", {78}, "stage 023, sound 9"},
        {"Moves.Idou09brask", {}, "stage 022, sound 9"},
        {"Moves.Idou10brask", {111}, "stage 028"},
        {"Moves.Idou10brask", {}, "stage 026"},
        {"Moves.Idou11brask", {}, "stage 031"},
        {"Moves.Idou11brask", {85}, "stage 033, sound 9"},
        {"Moves.Idou12brask", {}, "stage 034"},
        {"Moves.Idou12brask", {84}, ""},
        {"Moves.Idou13brask", {110}, "stage 029"},
        {"Moves.Idou13brask", {}, ""},
        {"Moves.Idou14brask", {110}, "stage 036"},
        {"Moves.Idou14brask", {}, ""},
        {"Moves.Idou15brask", {86}, "stage 040, sound 18"},
        {"Moves.Idou15brask", {}, "stage 039, sound 18"},
        {"Moves.Idou16brask", {}, "set 120, stage 045, sound 21"},
        {"Moves.Idou17brask", {118, 119, 120}, "stage 045"},
        {"Moves.Idou17brask", {118, 119}, "stage 043"},
        {"Moves.Idou17brask", {118}, "stage 042"},
        {"Moves.Idou17brask", {}, "stage 041"},
        {"Moves.Idou17brask", {113}, ""},
        {"Moves.Idou17brask", {113, 118, 119, 120}, ""},
        {"Moves.Idou17brask", {119}, ""},
        {"Moves.Idou17brask", {118, 120}, ""},
        {"Moves.Idou18brask", {}, "set 122, stage 052, sound 1"},
        {"Moves.Idou19brask", {113}, "stage 053"},
        {"Moves.Idou19brask", {}, ""},
        {"Moves.Idou20brask", {113}, "stage 053"},
        {"Moves.Idou20brask", {113, 120, 121, 122}, "stage 053"},
        {"Moves.Idou20brask", {120, 121, 122}, "stage 052"},
        {"Moves.Idou20brask", {120, 121}, "stage 051"},
        {"Moves.Idou20brask", {120}, "stage 049"},
        {"Moves.Idou20brask", {121}, "stage 050"},
        {"Moves.Idou20brask", {}, "stage 048"},
        {"Moves.Idou20brask", {120, 122}, ""},
        {"Moves.Idou20brask", {122}, ""},
        {"Moves.Idou20brask", {121, 122}, ""},
        {"Moves.Idou21brask", {127}, "stage 060, sound 25"},
        {"Moves.Idou21brask", {}, "stage 059, sound 25"},
        {"Moves.Idou22brask", {128}, "stage 062, sound 25"},
        {"Moves.Idou22brask", {}, "stage 061, sound 25"},
        {"Moves.Idou23brask", {}, "set 128, stage 062, sound 26"},
        {"Moves.Idou24brask", {128}, "stage 065"},
        {"Moves.Idou24brask", {}, ""},
        {"Moves.Idou25brask", {}, "stage 067"},
        {"Moves.Idou25brask", {79}, "stage 069, sound 9"},
        {"Moves.Idou26brask", {93, 137}, "stage 074"},
        {"Moves.Idou26brask", {93}, "stage 073"},
        {"Moves.Idou26brask", {}, "stage 072"},
        {"Moves.Idou26brask", {137}, ""},
        {"Moves.Idou27brask", {92}, "stage 076"},
        {"Moves.Idou27brask", {}, "stage 075"},
        {"Moves.Idou28brask", {}, "set 132, sound 29, stage 081"},
        {"Moves.Idou29brask", {131, 132, 133}, "stage 083"},
        {"Moves.Idou29brask", {131, 132}, "stage 081"},
        {"Moves.Idou29brask", {131}, "stage 080"},
        {"Moves.Idou29brask", {}, "stage 079"},
        {"Moves.Idou29brask", {132}, ""},
        {"Moves.Idou29brask", {131, 133}, ""},
        {"Moves.Idou30brask", {87}, "stage 105"},
        {"Moves.Idou30brask", {}, "stage 098"},
        {"Moves.Idou31brask", {139}, "stage 096"},
        {"Moves.Idou31brask", {}, "stage 095"},
        {"Moves.Idou32brask", {138, 134}, "stage 110, sound 32"},
        {"Moves.Idou32brask", {138}, "stage 108, sound 32"},
        {"Moves.Idou32brask", {}, "stage 107"},
        {"Moves.Idou32brask", {134}, ""},
        {"Moves.Idou33brask", {135}, "stage 111"},
        {"Moves.Idou33brask", {}, ""},
        {"Moves.Idou34brask", {135}, "stage 111"},
        {"Moves.Idou34brask", {}, "stage 055"},
        {"Moves.Idou35brask", {135}, "stage 111"},
        {"Moves.Idou35brask", {}, "stage 063"},
        {"Moves.Idou36brask", {}, "set 125, stage 112, sound 23"},
        {"Moves.Idou37brask", {125}, "clear 125, stage 111"},
        {"Moves.Idou38brask", {124}, "clear 124, stage 053"},
        {"Moves.Idou39brask", {140}, "stage 123"},
        {"Moves.Idou39brask", {}, "stage 122"},
        {"Moves.Idou40brask", {140}, "stage 124"},
        {"Moves.Idou40brask", {}, ""},
        {"Moves.Idou41brask", {}, "stage 132"},
        {"Moves.Idou41brask", {91}, "stage 134, sound 9"},
        {"Moves.Idou42brask", {143, 144}, "stage 138"},
        {"Moves.Idou42brask", {143}, "stage 136"},
        {"Moves.Idou42brask", {}, "stage 135"},
        {"Moves.Idou42brask", {144}, ""},
        {"Moves.Idou43brask", {89}, "stage 143"},
        {"Moves.Idou43brask", {}, "stage 141"},
        {"Moves.Idou44brask", {141}, "stage 144, sound 23"},
        {"Moves.Idou44brask", {}, ""},
        {"Moves.Idou45brask", {146, 145}, "stage 151"},
        {"Moves.Idou45brask", {146}, "stage 150"},
        {"Moves.Idou45brask", {}, "stage 149"},
        {"Moves.Idou45brask", {145}, ""},
        {"Moves.Idou46brask", {146}, "stage 148"},
        {"Moves.Idou46brask", {}, "stage 147"},
        {"Moves.Idou47brask", {113}, "stage 019"},
        {"Moves.Idou47brask", {}, "stage 018"},
    };
    // The flag check matters for the few rows that write flags. Idou03brask must leave 110 set,
    // which Idou05brask and Idou06brask then read, and Idou37brask and Idou38brask must clear the
    // flags that Moves.Start resumes from.
    expectCases(cases);
}

// Item k uses flag k for held, 10 + k for selected and 20 + k for used up; separate flags from 78
// upward record which forms were obtained. A first pickup sets the held flag, as Item2get1brask
// sets 2. A later form clears the used-up flag instead, as Item7get2brask clears 27, because using
// an item up leaves its held flag set.
TEST(Room1Rules, Pickups) {
    // Item3get2brask and Item8get1brask each have a second row with their own form flag already
    // set, and that tap must do nothing. Item10get2brask clears 137 along with 30, undoing
    // Item10use1brask, and flag 108 decides which close-up it shows.
    const Case cases[] = {
        {"Moves.Item1get1brask", {}, "set 80, clear 21, sound 1, view ITEM1_3"},
        {"Moves.Item1get2brask", {}, "set 78, set 1, sound 1, view ITEM1_1, stage 023"},
        {"Moves.Item1get3brask", {}, "set 79, clear 21, sound 1, view ITEM1_2, stage 069"},
        {"Moves.Item2get1brask", {}, "set 81, set 2, sound 1, view ITEM2_1, stage 017"},
        {"Moves.Item3get1brask", {}, "clear 23, set 83, sound 1, view ITEM3_2"},
        {"Moves.Item3get2brask", {}, "set 3, set 82, sound 1, view ITEM3_1"},
        {"Moves.Item3get2brask", {82}, ""},
        {"Moves.Item4get1zelt", {}, "set 4, set 84, sound 1, view ITEM4_1, stage 082"},
        {"Moves.Item5get1brask", {}, "set 85, set 5, sound 1, view ITEM5_1, stage 033"},
        {"Moves.Item5get2zelt", {}, "clear 25, sound 1, view ITEM5_2, stage 099"},
        {"Moves.Item6get1brask", {}, "set 6, set 86, sound 1, stage 040, view ITEM6_1"},
        {"Moves.Item6get2brask", {}, "clear 26, set 87, sound 1, stage 105, view ITEM6_2"},
        {"Moves.Item7get1brask", {}, "set 7, set 88, sound 1, view ITEM7_1, stage 008"},
        {"Moves.Item7get2brask", {}, "clear 27, set 89, sound 1, view ITEM7_2, stage 143"},
        {"Moves.Item8get1brask", {}, "set 8, set 90, sound 1, view ITEM8_1"},
        {"Moves.Item8get1brask", {90}, ""},
        {"Moves.Item8get2brask", {}, "clear 28, set 91, sound 1, stage 134, view ITEM8_3"},
        {"Moves.Item9get1brask", {}, "set 92, set 9, sound 1, view ITEM9_1, stage 076"},
        {"Moves.Item10get1brask", {}, "set 10, set 93, sound 1, view ITEM10_1, stage 073"},
        {"Moves.Item10get2brask", {30, 137, 108}, "clear 30, clear 137, sound 1, view ITEM10_2, stage 073"},
        {"Moves.Item10get2brask", {30, 137}, "clear 30, clear 137, sound 1, view ITEM10_1, stage 073"},
    };
    // The order of view and stage differs between handlers: Item6get1brask changes stage first,
    // Item7get1brask shows the close-up first. The string comparison holds each to its own order.
    expectCases(cases);
}

// Runs once with the other flags clear and once with them set. A stray set shows only in the first
// run and a stray clear only in the second, so neither run is enough alone.
TEST(Room1Rules, GivingItemFiveBackTouchesNoOtherFlag) {
    for (bool others : {false, true}) {
        World world;
        if (others) world.flags.set();
        // Needed for the run that starts clear, so that there is a used-up flag to take back; in
        // the other run it is already set.
        world.flags.set(25);
        auto before = world.flags;
        EXPECT_EQ(world.tap("Moves.Item5get2zelt"), "clear 25, sound 1, view ITEM5_2, stage 099");
        // Removes the one allowed difference, so the comparison covers the remaining flags
        // unchanged.
        before.reset(25);
        EXPECT_EQ(world.flags, before) << "flag 83 and every other flag keep their values";
    }
}

// A use needs the item selected and the right form obtained. When it consumes the item it sets 20
// + k, clears 10 + k and hides the frame: Item4use1brask sets 24, clears 14 and hides Waku4. A use
// that keeps the item, such as Item5use2brask, leaves selection and frame alone. The rows with
// another item selected or the wrong form show that both conditions count.
TEST(Room1Rules, Uses) {
    // The item 1 handlers have three outcomes, tested in a fixed order. In Item1use1brask a set
    // 123 wins at once, even with item 5 selected; otherwise 11 with 78 unlocks and sets 123;
    // anything else only plays sound 24. Item1use2brask follows the same pattern with 79 and 129,
    // and Item1use3brask with 80 and 130.
    const Case cases[] = {
        {"Moves.Item1use1brask", {}, "sound 24"},
        {"Moves.Item1use1brask", {11}, "sound 24"},
        {"Moves.Item1use1brask", {78}, "sound 24"},
        {"Moves.Item1use1brask", {11, 78}, "set 21, set 123, clear 11, sound 4, hide Waku1"},
        {"Moves.Item1use1brask", {123}, "stage 054, sound 23, set 124"},
        {"Moves.Item1use1brask", {123, 15, 85}, "stage 054, sound 23, set 124"},
        {"Moves.Item1use2brask", {11, 78}, "sound 24"},
        {"Moves.Item1use2brask", {11, 79}, "set 21, set 129, clear 11, sound 4, hide Waku1"},
        {"Moves.Item1use2brask", {129}, "stage 071, sound 23"},
        {"Moves.Item1use3brask", {11, 79}, "sound 24"},
        {"Moves.Item1use3brask", {11, 80}, "set 21, set 130, clear 11, sound 4, hide Waku1"},
        {"Moves.Item1use3brask", {130, 11, 80}, "stage 085, sound 23"},
        {"Moves.Item2use1brask", {12, 81}, "set 104, set 23, clear 13, hide Waku3, view ITEM2_2, sound 1"},
        {"Moves.Item2use1brask", {13, 81}, ""},
        {"Moves.Item2use2brask", {12, 81, 104, 105}, "set 106, view ITEM2_3, sound 13"},
        {"Moves.Item2use2brask", {12, 81, 104, 105, 106}, ""},
        {"Moves.Item2use2brask", {12, 81, 104}, ""},
        {"Moves.Item2use3brask", {12, 81, 104}, "set 105, view ITEM2_3, sound 14"},
        {"Moves.Item2use3brask", {12, 81, 104, 105}, ""},
        {"Moves.Item2use3brask", {12, 81}, ""},
        {"Moves.Item2use4brask", {12, 81, 106}, "stage 025, sound 15"},
        {"Moves.Item2use4brask", {12, 81}, ""},
        {"Moves.Item3use1brask", {13, 82}, "set 104, set 23, clear 13, hide Waku3, view ITEM2_2, sound 1"},
        {"Moves.Item3use1brask", {12, 82}, ""},
        {"Moves.Item3use2brask", {13, 83}, "view ITEM3_3, sound 4"},
        {"Moves.Item3use2brask", {13, 83, 80}, ""},
        {"Moves.Item3use3brask", {13, 83}, "set 139, set 23, clear 13, hide Waku3, stage 096, sound 32"},
        {"Moves.Item3use3brask", {13, 82}, ""},
        {"Moves.Item4use1brask", {14, 84}, "set 118, set 24, clear 14, hide Waku4, stage 042, sound 19"},
        {"Moves.Item4use1brask", {14}, ""},
        {"Moves.Item5use1brask", {15, 85}, "set 4, set 84, sound 17, sound 1, view ITEM4_1, stage 035"},
        {"Moves.Item5use1brask", {85}, ""},
        {"Moves.Item5use2brask", {15, 85}, "set 119, stage 043, sound 17"},
        {"Moves.Item5use3brask", {15, 85}, "set 127, stage 060, sound 17"},
        {"Moves.Item5use4brask", {15, 85}, "set 146, stage 148, sound 17"},
        {"Moves.Item5use4brask", {14, 85}, ""},
        {"Moves.Item6use1brask", {16, 86}, "set 121, set 26, clear 16, hide Waku6, sound 10, stage 050"},
        {"Moves.Item6use2brask", {16, 86}, "set 121, set 26, clear 16, hide Waku6, sound 10, stage 051"},
        {"Moves.Item6use2brask", {16}, ""},
        {"Moves.Item6use3brask", {16, 87}, "set 138, sound 34, stage 106"},
        {"Moves.Item6use3brask", {16, 86}, ""},
        {"Moves.Item7use1brask", {17, 88}, "set 109, set 27, clear 17, sound 27, hide Waku7, stage 003"},
        {"Moves.Item7use1brask", {18, 88}, ""},
        {"Moves.Item7use2brask", {17, 89}, "set 144, set 27, clear 17, sound 35, hide Waku7, stage 138"},
        {"Moves.Item7use2brask", {17, 88}, ""},
        {"Moves.Item8use1brask", {18, 90, 107}, "set 131, set 28, clear 18, sound 18, hide Waku8, stage 080"},
        {"Moves.Item8use1brask", {18, 90}, ""},
        {"Moves.Item8use2brask", {18, 91}, "set 143, set 28, clear 18, sound 35, hide Waku8, stage 136"},
        {"Moves.Item8use2brask", {18, 90, 107}, ""},
        {"Moves.Item9use1brask", {19, 92}, "set 107, sound 1, view ITEM8_2"},
        {"Moves.Item9use2brask", {19, 92}, "set 108, sound 1, view ITEM10_2"},
        {"Moves.Item9use2brask", {18, 92}, ""},
        {"Moves.Item10use1brask", {20, 93}, "set 137, set 30, clear 20, hide Waku10, sound 27, stage 074"},
        {"Moves.Item10use2brask", {20, 93}, "set 145, set 30, clear 20, hide Waku10, sound 1, stage 151"},
        {"Moves.Item10use2brask", {20}, ""},
        {"Moves.GameEnding1", {}, ""},
        {"Moves.GameEnding1", {115}, "ask ads hide banners, sound 25, fade ending1 2, destroy self"},
        {"Moves.GameEnding2", {}, "ask ads hide banners, sound 36, fade ending2 2, destroy self"},
    };
    // Items 2 and 3 combine from either side: Item2use1brask and Item3use1brask have the same
    // effect, using up item 3 and setting 104. The steps then go in order, since Item2use3brask
    // needs 104 and sets 105, Item2use2brask needs both and sets 106, and Item2use4brask needs
    // 106. Repeating either middle step does nothing.
    expectCases(cases);
}

// An item's close-up follows its newest form, and the form flags count only without gaps. For item
// 8, flag 90 gives ITEM8_1, adding 107 gives ITEM8_2 and adding 91 gives ITEM8_3, but 90 and 91
// without 107 open nothing.
TEST(Room1Rules, CloseUps) {
    const Case cases[] = {
        {"MoveAboutItems.OpenItem1", {11, 78}, "view ITEM1_1"},
        {"MoveAboutItems.OpenItem1", {11, 78, 79}, "view ITEM1_2"},
        {"MoveAboutItems.OpenItem1", {11, 78, 79, 80}, "view ITEM1_3"},
        {"MoveAboutItems.OpenItem1", {11, 78, 80}, ""},
        {"MoveAboutItems.OpenItem1", {11}, ""},
        {"MoveAboutItems.OpenItem2", {12, 81}, "view ITEM2_1"},
        {"MoveAboutItems.OpenItem2", {12, 81, 104}, "view ITEM2_2"},
        {"MoveAboutItems.OpenItem2", {12, 81, 104, 105}, "view ITEM2_3"},
        {"MoveAboutItems.OpenItem2", {12, 81, 105}, ""},
        {"MoveAboutItems.OpenItem3", {13, 82}, "view ITEM3_1"},
        {"MoveAboutItems.OpenItem3", {13, 82, 83}, "view ITEM3_2"},
        {"MoveAboutItems.OpenItem3", {13, 83}, ""},
        {"MoveAboutItems.OpenItem4", {14, 84}, "view ITEM4_1"},
        {"MoveAboutItems.OpenItem4", {14}, ""},
        {"MoveAboutItems.OpenItem5", {15, 85}, "view ITEM5_1"},
        {"MoveAboutItems.OpenItem5", {15}, ""},
        {"MoveAboutItems.OpenItem6", {16, 86}, "view ITEM6_1"},
        {"MoveAboutItems.OpenItem6", {16, 86, 87}, "view ITEM6_2"},
        {"MoveAboutItems.OpenItem6", {16, 87}, ""},
        {"MoveAboutItems.OpenItem7", {17, 88}, "view ITEM7_1"},
        {"MoveAboutItems.OpenItem7", {17, 88, 89}, "view ITEM7_2"},
        {"MoveAboutItems.OpenItem7", {17, 89}, ""},
        {"MoveAboutItems.OpenItem8", {18, 90}, "view ITEM8_1"},
        {"MoveAboutItems.OpenItem8", {18, 90, 107}, "view ITEM8_2"},
        {"MoveAboutItems.OpenItem8", {18, 90, 107, 91}, "view ITEM8_3"},
        {"MoveAboutItems.OpenItem8", {18, 90, 91}, ""},
        {"MoveAboutItems.OpenItem9", {19, 92}, "view ITEM9_1"},
        {"MoveAboutItems.OpenItem9", {19}, ""},
        {"MoveAboutItems.OpenItem10", {20, 93}, "view ITEM10_1"},
        {"MoveAboutItems.OpenItem10", {20, 93, 108}, "view ITEM10_2"},
        {"MoveAboutItems.OpenItem10", {20, 108}, ""},
    };
    expectCases(cases);

    // One shared trigger: only the selected item's operation acts, and none without a selection.
    for (int selected : {0, 16}) {
        // A new World per selection, so the view opened in one round can't affect the other.
        World world;
        // Sets the form flags of every item, then the loop clears only 11 to 20, leaving the
        // selection as the one thing that can hold an operation back.
        world.flags.set();
        for (int f = 11; f <= 20; ++f)
            world.flags.reset(f);
        // Flag 16 selects item 6; zero means no selection, so nothing is set.
        if (selected) world.flags.set(selected);
        // Results are joined without a separator. If two operations acted, the text would be
        // longer than the one expected view and the check would fail.
        std::string all;
        for (int k = 1; k <= 10; ++k)
            all += world.tap("MoveAboutItems.OpenItem" + std::to_string(k));
        // Flags 86 and 87 are both set here, so item 6 opens in its second form.
        EXPECT_EQ(all, selected ? "view ITEM6_2" : "");
    }
}

// The trace of a full frame refresh, where one frame is shown and the others are hidden in number
// order. frames(3) begins "hide Waku1, hide Waku2, show Waku3, hide Waku4"; frames(0) matches no
// number and hides all ten.
std::string frames(int shown) {
    std::string out;
    for (int i = 1; i <= 10; ++i)
        out += std::string(i > 1 ? ", " : "") + (i == shown ? "show" : "hide") + " Waku" + std::to_string(i);
    return out;
}

// The matching trace for the selection flags, with item i on flag 10 + i. selection(3) begins
// "clear 11, clear 12, set 13, clear 14"; selection(0) clears all ten.
std::string selection(int selected) {
    std::string out;
    for (int i = 1; i <= 10; ++i)
        out += std::string(i > 1 ? ", " : "") + (i == selected ? "set " : "clear ") + std::to_string(10 + i);
    return out;
}

// Each slot is tapped four times on one World: not held, used up, selectable, and already
// selected. The order matters because each tap builds on the flags left by the steps before it.
TEST(Room1Rules, SlotTapsSelectOneItemAtATime) {
    for (int k = 1; k <= 10; ++k) {
        // Handler names pad the slot number to two digits, but the frame names in the trace do
        // not: slot 3 is ITEM03waku and its frame is Waku3.
        const std::string slot =
            "ItemWaku.ITEM" + std::string(k < 10 ? "0" : "") + std::to_string(k) + "waku";
        // Slot 1 alone selects and deselects without sound 8.
        const std::string sound = k == 1 ? "" : "sound 8, ";
        SCOPED_TRACE(slot);
        World world;
        EXPECT_EQ(world.tap(slot), ""); // not held
        // For slot 3 this sets 3 and 23. World's set adds to the flags already on, so the held
        // flag is still there for the later taps.
        world.set({k, 20 + k});
        EXPECT_EQ(world.tap(slot), ""); // used up
        world.flags.reset(20 + k);
        // The other item must not be the one under test, so slot 2 uses flag 13 and the remaining
        // slots use 12.
        world.set({k == 2 ? 13 : 12}); // another item selected
        // Selecting rewrites all ten flags and frames, which is how the previously selected item
        // loses its selection.
        EXPECT_EQ(world.tap(slot), sound + selection(k) + ", " + frames(k));
        // A second tap on the same slot deselects it and touches only its own flag and frame: for
        // slot 3, "clear 13, hide Waku3".
        EXPECT_EQ(world.tap(slot),
                  sound + "clear " + std::to_string(10 + k) + ", hide Waku" + std::to_string(k));
        // The last tap clears only one flag, so this also proves that the other item's selection
        // was already dropped by the tap before.
        for (int f = 11; f <= 20; ++f)
            EXPECT_FALSE(world.flags.test(f)) << f;
    }
}

// Both handlers clear every selection, in opposite order: closing writes the flags first and then
// the frames, starting hides the frames first. Closing writes them all even when nothing was
// selected.
TEST(Room1Rules, ClosingTheCloseUpAndStartingTheBarDropTheSelection) {
    World world;
    EXPECT_EQ(world.tap("ItemWaku.ITEM_CLOSE"), "sound 8, close items, " + selection(0) + ", " + frames(0));
    // Sets three selections at once, a state that slot taps don't produce, to show that Start
    // clears them all and not just one.
    world.set({2, 12, 15, 20});
    EXPECT_EQ(world.tap("ItemWaku.Start"), frames(0) + ", " + selection(0));
    EXPECT_FALSE(world.flags.test(12) || world.flags.test(15) || world.flags.test(20));
    // Flag 2 marks item 2 as held; dropping a selection must not take the item away.
    EXPECT_TRUE(world.flags.test(2));
}

// An icon shows only while its item is held and not used up, that is, with flag k set and 20 + k
// clear. Update rewrites the icons from the flags, so it needs no call when a flag changes.
TEST(Room1Rules, BarIconsFollowHeldAndUsedUpFlags) {
    World world;
    std::string allHidden;
    for (int k = 1; k <= 10; ++k)
        allHidden += (k > 1 ? ", hide Item" : "hide Item") + std::to_string(k);
    EXPECT_EQ(world.tap("IconShowDel.Update"), allHidden);
    // Items 3 and 10 are held, and item 7 is held but used up by 27, so only icons 3 and 10 may
    // show.
    world.set({3, 7, 27, 10});
    world.tap("IconShowDel.Update");
    // Looks at the resulting visibility by owner and object name instead of at the trace.
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(world.shown("IconShowDel.Item" + std::to_string(k)), k == 3 || k == 10) << k;

    // A used-up item given back in a later form shows again on the next frame.
    world.flags.reset(27);
    world.tap("IconShowDel.Update");
    EXPECT_TRUE(world.shown("IconShowDel.Item7"));
}

TEST(Room1Rules, IconVariantsHideInTableOrderAndNeverShow) {
    World world;
    // With no flags set the result is an empty trace, not a row of shows: a rule whose flag is
    // clear leaves its icon alone.
    EXPECT_EQ(world.tap("ItemIcon.Update"), "");
    // Given as 91 then 79, yet Icon1_1 is hidden before Icon8_2, so the order comes from the rule
    // table and not from the order of setting.
    world.set({91, 79});
    EXPECT_EQ(world.tap("ItemIcon.Update"), "hide Icon1_1, hide Icon8_2");
    // These eight join the two flags already set, making ten flags for ten icons. Icon1_1 and
    // Icon8_2 are hidden again, since Update does not remember what it already hid.
    world.set({80, 104, 105, 83, 87, 89, 107, 108});
    EXPECT_EQ(
        world.tap("ItemIcon.Update"),
        "hide Icon1_1, hide Icon1_2, hide Icon2_1, hide Icon2_2, hide Icon3_1, hide Icon6_1, hide Icon7_1, "
        "hide Icon8_1, hide Icon8_2, hide Icon10_1");
}

// Each of the 21 rules reads one flag and acts on one to four objects. Flag 106 is the only one
// that shows objects; the others hide theirs. A single-flag row proves that no other rule reacts
// to that flag.
TEST(Room1Rules, RoomObjectRules) {
    // The Del20Brask rows tap one rule by itself: it acts on 146 and ignores 145, which belongs to
    // the rule after it.
    const Case cases[] = {
        {"ImageDel.Update", {}, ""},
        {"ImageDel.Update", {106}, "show Kesi1, show Kesi2"},
        {"ImageDel.Update", {109}, "hide Kesi3"},
        {"ImageDel.Update", {110}, "hide Kesi4, hide Kesi9"},
        {"ImageDel.Update", {111}, "hide Kesi5, hide Kesi6, hide Kesi8"},
        {"ImageDel.Update", {82}, "hide Kesi7"},
        {"ImageDel.Update", {84}, "hide Kesi10"},
        {"ImageDel.Update", {118}, "hide Kesi11"},
        {"ImageDel.Update", {120}, "hide Kesi12, hide Kesi14"},
        {"ImageDel.Update", {113}, "hide Kesi13, hide Kesi16"},
        {"ImageDel.Update", {122}, "hide Kesi15"},
        {"ImageDel.Update", {90}, "hide Kesi17"},
        {"ImageDel.Update", {131}, "hide Kesi18"},
        {"ImageDel.Update", {132}, "hide Kesi19"},
        {"ImageDel.Update", {139}, "hide Kesi20"},
        {"ImageDel.Update", {138}, "hide Kesi21"},
        {"ImageDel.Update", {128}, "hide Kesi22, hide Kesi24"},
        {"ImageDel.Update", {135}, "hide Kesi23"},
        {"ImageDel.Update", {140}, "hide Kesi25, hide Kesi27"},
        {"ImageDel.Update", {141}, "hide Kesi26, hide Kesi28, hide Kesi29, hide Kesi32"},
        {"ImageDel.Update", {146}, "hide Kesi30"},
        {"ImageDel.Update", {145}, "hide Kesi31"},
        // Rules run in their own order, not by flag or object number.
        {"ImageDel.Update", {145, 146, 106}, "show Kesi1, show Kesi2, hide Kesi30, hide Kesi31"},
        {"ImageDel.Del20Brask", {146}, "hide Kesi30"},
        {"ImageDel.Del20Brask", {145}, ""},
    };
    expectCases(cases);

    // Each object belongs to exactly one rule.
    World world;
    // Makes every rule act in one Update, so each object should turn up in the trace.
    world.flags.set();
    std::string trace = world.tap("ImageDel.Update");
    for (int k = 1; k <= 32; ++k) {
        std::string name = "Kesi" + std::to_string(k);
        int uses = 0;
        // "show " and "hide " are both five characters long, so what remains is the whole object
        // name. Comparing it whole keeps Kesi1 from matching Kesi10.
        for (const std::string& entry : world.trace)
            uses += entry.substr(5) == name;
        // Zero would mean an object no rule drives, and two would mean rules competing for the
        // same object.
        EXPECT_EQ(uses, 1) << name;
    }
}

} // namespace
} // namespace room::test
