// The drawn room in the real window: stages and a close-up show their pictures (no flat field,
// no placeholder), a timed sequence changes the picture as it runs, and the show-hotspots
// switch outlines the hotspots only while it is on, those of the view that shows, in frames that
// allocate nothing once warm.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/common/allocation_counter.h"
#include "tests/sdl/window_fixture.h"
#include "ui/hotspot_switch.h"

namespace sdltest {
namespace {

using backends::Picture;
using engine::Rect;

class RoomPicturesTest : public GameWindowTest {
  protected:
    // The room at the given commands' end, the greeting windows closed, in a half-size window.
    void openRoom() {
        open("", 540, 960);
        play("scene room1\nframes 2\ncall MovesWindow.CloseStory\ncall MovesWindow.CloseHowtoplay\nframes "
             "60\n");
    }
    Rect windowRect(const std::string& name) {
        engine::Object* o = rt->find(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? app->letterbox().toWindow(o->canvasRect()) : Rect{};
    }
    static std::vector<backends::Picture::Pixel> grid(const Picture& p, Rect w, int n) {
        std::vector<backends::Picture::Pixel> out;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                out.push_back(p.at(int(w.x + w.w * (i + 0.5f) / n), int(w.y + w.h * (j + 0.5f) / n)));
        return out;
    }
    // Drawn: many clearly different colours (a flat field shows one or two), and none of the
    // placeholder's magenta.
    static ::testing::AssertionResult drawn(const Picture& p, Rect w) {
        std::vector<int> seen;
        for (auto px : grid(p, w, 12)) {
            if (px.r > 240 && px.g < 30 && px.b > 240)
                return ::testing::AssertionFailure() << "a placeholder shows";
            int key = (px.r / 12) * 10000 + (px.g / 12) * 100 + px.b / 12;
            if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
        }
        if (seen.size() < 12) return ::testing::AssertionFailure() << "only " << seen.size() << " colours";
        return ::testing::AssertionSuccess();
    }
    static int differing(const Picture& a, const Picture& b, Rect w, int cells = 8) {
        auto pa = grid(a, w, cells), pb = grid(b, w, cells);
        int n = 0;
        for (std::size_t i = 0; i < pa.size(); ++i)
            n += std::abs(pa[i].r - pb[i].r) + std::abs(pa[i].g - pb[i].g) + std::abs(pa[i].b - pb[i].b) > 30;
        return n;
    }
};

TEST_F(RoomPicturesTest, StagesOfEveryPlaceShowTheirDrawings) {
    openRoom();
    for (int stage : {1, 20, 54, 85, 111, 112, 144}) {
        char n[8];
        std::snprintf(n, sizeof n, "%03d", stage);
        SCOPED_TRACE(n);
        ASSERT_FALSE(component<engine::Image>(std::string("Stage") + n).picture.empty()) << "not drawn";
        play(std::string("call Moves.STAGE") + n + "\nframes 2\n");
        Picture shot = capture(std::string("room-stage") + n);
        EXPECT_TRUE(drawn(shot, windowRect(std::string("Stage") + n)));
    }
}

TEST_F(RoomPicturesTest, ACloseUpShowsTheItemDrawnOverTheRoom) {
    openRoom();
    play("call MoveAboutItems.ITEM3_2\nframes 2\n");
    Picture shot = capture("room-closeup-ITEM3_2");
    EXPECT_TRUE(drawn(shot, windowRect("ViewITEM3_2Picture")));
    play("call ItemWaku.ITEM_CLOSE\nframes 2\n");
    Picture closed = capture("room-closeup-closed");
    EXPECT_GT(differing(shot, closed, windowRect("Stage001")), 32) << "the close-up did not go";
}

// Pulling the curtain cord: the left curtain is there half a second in and gone at 1.2 s, and
// the picture where it hung changes with it.
TEST_F(RoomPicturesTest, ASequenceStepChangesThePicture) {
    openRoom();
    play("call Moves.STAGE026\nframes 2\ntap S026Cord\nframes 30\n");
    ASSERT_TRUE(rt->find("Race1")->activeInHierarchy());
    const Rect curtain = windowRect("Race1Picture");
    Picture before = capture("room-curtains-drawn");
    play("frames 42\n");
    ASSERT_FALSE(rt->find("Race1")->activeInHierarchy());
    Picture after = capture("room-curtain-gone");
    EXPECT_GT(differing(before, after, curtain), 16);
}

// Cranking the winch (the long form: its boards drop one a second from 1 s, stage 110 at 9 s):
// the wheel, which the first board's picture holds in its top left, turns at every step.
TEST_F(RoomPicturesTest, TheWinchTurnsAtEveryStepOfItsWinding) {
    openRoom();
    play("flag 133 on\nflag 138 on\ncall Moves.STAGE108\nframes 2\ntap S108Crank\nframes 30\n");
    const Rect board = windowRect("BraskAnime4_tika1Picture");
    const Rect wheel{board.x, board.y, board.w * 0.55f, board.h * 0.45f};
    Picture last = capture("room-winch-0");
    for (int step = 1; step <= 7; ++step) {
        SCOPED_TRACE(step);
        play("frames 60\n");
        ASSERT_FALSE(rt->find("BraskAnime4_tika" + std::to_string(step))->activeInHierarchy());
        Picture now = capture("room-winch-" + std::to_string(step));
        EXPECT_GT(differing(last, now, wheel, 16), 8);
        last = now;
    }
    play("frames 120\n");
    EXPECT_TRUE(drawn(capture("room-winch-wound"), windowRect("Stage110")));
}

TEST_F(RoomPicturesTest, TheShowHotspotsSwitchOutlinesHotspotsOnlyWhileOn) {
    openRoom();
    play("call Moves.STAGE020\nframes 2\n");
    ASSERT_EQ(rt->prefs().get(game::kShowHotspotsKey), 0) << "on by default";
    const Rect drawer = windowRect("S020Drawer");
    // Points along the bottom edge (the label's tag lies along the top), where the outline runs
    // a few pixels inside.
    auto outlined = [&](const Picture& p) {
        int n = 0;
        for (int i = 1; i < 8; ++i) {
            bool yellow = false;
            for (int d = 0; d < 6; ++d) {
                auto px = p.at(int(drawer.x + drawer.w * i / 8), int(drawer.y + drawer.h) - d);
                yellow = yellow || (px.r > 220 && px.g > 180 && px.g < 240 && px.b < 110);
            }
            n += yellow;
        }
        return n;
    };
    Picture off = capture("room-hotspots-off");
    EXPECT_LE(outlined(off), 1);
    play("call HotspotSwitch.Toggle\nframes 2\n");
    EXPECT_EQ(rt->prefs().get(game::kShowHotspotsKey), 1);
    Picture on = capture("room-hotspots-on");
    EXPECT_GE(outlined(on), 5);
    for (int i = 0; i < 3; ++i)
        app->draw();
    EXPECT_EQ(testsupport::allocationsDuring([&] {
                  for (int i = 0; i < 30; ++i)
                      app->draw();
              }),
              0);
    // The outlines go with their view, and come back with it.
    play("call Moves.STAGE021\nframes 2\n");
    EXPECT_LE(outlined(capture("room-hotspots-on-another-view")), 1);
    play("call Moves.STAGE020\nframes 2\n");
    EXPECT_GE(outlined(capture("room-hotspots-on-back")), 5);
    play("call HotspotSwitch.Toggle\nframes 2\n");
    EXPECT_EQ(rt->prefs().get(game::kShowHotspotsKey), 0);
    EXPECT_LE(outlined(capture("room-hotspots-off-again")), 1);
}

} // namespace
} // namespace sdltest
