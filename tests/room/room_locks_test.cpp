// The dial locks in the room: a dial tap turns the dial and its button's picture, the answer
// button opens the lock only with the right dials (and its extra flag), and the dials live as
// long as the scene.

#include <gtest/gtest.h>

#include "engine/ui.h"
#include "tests/room/room_scene.h"

namespace room::test {
namespace {

using Lines = std::vector<std::string>;

// One lock and the trace that a single accepted answer leaves, in order. Dial counts, value ranges
// and solutions are not repeated here; the tests read them from the room program through lock().
struct LockCase {
    std::string type;
    int extraFlag; // 0: none
    Lines opened;
};

// A refused answer traces "sound 5" alone, and the first lock also plays it when it opens, so the
// tests compare whole traces instead of looking for that sound. The last lock moves the strip
// before its sound.
const LockCase kLocks[] = {
    {"Braskbox1Answer", 111, {"sound 5", "sound 4", "move PanelRooms -15000 0 0"}},
    {"Braskbox2Answer", 0, {"sound 4", "move PanelRooms -77500 0 0"}},
    {"Braskbox3Answer", 0, {"sound 4", "move PanelRooms -167500 0 0"}},
    {"Braskbox4Answer", 0, {"sound 4", "move PanelRooms -330000 0 0"}},
    {"Braskbox5Answer", 140, {"move PanelRooms -352500 0 0", "sound 4"}},
};

class RoomLocks : public RoomScene {
  protected:
    // Both lookups are dereferenced unchecked, so the type must name an owner that has a lock.
    const DialLock& lock(const std::string& type) {
        return roomProgram().lock(*roomProgram().findOwner(type)->lock);
    }
    // Dials count from 0 here but handlers from 1: dial 0 calls PushBotton1.
    void press(const std::string& type, int dial) { call(type + ".PushBotton" + std::to_string(dial + 1)); }
    // Reads what the button shows, not the dial's stored value.
    std::string picture(const std::string& type, int dial) {
        return object(dialButton(type, dial)).get<engine::Image>()->picture;
    }
    std::vector<std::string> pictures(const std::string& type) {
        std::vector<std::string> out;
        for (int d = 0; d < lock(type).dials; ++d)
            out.push_back(picture(type, d));
        return out;
    }
    std::vector<std::string> picturesOf(const std::vector<int>& values) {
        std::vector<std::string> out;
        for (int v : values)
            out.push_back(dialPicture(v));
        return out;
    }
};

TEST_F(RoomLocks, ADialWrapsAndShowsThePictureOfItsValue) {
    for (const LockCase& c : kLocks) {
        SCOPED_TRACE(c.type);
        const int values = lock(c.type).values;
        take();
        // This press plus the values - 1 in the loop below make one full turn: with 10 values, 1 +
        // 9 presses lead back to 0.
        press(c.type, 0);
        EXPECT_EQ(take(), Lines{"sound 3"});
        EXPECT_EQ(picture(c.type, 0), dialPicture(1));
        for (int i = 1; i < values; ++i)
            press(c.type, 0);
        EXPECT_EQ(picture(c.type, 0), dialPicture(0));
        EXPECT_EQ(picture(c.type, 1), dialPicture(0)) << "only the tapped dial turns";
    }
}

TEST_F(RoomLocks, TheRightDialsOpenTheLockEveryTimeOnlyWithItsExtraFlag) {
    for (const LockCase& c : kLocks) {
        SCOPED_TRACE(c.type);
        const std::vector<int>& solution = lock(c.type).solution;
        // Each dial starts at 0, so pressing it as often as its solution value sets it; a solution
        // of 3 takes three presses.
        for (std::size_t d = 0; d < solution.size(); ++d)
            for (int i = 0; i < solution[d]; ++i)
                press(c.type, static_cast<int>(d));
        EXPECT_EQ(pictures(c.type), picturesOf(solution));

        // With the dials already right, only the clear flag can cause this refusal.
        if (c.extraFlag) {
            take();
            call(c.type + ".AnswerButton");
            EXPECT_EQ(take(), Lines{"sound 5"}) << "flag " << c.extraFlag << " still clear";
            setFlags({c.extraFlag});
        }
        take();
        call(c.type + ".AnswerButton");
        call(c.type + ".AnswerButton");
        // Two answers in a row must each leave the full trace, so an opened lock opens again.
        Lines twice = c.opened;
        twice.insert(twice.end(), c.opened.begin(), c.opened.end());
        EXPECT_EQ(take(), twice);
        EXPECT_EQ(pictures(c.type), picturesOf(solution)) << "opening resets no dial";
    }
}

TEST_F(RoomLocks, AWrongCombinationLeavesDialsAndPicturesAsTheyAre) {
    for (const LockCase& c : kLocks) {
        SCOPED_TRACE(c.type);
        // Setting the flag first leaves the dials as the only reason to refuse.
        if (c.extraFlag) setFlags({c.extraFlag});
        std::vector<int> dials = lock(c.type).solution;
        const int last = static_cast<int>(dials.size()) - 1;
        // Puts just the last dial one step off; the modulo keeps it in range, so with 10 values a
        // 9 becomes 0.
        dials[last] = (dials[last] + 1) % lock(c.type).values;
        for (std::size_t d = 0; d < dials.size(); ++d)
            for (int i = 0; i < dials[d]; ++i)
                press(c.type, static_cast<int>(d));
        take();
        call(c.type + ".AnswerButton");
        EXPECT_EQ(take(), Lines{"sound 5"});
        EXPECT_EQ(pictures(c.type), picturesOf(dials));
        EXPECT_EQ(x("PanelRooms"), 0);
    }
}

TEST_F(RoomLocks, EveryDialStartsAtZeroWhenTheRoomIsLoadedAgain) {
    for (const LockCase& c : kLocks)
        press(c.type, 0);
    // Every first dial stands at 1 by now. Had one outlived the reload, the next press would move
    // it on from 1 instead of from 0.
    reload();
    for (const LockCase& c : kLocks) {
        SCOPED_TRACE(c.type);
        press(c.type, 0);
        EXPECT_EQ(picture(c.type, 0), dialPicture(1));
    }
}

} // namespace
} // namespace room::test
