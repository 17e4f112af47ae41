// The five dial locks of the room: dial steps, the answer check and its extra flags.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rules/room_world.h"

namespace room::test {
namespace {

// Turns dials and asks for the answer on a World, which keeps each lock's dial values between
// calls, then checks trace, dials and flags. A lock opens when its dials equal the solution and
// its extra flag, if it has one, is set. lockOf reads the solution from the rules, so no
// combination is repeated here; it dereferences without checking and needs an owner that has a
// lock.
const DialLock& lockOf(std::string_view owner) {
    return roomRules().lock(*roomRules().findOwner(owner)->lock);
}

TEST(Room1Locks, DialsAdvanceByOneAndWrap) {
    struct Case {
        std::string_view lock;
        // Counts from 1, while the dial values are indexed from 0.
        int button;
        std::vector<int> seen; // values after each tap
    } cases[] = {
        {"Braskbox1Answer", 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1}},
        {"Braskbox2Answer", 3, {1, 2, 3, 4, 5, 0}},
        {"Braskbox3Answer", 4, {1, 2, 3, 4, 5, 0}},
        {"Braskbox4Answer", 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}},
        {"Braskbox5Answer", 12, {1, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        World world;
        std::vector<int> seen;
        for (std::size_t i = 0; i < c.seen.size(); ++i) {
            // No dial can hold -1, so a press that reports no value would show up in seen.
            int value = -1;
            EXPECT_EQ(world.press(c.lock, c.button, &value), "sound 3") << c.lock;
            seen.push_back(value);
        }
        EXPECT_EQ(seen, c.seen) << c.lock;
        // Only the tapped dial moved.
        const auto& dials = world.dials(c.lock);
        for (std::size_t d = 0; d < dials.size(); ++d) {
            // Button 12 moves index 11.
            if (static_cast<int>(d) == c.button - 1) continue;
            EXPECT_EQ(dials[d], 0) << c.lock << " dial " << d;
        }
    }
}

TEST(Room1Locks, RightCombinationOpensEveryTimeWrongOnePlaysSoundFive) {
    struct Case {
        std::string_view lock;
        std::optional<int> extra;
        // Braskbox1Answer plays sound 5 even on success, so the opened result is checked along
        // with the trace.
        std::string_view opened;
    } cases[] = {
        {"Braskbox1Answer", 111, "sound 5, sound 4, stage 007"},
        {"Braskbox2Answer", std::nullopt, "sound 4, stage 032"},
        {"Braskbox3Answer", std::nullopt, "sound 4, stage 068"},
        {"Braskbox4Answer", std::nullopt, "sound 4, stage 133"},
        {"Braskbox5Answer", 140, "stage 142, sound 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lock));
        const DialLock& lock = lockOf(c.lock);
        World world;
        // Starts true so that a failed check must actively write false.
        bool opened = true;

        // The dials start at zero, and no lock opens there, even with its flag set.
        if (c.extra) world.flags.set(*c.extra);
        EXPECT_EQ(world.answer(c.lock, &opened), "sound 5");
        EXPECT_FALSE(opened);
        if (c.extra) world.flags.reset(*c.extra);

        world.dialIn(c.lock, lock.solution);
        auto before = world.flags;
        // The right combination without the extra flag must still fail.
        if (c.extra) {
            EXPECT_EQ(world.answer(c.lock, &opened), "sound 5");
            EXPECT_FALSE(opened);
            world.flags.set(*c.extra);
            // Taken again because the test itself has just set a flag.
            before = world.flags;
        }
        EXPECT_EQ(world.answer(c.lock, &opened), c.opened);
        EXPECT_TRUE(opened);
        EXPECT_EQ(world.answer(c.lock), c.opened); // a second tap opens again
        EXPECT_EQ(world.flags, before);            // the check writes no flag
        EXPECT_EQ(world.dials(c.lock), lock.solution);

        // One dial off fails, whichever dial it is, and leaves the dials as they are.
        for (int dial = 0; dial < lock.dials; ++dial) {
            // One step always leaves the solution, even with two values, where it flips the dial.
            world.press(c.lock, dial + 1);
            std::vector<int> wrong = world.dials(c.lock);
            EXPECT_EQ(world.answer(c.lock, &opened), "sound 5") << "dial " << dial;
            EXPECT_FALSE(opened);
            EXPECT_EQ(world.dials(c.lock), wrong);
            // Restores the solution so the next round is wrong in one dial only.
            world.dialIn(c.lock, lock.solution);
        }
    }
}

TEST(Room1Locks, ADialTapThatThrowsLeavesTheDialAlone) {
    struct FailingSound : RecordingHost {
        using RecordingHost::RecordingHost;
        // Fails in the middle of a dial press; the new value must not have been stored by then.
        void sound(int) override { throw std::runtime_error("no sound player"); }
    };
    const RuleProgram& p = roomRules();
    const RuleOwner& owner = *p.findOwner("Braskbox2Answer");
    World world;
    FailingSound host(world, owner);
    std::vector<int> dials(3, 0);
    EXPECT_THROW(p.pressDial(*owner.lock, dials, 2, host), std::runtime_error);
    EXPECT_EQ(dials, (std::vector<int>{0, 0, 0}));
}

} // namespace
} // namespace room::test
