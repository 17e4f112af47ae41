// Handlers through the runtime: what the trace shows of a tap, in order: flag changes, sounds,
// strip moves and frames, with the objects of the test room.

#include <gtest/gtest.h>

#include "ads/banners.h"
#include "core/flag_store.h"
#include "room/moves.h"
#include "tests/room/room_scene.h"

namespace room::test {
namespace {

using Lines = std::vector<std::string>;

struct TapCase {
    std::vector<int> flags;
    Lines setup; // calls before the tap, their lines not checked
    std::string tap;
    Lines expected;
};

class RoomHandlers : public RoomScene {};

TEST_F(RoomHandlers, ATapTracesItsEffectsInOrder) {
    const TapCase cases[] = {
        // Navigation: the stage, then its sound; LRbox1brask sounds first.
        {{88}, {}, "Moves.Idou04brask", {"move PanelRooms -17500 0 0", "sound 9"}},
        {{}, {}, "Moves.Idou04brask", {"move PanelRooms -12500 0 0"}},
        {{139}, {}, "Moves.LRbox1brask", {"sound 7", "sound 4", "move PanelRooms -257500 0 0"}},
        {{}, {}, "Moves.LRbox1brask", {"sound 7", "move PanelRooms -242500 0 0"}},
        {{80}, {}, "Moves.Idou01brask", {"move PanelItems 22500 0 0", "sound 9"}},
        {{}, {}, "Moves.Idou36brask", {"flag 125 on", "move PanelRooms -277500 0 0", "sound 23"}},
        {{124}, {}, "Moves.Idou38brask", {"flag 124 off", "move PanelRooms -130000 0 0"}},
        {{134}, {}, "Moves.Idou32brask", {}},
        // Pickups and uses: Moves hides the same frame objects that the bar shows.
        {{},
         {},
         "Moves.Item2get1brask",
         {"flag 81 on", "flag 2 on", "sound 1", "move PanelItems 7500 0 0", "move PanelRooms -40000 0 0"}},
        {{}, {}, "Moves.Item1use1brask", {"sound 24"}},
        {{1, 78},
         {"ItemWaku.ITEM01waku"},
         "Moves.Item1use1brask",
         {"flag 21 on", "flag 123 on", "flag 11 off", "sound 4", "hide Waku1"}},
        {{3, 82},
         {"ItemWaku.ITEM03waku"},
         "Moves.Item3use1brask",
         {"flag 104 on", "flag 23 on", "flag 13 off", "hide Waku3", "move PanelItems 10000 0 0", "sound 1"}},
        {{}, {}, "Moves.Item6use1brask", {}},
        // Item 5 given back writes flag 25 and no other flag, whatever flag 83 holds.
        {{25},
         {},
         "Moves.Item5get2zelt",
         {"flag 25 off", "sound 1", "move PanelItems 32500 0 0", "move PanelRooms -245000 0 0"}},
        {{25, 83},
         {},
         "Moves.Item5get2zelt",
         {"flag 25 off", "sound 1", "move PanelItems 32500 0 0", "move PanelRooms -245000 0 0"}},
        {{},
         {},
         "Moves.Item5get2zelt",
         {"sound 1", "move PanelItems 32500 0 0", "move PanelRooms -245000 0 0"}},
        {{}, {}, "Moves.GameEnding1", {}},
        // The bar: slot 1 is silent, the others sound before the selection changes.
        {{1}, {}, "ItemWaku.ITEM01waku", {"flag 11 on", "show Waku1"}},
        {{2, 5},
         {"ItemWaku.ITEM02waku"},
         "ItemWaku.ITEM05waku",
         {"sound 8", "flag 12 off", "flag 15 on", "hide Waku2", "show Waku5"}},
        {{5}, {"ItemWaku.ITEM05waku"}, "ItemWaku.ITEM05waku", {"sound 8", "flag 15 off", "hide Waku5"}},
        {{5, 25}, {}, "ItemWaku.ITEM05waku", {}},
        {{4},
         {"ItemWaku.ITEM04waku", "Moves.ITEM4_1"},
         "ItemWaku.ITEM_CLOSE",
         {"sound 8", "move PanelItems -2500 0 0", "flag 14 off", "hide Waku4"}},
        {{}, {}, "ItemWaku.ITEM_CLOSE", {"sound 8", "move PanelItems -2500 0 0"}},
        // Close-ups.
        {{18, 90, 107}, {}, "MoveAboutItems.OpenItem8", {"move PanelItems 55000 0 0"}},
        {{18, 90, 91}, {}, "MoveAboutItems.OpenItem8", {}},
        // The named setters of every owner.
        {{}, {}, "Moves.STAGE001", {"move PanelRooms 0 0 0"}},
        {{}, {}, "Moves.STAGE155", {"move PanelRooms -385000 0 0"}},
        {{}, {}, "Moves.ITEM1_1", {"move PanelItems 0 0 0"}},
        {{}, {}, "Moves.ITEM10_5", {"move PanelItems 82500 0 0"}},
        {{}, {}, "MoveAboutItems.ITEM3_4", {"move PanelItems 22500 0 0"}},
        {{}, {}, "MoveAboutItems.ITEM10_5", {"move PanelItems 82500 0 0"}},
        {{}, {}, "BraskAmime1.STAGE028", {"move PanelRooms -67500 0 0"}},
        {{}, {}, "BraskAnime7.STAGE153", {"move PanelRooms -380000 0 0"}},
        {{}, {}, "Braskbox5Answer.STAGE142", {"move PanelRooms -352500 0 0"}},
        // Saving plays nothing and changes nothing on screen; the trace says it was written.
        {{88}, {}, "Moves.Save", {"save"}},
        {{115}, {}, "Moves.GameEnding1", {"sound 25", "fade ending1 2"}},
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.tap);
        newGame();
        setFlags(c.flags);
        for (const auto& s : c.setup)
            call(s);
        take();
        call(c.tap);
        EXPECT_EQ(take(), c.expected);
    }
}

TEST_F(RoomHandlers, SaveWritesEveryFlagToThePreferences) {
    setFlags({88, 125});
    call("Moves.Save");
    EXPECT_EQ(rt.prefs().get("flag088"), 1);
    EXPECT_EQ(rt.prefs().get("flag125"), 1);
    EXPECT_EQ(rt.prefs().get("flag124"), 0);
}

TEST_F(RoomHandlers, GameEnding2HidesTheBannersAndDestroysTheControllerAsItFades) {
    auto& banners = game::bannerHandles(rt);
    banners.bottom =
        rt.ads().createBanner("bottom-unit", engine::AdSize::SmartBanner, engine::AdPosition::Bottom);
    banners.top = rt.ads().createBanner("top-unit", engine::AdSize::SmartBanner, engine::AdPosition::Top);
    take();
    call("Moves.GameEnding2");
    EXPECT_EQ(take(), (Lines{"ad banner top hide", "ad banner bottom hide", "sound 36", "fade ending2 2"}));
    EXPECT_EQ(rt.findActive<Moves>(), nullptr);

    // Taps during the fade reach no controller.
    setFlags({88});
    take();
    call("Moves.Idou04brask");
    call("Moves.GameEnding2");
    call("Moves.STAGE001");
    EXPECT_EQ(take(), Lines{});
    EXPECT_EQ(x("PanelRooms"), 0);
}

TEST_F(RoomHandlers, ADestroyedReferenceEndsTheHandlerWhereItIsNeeded) {
    // The pickup writes its flags and sound, then finds no item strip and stops.
    rt.destroy(object("PanelItems"));
    frames();
    take();
    call("Moves.Item7get1brask");
    EXPECT_EQ(take(), (Lines{"flag 7 on", "flag 88 on", "sound 1"}));
    EXPECT_EQ(x("PanelRooms"), 0);

    // A per-frame rule meets its destroyed object every frame and goes no further.
    rt.destroy(object("Kesi3"));
    setFlags({109});
    frames(2);
    call("Moves.STAGE002");
    EXPECT_EQ(x("PanelRooms"), -2500) << "the room goes on";
}

} // namespace
} // namespace room::test
