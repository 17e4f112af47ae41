// The rule language and its interpreter, on small snippets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rules/room_world.h"

namespace room::test {
namespace {

// The name "t.rules" is what the expected error messages below begin with.
RuleProgram compile(std::string_view text) {
    return RuleProgram::compile(text, "t.rules");
}

TEST(RuleFormat, FirstRowThatHoldsRunsAndEndsTheHandler) {
    // With only 5 set the first row holds. With 5 and 6 set, !6 fails and the second row runs.
    // Without 5 the "always" row is left. Door.Gated has no such fallback, so with 7 clear it does
    // nothing.
    RuleProgram p = compile(R"(
# a comment line
Door.Open
    5 !6        : sound 1, stage 002     # trailing comment
    5           : sound 2
    always      : sound 3
Door.Gated
    7           : stage 155
)");
    struct Case {
        std::initializer_list<int> flags;
        std::string_view op;
        std::string_view trace;
    } cases[] = {
        {{5}, "Door.Open", "sound 1, stage 002"},
        {{5, 6}, "Door.Open", "sound 2"},
        {{6}, "Door.Open", "sound 3"},
        {{}, "Door.Open", "sound 3"},
        {{7}, "Door.Gated", "stage 155"},
        {{}, "Door.Gated", ""},
    };
    for (const Case& c : cases) {
        // Each case gets a new world, so flags from one case cannot decide the next.
        World world(p);
        world.set(c.flags);
        auto before = world.flags;
        EXPECT_EQ(world.tap(c.op), c.trace) << c.op;
        // These rows contain no set or clear, so merely testing flags must leave them untouched.
        EXPECT_EQ(world.flags, before) << c.op;
    }
}

// With 3 and 4 set, 3 holds and !4 fails, so 5 is never read. The "otherwise" row then runs
// without reading any flag, which leaves exactly two reads.
TEST(RuleFormat, TestsAreReadLeftToRightAndStopAtTheFirstMiss) {
    RuleProgram p = compile("A.b\n    3 !4 5 : sound 1\n    otherwise : sound 2\n");
    // Notes each flag number before passing the question on, so the order of reads can be
    // compared.
    struct ReadingHost : RecordingHost {
        using RecordingHost::RecordingHost;
        std::vector<int> reads;
        bool flag(int n) override {
            reads.push_back(n);
            return RecordingHost::flag(n);
        }
    };
    World world(p);
    ReadingHost host(world, *p.findOwner("A"));
    world.set({3, 4});
    // Run directly on the program, since tap would use the World's own host and bypass the
    // recording of reads.
    p.run(*p.find("A", "b"), host);
    EXPECT_EQ(host.reads, (std::vector<int>{3, 4}));
    EXPECT_EQ(world.trace, (std::vector<std::string>{"sound 2"}));
}

TEST(RuleFormat, EveryEffectReachesTheHost) {
    // Covers the edges of the number ranges, flags 0 and 255 and stages 1 and 155, and a row that
    // continues over several lines because each ends with a comma. Stage 1 is traced as "stage
    // 001" by the host's padding.
    RuleProgram p = compile(R"(
Box.Go
    always : set 0, clear 255, sound 36, stage 1, stage 155, view ITEM1_1, view ITEM10_5,
             close items, show Lid, hide Lid, hide Waku3,
             after 2.5 Later, fade ending2 0.5, ask ads hide banners, destroy self
Box.Later
    always : sound 1
)");
    World world(p);
    world.flags.set(255);
    EXPECT_EQ(world.tap("Box.Go"),
              "set 0, clear 255, sound 36, stage 001, stage 155, view ITEM1_1, view ITEM10_5, close items, "
              "show Lid, hide Lid, hide Waku3, after 2.5 Later, fade ending2 0.5, ask ads hide banners, "
              "destroy self");
    // Later is due 2.5 s after the tap: nothing at 2.4 s, then the sound once another 0.1 s has
    // passed.
    EXPECT_EQ(world.advance(2.4), "");
    EXPECT_EQ(world.advance(0.1), "sound 1");
}

TEST(RuleFormat, CallRunsTheOtherHandlerInPlace) {
    // The inner handler has no matching row while flag 1 is clear. That must not end the outer
    // one, so sound 3 still follows; with flag 1 set, sound 2 lands between the two.
    RuleProgram p = compile(R"(
A.outer
    always : sound 1, call inner, sound 3
A.inner
    1      : sound 2
)");
    World world(p);
    EXPECT_EQ(world.tap("A.outer"), "sound 1, sound 3");
    world.set({1});
    EXPECT_EQ(world.tap("A.outer"), "sound 1, sound 2, sound 3");
}

TEST(RuleFormat, OwnersHandlersAndSlotsAreListedForBinding) {
    RuleProgram p = compile(R"(
Shelf.Tidy
    always : hide Book, hide Waku2, show Book
Shelf.Mess
    always : show Vase, hide Waku2
Lamp.On
    :        sound 4
lock Safe dials 2 values 3 solution 2 1 needs 9 : sound 4
)");
    // The lock row creates an owner of its own, so Safe counts beside Shelf and Lamp.
    ASSERT_EQ(p.owners().size(), 3u);
    const RuleOwner* shelf = p.findOwner("Shelf");
    ASSERT_NE(shelf, nullptr);
    // Slots are gathered over all handlers of an owner, in order of first mention and without
    // repeats. Waku2 is used in both handlers but keeps its one place ahead of Vase. Slot numbers
    // passed to setActive index this list.
    EXPECT_EQ(shelf->slots, (std::vector<std::string>{"Book", "Waku2", "Vase"}));
    ASSERT_EQ(shelf->handlers.size(), 2u);
    EXPECT_EQ(p.handlerName(shelf->handlers[0]), "Tidy");
    EXPECT_EQ(p.handlerName(shelf->handlers[1]), "Mess");
    // Compares addresses: both lookups must lead to the same record, not to equal copies.
    EXPECT_EQ(&p.ownerOf(shelf->handlers[1]), shelf);
    EXPECT_FALSE(shelf->lock.has_value());
    EXPECT_EQ(p.find("Shelf", "Mess"), shelf->handlers[1]);
    // On exists under Lamp, so this shows that operations are looked up within one owner.
    EXPECT_FALSE(p.find("Shelf", "On").has_value());
    EXPECT_FALSE(p.find("Nobody", "Tidy").has_value());
    EXPECT_EQ(p.findOwner("Nobody"), nullptr);

    World world(p);
    EXPECT_EQ(world.tap("Lamp.On"), "sound 4"); // an empty condition always holds

    const RuleOwner* safe = p.findOwner("Safe");
    ASSERT_NE(safe, nullptr);
    ASSERT_TRUE(safe->lock.has_value());
    const DialLock& lock = p.lock(*safe->lock);
    EXPECT_EQ(lock.dials, 2);
    EXPECT_EQ(lock.values, 3);
    EXPECT_EQ(lock.solution, (std::vector<int>{2, 1}));
    // The flag named after "needs" in the lock row.
    EXPECT_EQ(lock.extraFlag, 9);
}

// Pick sets 11 and calls Frames, which shows Waku1 and then throws at Missing. Neither the rest of
// Frames nor the "set 12" after the call may run, and the effects already made are not rolled
// back.
TEST(RuleFormat, AHostThatThrowsStopsTheHandlerWithEarlierEffectsKept) {
    RuleProgram p = compile(R"(
Bar.Pick
    always : set 11, call Frames, set 12
Bar.Frames
    always : show Waku1, show Missing, show Waku2
)");
    struct MissingObjectHost : RecordingHost {
        using RecordingHost::RecordingHost;
        // The base class keeps its owner private, so this host needs its own pointer, which must
        // be set before the first run.
        const RuleOwner* owner = nullptr;
        void setActive(int slot, bool active) override {
            // Throws before recording, so the failing effect itself leaves no entry in the trace.
            if (owner->slots.at(static_cast<std::size_t>(slot)) == "Missing")
                throw std::runtime_error("missing");
            RecordingHost::setActive(slot, active);
        }
    };
    World world(p);
    MissingObjectHost host(world, *p.findOwner("Bar"));
    host.owner = p.findOwner("Bar");
    EXPECT_THROW(p.run(*p.find("Bar", "Pick"), host), std::runtime_error);
    EXPECT_EQ(world.trace, (std::vector<std::string>{"set 11", "show Waku1"}));
    EXPECT_FALSE(world.flags.test(12));

    // Nothing of the aborted run lingers: the next run starts from the top again.
    world.trace.clear();
    // Goes through the World's own host, which does not throw, so all three objects are reached
    // and the handler is seen to start at its first effect.
    EXPECT_EQ(world.tap("Bar.Frames"), "show Waku1, show Missing, show Waku2");
}

// Each case holds one broken snippet and its complete message. Lines count from 1, and the number
// points at where the fault sits: a bad effect on a continuation line is reported on that line,
// while a handler without rows is reported at its header. Names used by "after" and "call" must
// belong to the same owner, and a loop of calls is refused at compile time, even one through a
// second handler.
TEST(RuleFormat, BrokenFilesAreRefusedWithFileLineAndWord) {
    struct Case {
        std::string_view text;
        std::string_view message;
    } cases[] = {
        {"    1 : sound 1\n", "t.rules:1: row '1' is not under a handler header"},
        {"A.b\n    1 : jump 3\n", "t.rules:2: unknown effect 'jump'"},
        {"A.b\n    256 : sound 1\n", "t.rules:2: flag number '256' outside 0..255"},
        {"A.b\n    !x : sound 1\n", "t.rules:2: bad flag number '!x'"},
        {"A.b\n    1 : set 300\n", "t.rules:2: flag number '300' outside 0..255"},
        {"A.b\n    1 : clear -1\n", "t.rules:2: bad flag number '-1'"},
        {"A.b\n    1 : stage 156\n", "t.rules:2: stage number '156' outside 1..155"},
        {"A.b\n    1 : stage 0\n", "t.rules:2: stage number '0' outside 1..155"},
        {"A.b\n    1 : sound x\n", "t.rules:2: bad sound number 'x'"},
        {"A.b\n    1 : view ITEM11_1\n", "t.rules:2: unknown view 'ITEM11_1'"},
        {"A.b\n    1 : hide frame 3\n", "t.rules:2: expected 'hide NAME', found 'hide frame 3'"},
        {"A.b\n    1 : ask ads\n", "t.rules:2: expected 'ask SERVICE REQUEST', found 'ask ads'"},
        {"A.b\n    1 : ask 9ads hide\n", "t.rules:2: bad service name '9ads'"},
        {"A.b\n    1 : show 9x\n", "t.rules:2: bad object name '9x'"},
        {"A.b\n    1 : set\n", "t.rules:2: expected 'set N', found 'set'"},
        {"A.b\n    1 : close item\n", "t.rules:2: expected 'close items', found 'close item'"},
        {"A.b\n    1 : destroy it\n", "t.rules:2: expected 'destroy self', found 'destroy it'"},
        {"A.b\n    1 : fade ending1\n", "t.rules:2: expected 'fade SCENE SECONDS', found 'fade ending1'"},
        {"A.b\n    1 : after -1 b\n", "t.rules:2: bad seconds '-1'"},
        {"A.b\n    1 : after soon b\n", "t.rules:2: bad seconds 'soon'"},
        {"A.b\n    1 : sound 1,, sound 2\n", "t.rules:2: empty effect in ', sound 2'"},
        {"A.b\n    1 :\n", "t.rules:2: row has no effects"},
        {"A.b\n    1 sound 1\n", "t.rules:2: missing ':' between conditions and effects in '1 sound 1'"},
        {"A.b\n    1 1 : sound 1\n", "t.rules:2: flag '1' tested twice"},
        {"A.b\n    1 !1 : sound 1\n", "t.rules:2: flag '!1' tested twice"},
        {"A.b\n    always : sound 1\n    1 : sound 2\n",
         "t.rules:3: row '1' can never run: an earlier row always holds"},
        {"A.b\n    1 : sound 1\nA.b\n    2 : sound 2\n", "t.rules:3: duplicate handler 'A.b'"},
        {"A.b\nA.c\n    1 : sound 1\n", "t.rules:1: handler 'A.b' has no rows"},
        {"A.b\n", "t.rules:1: handler 'A.b' has no rows"},
        {"A.b extra\n", "t.rules:1: unexpected 'extra' after handler header"},
        {"Ab\n", "t.rules:1: expected Owner.Operation, found 'Ab'"},
        {"A.9b\n", "t.rules:1: bad operation name '9b'"},
        {"A.b\n    1 : sound 1,\n\n    2 : sound 2\n", "t.rules:2: row ends with ',' but no effects follow"},
        {"A.b\n    1 : sound 1,\nA.c\n    1 : sound 1\n",
         "t.rules:2: row ends with ',' but no effects follow"},
        {"A.b\n    1 : sound 1,", "t.rules:2: row ends with ',' but no effects follow"},
        {"A.b\n    1 : sound 1,\n        jump 2\n", "t.rules:3: unknown effect 'jump'"},
        {"A.b\n    1 : after 1 mo9\n", "t.rules:2: A has no operation 'mo9'"},
        {"A.b\n    1 : call c\nB.c\n    1 : sound 1\n", "t.rules:2: A has no operation 'c'"},
        {"A.b\n    1 : call b\n", "t.rules:2: 'call b' closes a loop of calls"},
        {"A.b\n    1 : call c\nA.c\n    1 : sound 1\n    2 : call b\n",
         "t.rules:5: 'call b' closes a loop of calls"},
        {"lock L dials 3 values 10 solution 1 2 : sound 4\n",
         "t.rules:1: bad lock row: 2 solution values for 3 dials"},
        {"lock L dials 3 values 6 solution 1 2 6 : sound 4\n", "t.rules:1: solution value '6' outside 0..5"},
        {"lock L values 10\n", "t.rules:1: bad lock row: expected 'dials', found 'values'"},
        {"lock L dials 3\n", "t.rules:1: bad lock row: expected 'values' at the end"},
        {"lock L dials 0 values 2 solution : sound 4\n", "t.rules:1: dial count '0' outside 1..64"},
        {"lock L dials 1 values 1 solution 0 : sound 4\n", "t.rules:1: value count '1' outside 2..100"},
        {"lock L dials 1 values 2 solution 1 needs : sound 4\n",
         "t.rules:1: bad lock row: 'needs' takes one flag number"},
        {"lock L dials 1 values 2 solution 1 needs 300 : sound 4\n",
         "t.rules:1: flag number '300' outside 0..255"},
        {"lock L dials 1 values 2 solution 1\n",
         "t.rules:1: bad lock row: missing ':' before its success effects"},
        {"lock L dials 1 values 2 solution 1 :\n", "t.rules:1: bad lock row: no success effects"},
        {"lock L dials 1 values 2 solution 1 : after 1 nope\n", "t.rules:1: L has no operation 'nope'"},
        {"lock L dials 1 values 2 solution 1 : sound 4\nlock L dials 1 values 2 solution 0 : sound 4\n",
         "t.rules:2: duplicate lock 'L'"},
        {"lock L dials 1 values 2 solution 1 : sound 4\n    1 : sound 2\n",
         "t.rules:2: row '1' is not under a handler header"},
    };
    for (const Case& c : cases) {
        try {
            compile(c.text);
            // Reached only if compile did not throw. Without it, a snippet that was wrongly
            // accepted would pass unnoticed.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const RuleError& e) {
            // The whole text is compared, so rewording a message means changing its case here.
            EXPECT_EQ(std::string_view(e.what()), c.message) << c.text;
        }
    }
}

TEST(RuleFormat, AnUnreadableFileIsARuleError) {
    try {
        loadRuleFile("/nonexistent/room.rules");
        ADD_FAILURE() << "loaded a missing file";
    } catch (const RuleError& e) {
        // There is no line to point at, so the path is followed directly by the message.
        EXPECT_EQ(std::string_view(e.what()), "/nonexistent/room.rules: cannot read rule file");
    }
}

// Views are numbered through all items without gaps, so ITEM3_4 is 9 and ITEM10_5 is 33. ITEM4_3
// names no view and yields no index.
TEST(RuleFormat, ItemViewsAndStripPositions) {
    EXPECT_EQ(itemViewIndex("ITEM1_1"), 0);
    EXPECT_EQ(itemViewIndex("ITEM3_4"), 9);
    EXPECT_EQ(itemViewIndex("ITEM10_5"), 33);
    EXPECT_FALSE(itemViewIndex("ITEM4_3").has_value());
    // Each view lies 2500 further along the strip: 9 * 2500 = 22500 and 33 * 2500 = 82500.
    EXPECT_EQ(itemViewX(*itemViewIndex("ITEM3_4")), 22500);
    EXPECT_EQ(itemViewX(*itemViewIndex("ITEM10_5")), 82500);
    EXPECT_EQ(stageX(1), 0);
    // Stages count from 1 and run the other way: stage 54 is 53 steps of 2500 from the start,
    // which gives -132500.
    EXPECT_EQ(stageX(54), -132500);
    EXPECT_EQ(stageX(112), -277500);
    EXPECT_EQ(stageX(155), -385000);
    // The closed position is the one index -1 would have, just before the first view.
    EXPECT_EQ(itemsClosedX(), itemViewX(-1));
}

} // namespace
} // namespace room::test
