// The room's rules played through: item lifecycles, timed sequences and both endings, from a
// new game (all flags clear) by handler calls alone.

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "tests/rules/room_world.h"

namespace room::test {
namespace {

// One step of play. `call` is Owner.Operation, whose trace must equal `trace`, or one of
//   "select K"          tap slot K and expect item K to be selected afterwards
//   "frame"             run the per-frame updates of the bar icons, variants and room objects
//   "shown O.F"         expect object field F of owner O to be visible
//   "hidden O.F"        ... hidden
//   "open L"            turn lock L's dials to its solution and press its answer button
//   "wait S"            let S seconds pass; the steps that fall due must trace `trace`
struct Step {
    std::string_view call;
    // Compared for handler calls, "open" and "wait" steps, and ignored by the other forms. Left
    // empty in a compared step, it demands that nothing at all happen, which is how the scripts
    // check that a tap has no effect.
    std::string_view trace = "";
};

// Runs the steps in order against one world, so each step starts from the flags, dials, clock and
// object states the steps before it left. Expectations are non-fatal: after one mismatch the later
// steps still run and may fail as a consequence, so read the first failure first.
void play(World& world, std::span<const Step> steps) {
    int index = 0;
    for (const Step& step : steps) {
        ++index;
        // Steps are numbered from 1 in failure messages, because the same call can occur several
        // times in one script.
        SCOPED_TRACE("step " + std::to_string(index) + ": " + std::string(step.call));
        std::string_view call = step.call;
        if (call.starts_with("select ")) {
            int k = std::stoi(std::string(call.substr(7)));
            // Slot handlers carry two digits, so 1 becomes ITEM01waku and 10 becomes ITEM10waku.
            world.tap("ItemWaku.ITEM" + std::string(k < 10 ? "0" : "") + std::to_string(k) + "waku");
            // Flag 10 + K marks item K as selected. The trace of the tap is not compared, only
            // this flag.
            EXPECT_TRUE(world.flags.test(10 + k));
        } else if (call == "frame") {
            // The traces of these updates are dropped. What they leave behind is the visibility
            // stored in the world, which later "shown" and "hidden" steps read, so such a step
            // needs a "frame" after the last flag change it depends on.
            world.tap("IconShowDel.Update");
            world.tap("ItemIcon.Update");
            world.tap("ImageDel.Update");
        } else if (call.starts_with("shown ")) {
            EXPECT_TRUE(world.shown(call.substr(6)));
        } else if (call.starts_with("hidden ")) {
            EXPECT_TRUE(world.hidden(call.substr(7)));
        } else if (call.starts_with("open ")) {
            std::string lock(call.substr(5));
            // The solution is read from the compiled rules, so a new combination needs no edit in
            // the scripts. The presses leave no mark on the comparison below, since answering
            // clears the trace first.
            world.dialIn(lock, roomRules().lock(*roomRules().findOwner(lock)->lock).solution);
            EXPECT_EQ(world.answer(lock), step.trace);
        } else if (call.starts_with("wait ")) {
            // The seconds count from where the previous wait ended; handler calls take no time of
            // their own.
            EXPECT_EQ(world.advance(std::stod(std::string(call.substr(5)))), step.trace);
        } else {
            // Anything else is taken as a handler name. A misspelt one makes tap throw, so it
            // cannot pass for a handler that did nothing.
            EXPECT_EQ(world.tap(call), step.trace);
        }
    }
}

// Item 1 is placed three times and taken back twice. Placing sets 21 and clears the selection flag
// 11; taking it back clears 21 and moves on to the next view, ITEM1_1 to ITEM1_2 to ITEM1_3. Each
// view fits one place: use2 answers sound 24 while the item is at ITEM1_1 and works at ITEM1_2,
// and use3 works only at ITEM1_3. Flag 1 is set at the first pickup and stays set.
const Step kItem1[] = {
    {"Moves.Item1use1brask", "sound 24"},
    {"Moves.Item1get2brask", "set 78, set 1, sound 1, view ITEM1_1, stage 023"},
    {"select 1"},
    {"MoveAboutItems.OpenItem1", "view ITEM1_1"},
    {"Moves.Item1use2brask", "sound 24"},
    {"Moves.Item1use1brask", "set 21, set 123, clear 11, sound 4, hide Waku1"},
    {"ItemWaku.ITEM01waku", ""},
    {"frame"},
    {"hidden IconShowDel.Item1"},
    {"Moves.Item1use1brask", "stage 054, sound 23, set 124"},
    {"Moves.Item1get3brask", "set 79, clear 21, sound 1, view ITEM1_2, stage 069"},
    {"frame"},
    {"shown IconShowDel.Item1"},
    {"hidden ItemIcon.Icon1_1"},
    {"select 1"},
    {"MoveAboutItems.OpenItem1", "view ITEM1_2"},
    {"Moves.Item1use3brask", "sound 24"},
    {"Moves.Item1use2brask", "set 21, set 129, clear 11, sound 4, hide Waku1"},
    {"Moves.Item1get1brask", "set 80, clear 21, sound 1, view ITEM1_3"},
    {"select 1"},
    {"MoveAboutItems.OpenItem1", "view ITEM1_3"},
    {"Moves.Item1use3brask", "set 21, set 130, clear 11, sound 4, hide Waku1"},
    {"Moves.Item1use3brask", "stage 085, sound 23"},
    {"Moves.Item1use2brask", "stage 071, sound 23"},
    {"frame"},
    {"hidden IconShowDel.Item1"},
    {"hidden ItemIcon.Icon1_2"},
};

// Item 3 is used up on item 2 (flag 23) and later taken back in a new form. The steps on item 2
// must come in the order 104, 105, 106: use2 does nothing before 105, use4 nothing before 106, and
// a repeated use2 nothing either. Flag 13 is cleared although item 3 was never selected, because
// the trace lists effects, not changes.
const Step kItems2And3[] = {
    {"Moves.Item2get1brask", "set 81, set 2, sound 1, view ITEM2_1, stage 017"},
    {"Moves.Item3get2brask", "set 3, set 82, sound 1, view ITEM3_1"},
    {"Moves.Item3get2brask", ""},
    {"select 2"},
    {"MoveAboutItems.OpenItem2", "view ITEM2_1"},
    {"Moves.Item2use3brask", ""},
    {"Moves.Item2use1brask", "set 104, set 23, clear 13, hide Waku3, view ITEM2_2, sound 1"},
    {"ItemWaku.ITEM03waku", ""},
    {"Moves.Item2use2brask", ""},
    {"Moves.Item2use3brask", "set 105, view ITEM2_3, sound 14"},
    {"Moves.Item2use4brask", ""},
    {"Moves.Item2use2brask", "set 106, view ITEM2_3, sound 13"},
    {"Moves.Item2use2brask", ""},
    {"Moves.Item2use4brask", "stage 025, sound 15"},
    {"MoveAboutItems.OpenItem2", "view ITEM2_3"},
    {"frame"},
    {"shown ImageDel.Kesi1"},
    {"shown IconShowDel.Item2"},
    {"hidden IconShowDel.Item3"},
    {"hidden ItemIcon.Icon2_2"},
    {"Moves.Item3get1brask", "clear 23, set 83, sound 1, view ITEM3_2"},
    {"select 3"},
    {"MoveAboutItems.OpenItem3", "view ITEM3_2"},
    {"Moves.Item3use2brask", "view ITEM3_3, sound 4"},
    {"Moves.Item3use3brask", "set 139, set 23, clear 13, hide Waku3, stage 096, sound 32"},
    {"Moves.LRbox1brask", "sound 7, sound 4, stage 104"},
};

// Item 4 is obtained by using item 5, which stays selected through four uses since none of them
// clears 15 or sets 25. Item5get2zelt only clears 25, which is already clear here, so OpenItem5
// still shows ITEM5_1 afterwards. Item4use1brask does nothing while item 5 is the selected one.
const Step kItems4And5[] = {
    {"Moves.Idou11brask", "stage 031"},
    {"Moves.Item5get1brask", "set 85, set 5, sound 1, view ITEM5_1, stage 033"},
    {"Moves.Idou11brask", "stage 033, sound 9"},
    {"select 5"},
    {"Moves.Item4use1brask", ""},
    {"Moves.Item5use1brask", "set 4, set 84, sound 17, sound 1, view ITEM4_1, stage 035"},
    {"Moves.Item5use2brask", "set 119, stage 043, sound 17"},
    {"Moves.Item5use3brask", "set 127, stage 060, sound 17"},
    {"Moves.Item5use4brask", "set 146, stage 148, sound 17"},
    {"select 4"},
    {"MoveAboutItems.OpenItem4", "view ITEM4_1"},
    {"Moves.Item4use1brask", "set 118, set 24, clear 14, hide Waku4, stage 042, sound 19"},
    {"Moves.Idou17brask", "stage 043"},
    {"Moves.Item5get2zelt", "clear 25, sound 1, view ITEM5_2, stage 099"},
    {"select 5"},
    {"MoveAboutItems.OpenItem5", "view ITEM5_1"},
};

// Placing item 6 sets 121 and 26 and deselects it, so use2 right after use1 does nothing. Taking
// it back clears 26 and sets 87, after which use3 works. That use leaves the item selected and can
// be repeated with the same trace, flag 138 being written again.
const Step kItem6[] = {
    {"Moves.Item6get1brask", "set 6, set 86, sound 1, stage 040, view ITEM6_1"},
    {"select 6"},
    {"Moves.Item6use3brask", ""},
    {"Moves.Item6use1brask", "set 121, set 26, clear 16, hide Waku6, sound 10, stage 050"},
    {"Moves.Item6use2brask", ""},
    {"Moves.Item6get2brask", "clear 26, set 87, sound 1, stage 105, view ITEM6_2"},
    {"select 6"},
    {"MoveAboutItems.OpenItem6", "view ITEM6_2"},
    {"Moves.Item6use3brask", "set 138, sound 34, stage 106"},
    {"Moves.Item6use3brask", "set 138, sound 34, stage 106"},
    {"Moves.Idou30brask", "stage 105"},
};

// Item 7 is placed twice: use1 sets 109 and 27, get2 clears 27 and sets 89, and only then does
// use2 accept it and set 27 again. The early use2 checks that selecting the item is not enough.
const Step kItem7[] = {
    {"Moves.Idou04brask", "stage 006"},
    {"Moves.Item7get1brask", "set 7, set 88, sound 1, view ITEM7_1, stage 008"},
    {"Moves.Idou04brask", "stage 008, sound 9"},
    {"select 7"},
    {"Moves.Item7use2brask", ""},
    {"Moves.Item7use1brask", "set 109, set 27, clear 17, sound 27, hide Waku7, stage 003"},
    {"Moves.Item7get2brask", "clear 27, set 89, sound 1, view ITEM7_2, stage 143"},
    {"select 7"},
    {"MoveAboutItems.OpenItem7", "view ITEM7_2"},
    {"Moves.Item7use2brask", "set 144, set 27, clear 17, sound 35, hide Waku7, stage 138"},
};

// Item 9 is a tool that is never placed: it turns item 8 into ITEM8_2 (flag 107) and item 10 into
// ITEM10_2 (flag 108), and flag 29 stays out of every trace. Item 10 can be put down and picked up
// again, which clears both 30 and 137, so Idou26brask goes from stage 074 back to 073 before the
// final use.
const Step kItems8To10[] = {
    {"Moves.Item8get1brask", "set 8, set 90, sound 1, view ITEM8_1"},
    {"Moves.Item8get1brask", ""},
    {"select 8"},
    {"Moves.Item8use1brask", ""},
    {"Moves.Item9get1brask", "set 92, set 9, sound 1, view ITEM9_1, stage 076"},
    {"select 9"},
    {"Moves.Item9use1brask", "set 107, sound 1, view ITEM8_2"},
    {"select 8"},
    {"MoveAboutItems.OpenItem8", "view ITEM8_2"},
    {"Moves.Item8use1brask", "set 131, set 28, clear 18, sound 18, hide Waku8, stage 080"},
    {"Moves.Item8get2brask", "clear 28, set 91, sound 1, stage 134, view ITEM8_3"},
    {"select 8"},
    {"MoveAboutItems.OpenItem8", "view ITEM8_3"},
    {"Moves.Item8use2brask", "set 143, set 28, clear 18, sound 35, hide Waku8, stage 136"},
    {"Moves.Item10get1brask", "set 10, set 93, sound 1, view ITEM10_1, stage 073"},
    {"select 9"},
    {"Moves.Item9use2brask", "set 108, sound 1, view ITEM10_2"},
    {"select 10"},
    {"MoveAboutItems.OpenItem10", "view ITEM10_2"},
    {"Moves.Item10use1brask", "set 137, set 30, clear 20, hide Waku10, sound 27, stage 074"},
    {"Moves.Idou26brask", "stage 074"},
    {"Moves.Item10get2brask", "clear 30, clear 137, sound 1, view ITEM10_2, stage 073"},
    {"Moves.Idou26brask", "stage 073"},
    {"select 10"},
    {"Moves.Item10use2brask", "set 145, set 30, clear 20, hide Waku10, sound 1, stage 151"},
};

// The six tests from here on run each item script alone from clear flags. The whole-game test
// replays the same scripts in one world after other play, so a changed trace has to hold in both
// settings.
TEST(Room1Play, Item1) {
    World world;
    play(world, kItem1);
}
TEST(Room1Play, Items2And3) {
    World world;
    play(world, kItems2And3);
}
TEST(Room1Play, Items4And5) {
    World world;
    play(world, kItems4And5);
}
TEST(Room1Play, Item6) {
    World world;
    play(world, kItem6);
}
TEST(Room1Play, Item7) {
    World world;
    play(world, kItem7);
}
TEST(Room1Play, Items8To10) {
    World world;
    play(world, kItems8To10);
}

// The tap at 0 s queues steps for 1, 2.5 and 4 s. The waits of 1, 1.5, 0.5 and 1 stop at 1, 2.5, 3
// and 4 s, so the third must be empty. Idou06brask changes the stage at 3 s without cancelling the
// last step, and flag 111 makes further taps do nothing, both during the sequence and after it.
TEST(Room1Play, FirstSequenceRunsItsStepsWhereverThePlayerIs) {
    World world;
    const Step steps[] = {
        {"BraskAmime1.Amime1",
         "stage 027, sound 11, sound 16, set 111, after 1 mo1, after 2.5 mo2, after 4 mo3"},
        {"frame"},
        {"hidden ImageDel.Kesi5"},
        {"BraskAmime1.Amime1", ""},
        {"wait 1", "hide Race1"},
        {"wait 1.5", "hide Race2"},
        {"wait 0.5", ""},
        {"Moves.Idou06brask", "stage 005"},
        {"wait 1", "stage 028"},
        {"wait 100", ""},
        {"BraskAmime1.Amime1", ""},
    };
    play(world, steps);
}

// Three sequences start at the same moment, so their steps interleave. BraskAnime2 has steps at 2,
// 4, 6, 8 and 10 s, BraskAnime5 at 2 and 3 s, BraskAnime6 at 1, 2.5, 4 and 5.5 s. The last long
// wait runs from 4 to 10 s and collects 5.5, 6, 8 and 10 in that order.
TEST(Room1Play, SequencesTwoFiveAndSix) {
    World world;
    // BraskAnime2 does nothing after Idou18brask alone and starts once item 6 has been placed. A
    // second tap must queue nothing, or the waits below would show doubled steps.
    const Step steps[] = {
        {"Moves.Idou18brask", "set 122, stage 052, sound 1"},
        {"BraskAnime2.Amime1", ""},
        {"Moves.Item6get1brask", "set 6, set 86, sound 1, stage 040, view ITEM6_1"},
        {"select 6"},
        {"Moves.Item6use2brask", "set 121, set 26, clear 16, hide Waku6, sound 10, stage 051"},
        {"BraskAnime2.Amime1",
         "set 113, sound 22, stage 046, after 2 mo1, after 4 mo2, after 6 mo3, after 8 mo4, after 10 mo5"},
        {"BraskAnime2.Amime1", ""},
        {"Moves.Idou20brask", "stage 053"},
        {"BraskAnime5.Amime1", "set 140, sound 5, sound 36, stage 137, after 2 mo1, after 3 mo2"},
        {"BraskAnime5.Amime1", "sound 5"},
        {"BraskAnime6.Amime1",
         "set 141, sound 7, sound 31, stage 140, after 1 mo1, after 2.5 mo2, after 4 mo3, after 5.5 mo4"},
        {"BraskAnime6.Amime1", ""},
        {"frame"},
        {"hidden ImageDel.Kesi26"},
        {"hidden ImageDel.Kesi32"},
        {"wait 1", "hide Bed1"},
        {"wait 1", "hide Bed1, hide Pic1"}, // BraskAnime2's Bed1, then BraskAnime5
        {"wait 1", "hide Bed2, stage 136"},
        {"wait 1", "hide Bed2, hide Bed3"}, // BraskAnime2 at 4 s, BraskAnime6 at 4 s (scheduled later)
        {"wait 6", "stage 139, hide Bed3, hide Bed4, stage 037"},
        {"wait 10", ""},
    };
    play(world, steps);
    // The two sequences use the same field names, so visibility is looked up by owner and field; a
    // Bed3 hidden in one says nothing about the other.
    EXPECT_FALSE(world.shown("BraskAnime2.Bed4"));
    EXPECT_FALSE(world.shown("BraskAnime6.Bed3"));
}

// Whichever of the two is tapped first plays short: one flag, one stage, nothing queued. The one
// tapped second sees the other's flag, sets 135 and plays in full. Both orders are needed, since
// each handler has a short and a full form.
TEST(Room1Play, SequencesThreeAndFourShareTheirFlags) {
    // The seven hides fall due at 1 to 7 s and the closing stage at 9 s. Stopping at 7, 8.9 and 9
    // s shows that the gap before the last step is kept.
    const Step fourFirst[] = {
        {"BraskAnime4.Amime1", "sound 11, set 134, stage 110"},
        {"wait 20", ""},
        {"BraskAnime3.Amime1",
         "sound 11, sound 30, sound 31, set 133, set 135, stage 082, after 1 mo1, after 2 mo2, after 3 mo3, "
         "after 4 mo4, after 5 mo5, after 6 mo6, after 7 mo7, after 9 mo8"},
        {"frame"},
        {"hidden ImageDel.Kesi23"},
        {"wait 7", "hide tika1, hide tika2, hide tika3, hide tika4, hide tika5, hide tika6, hide tika7"},
        {"wait 1.9", ""},
        {"wait 0.1", "stage 083"},
        {"BraskAnime3.Amime1", ""},
        {"BraskAnime4.Amime1", ""},
    };
    // The mirror image: BraskAnime3 goes straight to stage 083, where its full form ends, and
    // BraskAnime4 now passes through 109 before reaching 110.
    const Step threeFirst[] = {
        {"BraskAnime3.Amime1", "sound 11, set 133, stage 083"},
        {"BraskAnime4.Amime1",
         "sound 11, sound 30, sound 31, set 134, set 135, stage 109, after 1 mo1, after 2 mo2, after 3 mo3, "
         "after 4 mo4, after 5 mo5, after 6 mo6, after 7 mo7, after 9 mo8"},
        {"wait 9",
         "hide tika1, hide tika2, hide tika3, hide tika4, hide tika5, hide tika6, hide tika7, stage 110"},
        {"Moves.Idou32brask", ""}, // 134 without 138
        {"BraskAnime3.Amime1", ""},
    };
    // Each order needs its own world, because the flags of a finished run block both handlers.
    World a, b;
    {
        SCOPED_TRACE("BraskAnime4 first");
        play(a, fourFirst);
    }
    {
        SCOPED_TRACE("BraskAnime3 first");
        play(b, threeFirst);
    }
    EXPECT_FALSE(a.shown("BraskAnime3.tika7"));
    EXPECT_FALSE(b.shown("BraskAnime4.tika7"));
    // An absent entry is a stronger check than "not shown": no effect ever touched the object.
    EXPECT_EQ(b.active.count("BraskAnime3.tika1"), 0u); // BraskAnime3 played short
}

// Owning item 2 is not enough; the sequence starts only after the item is selected. Its four hides
// come at 1, 3, 5 and 7 s, and the fade together with the ad request at 7.5 s.
TEST(Room1Play, LastSequenceLeadsToTheFirstEnding) {
    World world;
    const Step steps[] = {
        {"BraskAnime7.Amime1", ""},
        {"Moves.Item2get1brask", "set 81, set 2, sound 1, view ITEM2_1, stage 017"},
        {"BraskAnime7.Amime1", ""},
        {"select 2"},
        {"BraskAnime7.Amime1",
         "sound 13, stage 153, after 1 mo1, after 3 mo2, after 5 mo3, after 7 mo4, after 7.5 mo5"},
        {"wait 7", "hide Bed1, hide Bed2, hide Bed3, hide Bed4"},
        {"wait 0.5", "fade ending1 2, ask ads hide banners"},
    };
    // A copy taken before play, so that all 256 flags can be compared afterwards and not just the
    // expected ones.
    auto before = world.flags;
    play(world, steps);
    // The pickup accounts for 81 and 2, the selection for 12. Any further difference would come
    // from the sequence.
    before.set(81).set(2).set(12);
    EXPECT_EQ(world.flags, before) << "the sequence writes no flag and keeps item 2 selected";

    // Tapped twice, it schedules a second set of steps and asks for the fade twice.
    World twice;
    // Flags 12 and 81 are set directly, skipping the pickup and the slot tap; flag 2 itself is
    // left clear.
    twice.set({12, 81});
    twice.tap("BraskAnime7.Amime1");
    twice.advance(1);
    twice.tap("BraskAnime7.Amime1");
    // The first tap has steps left at 3, 5, 7 and 7.5 s, and the second, made at 1 s, adds 2, 4,
    // 6, 8 and 8.5 s. Advancing 7.5 s from 1 s ends exactly at 8.5 s, so both fades are included.
    EXPECT_EQ(twice.advance(7.5),
              "hide Bed1, hide Bed2, hide Bed2, hide Bed3, hide Bed3, hide Bed4, fade ending1 2, "
              "ask ads hide banners, hide Bed4, fade ending1 2, ask ads hide banners");
}

// One world carries flags, dials and clock through all the parts, so the order of the play calls
// matters: the locks come before the item scripts, and the closing steps rely on flags such as 121
// and 124 that those scripts set.
TEST(Room1Play, WholeGameFromNewGameToTheSecondEnding) {
    World world;
    // ItemWaku.Start hides every selection frame and clears 11 to 20 whatever their state, so all
    // ten pairs appear in the trace even in a new game.
    const Step opening[] = {
        {"Moves.Start", ""},
        {"ItemWaku.Start",
         "hide Waku1, hide Waku2, hide Waku3, hide Waku4, hide Waku5, hide Waku6, hide Waku7, "
         "hide Waku8, hide Waku9, hide Waku10, clear 11, clear 12, clear 13, clear 14, clear 15, "
         "clear 16, clear 17, clear 18, clear 19, clear 20"},
        {"frame"},
        {"Moves.Idou03brask", "set 110, stage 004, sound 11, sound 12"},
        {"Moves.Idou05brask", ""}, // 110 without 109 has no row
        {"BraskAmime1.Amime1",
         "stage 027, sound 11, sound 16, set 111, after 1 mo1, after 2.5 mo2, after 4 mo3"},
        {"wait 4", "hide Race1, hide Race2, stage 028"},
    };
    play(world, opening);
    // Braskbox5Answer is tried twice with the right dials. The first try gives only sound 5;
    // BraskAnime5 then sets flag 140, the one flag that changes in between, and the second try
    // opens the lock without a dial being turned again.
    const Step locks[] = {
        {"Moves.Idou04brask", "stage 006"},
        {"open Braskbox1Answer", "sound 5, sound 4, stage 007"},
        {"Moves.Idou11brask", "stage 031"},
        {"open Braskbox2Answer", "sound 4, stage 032"},
        {"Moves.Idou25brask", "stage 067"},
        {"open Braskbox3Answer", "sound 4, stage 068"},
        {"Moves.Idou41brask", "stage 132"},
        {"open Braskbox4Answer", "sound 4, stage 133"},
        {"Moves.Idou43brask", "stage 141"},
        {"open Braskbox5Answer", "sound 5"},
        {"BraskAnime5.Amime1", "set 140, sound 5, sound 36, stage 137, after 2 mo1, after 3 mo2"},
        {"wait 3", "hide Pic1, stage 136"},
        {"open Braskbox5Answer", "stage 142, sound 4"},
    };
    play(world, locks);
    play(world, kItems2And3);
    play(world, kItems4And5);
    play(world, kItem6);
    play(world, kItem7);
    play(world, kItems8To10);
    play(world, kItem1);
    // Several handlers answer by progress: Idou17brask gives stage 045 now that 120 is set, but
    // 043 inside the script for items 4 and 5. Moves.Start returns to stage 112 while 125 is set
    // and does nothing again once Idou37brask and Idou38brask have cleared 125 and 124.
    const Step rest[] = {
        {"Moves.Idou16brask", "set 120, stage 045, sound 21"},
        {"Moves.Idou17brask", "stage 045"},
        {"Moves.Idou18brask", "set 122, stage 052, sound 1"},
        {"BraskAnime2.Amime1",
         "set 113, sound 22, stage 046, after 2 mo1, after 4 mo2, after 6 mo3, after 8 mo4, after 10 mo5"},
        {"wait 10", "hide Bed1, hide Bed2, hide Bed3, hide Bed4, stage 037"},
        {"Moves.Idou20brask", "stage 053"},
        {"Moves.Idou36brask", "set 125, stage 112, sound 23"},
        {"Moves.Start", "stage 112"},
        {"Moves.Idou37brask", "clear 125, stage 111"},
        {"Moves.Idou38brask", "clear 124, stage 053"},
        {"Moves.Start", ""},
        {"frame"},
        {"shown IconShowDel.Item2"},
        {"shown IconShowDel.Item5"},
        {"shown IconShowDel.Item6"},
        {"shown IconShowDel.Item9"},
        {"hidden IconShowDel.Item1"},
        {"hidden IconShowDel.Item4"},
        {"hidden IconShowDel.Item10"},
        {"hidden ItemIcon.Icon8_2"},
        {"hidden ItemIcon.Icon10_1"},
        {"Moves.Idou45brask", "stage 151"},
        {"Moves.Idou25brask", "stage 069, sound 9"},
        {"Moves.Idou41brask", "stage 134, sound 9"},
        {"Moves.Idou43brask", "stage 143"},
        {"Moves.GameEnding1", ""},
        {"Moves.GameEnding2", "ask ads hide banners, sound 36, fade ending2 2, destroy self"},
    };
    play(world, rest);
    // Flags 1 to 10 record that an item was ever obtained; placing the item does not clear them.
    for (int k = 1; k <= 10; ++k)
        EXPECT_TRUE(world.flags.test(k)) << "item " << k;
    // Flag 20 + K is set for items that were placed and not taken back, here items 1, 3, 4, 7, 8
    // and 10.
    for (int k : {21, 23, 24, 27, 28, 30})
        EXPECT_TRUE(world.flags.test(k)) << k;
    // Items 2, 5, 6 and 9 end the game still in the bar. Item 6 was placed once, but taking it
    // back cleared 26.
    for (int k : {22, 25, 26, 29})
        EXPECT_FALSE(world.flags.test(k)) << k;
    // Flag 115 occurs in none of the expected traces. Checking it here also covers the "frame" and
    // "select" steps, whose traces are not compared.
    EXPECT_FALSE(world.flags.test(115));
}

} // namespace
} // namespace room::test
