#include <gtest/gtest.h>

#include <optional>

#include "core/fade_manager.h"
#include "tests/core/game_runtime.h"

namespace game::test {
namespace {

// Half-second frames make every alpha of a 2-second fade exact.
class FadeManagerTest : public ::testing::Test {
  protected:
    GameRuntime game{ESCAPE_TEST_DIR "/core/scenes", 0.5f};
    engine::Runtime& rt = game.rt;

    void SetUp() override {
        game.load("stores");
        game.take();
    }

    // The overlay's opacity as this frame's GUI pass drew it; nothing while no overlay is up.
    std::optional<float> drawnAlpha() {
        const FadeManager* fader = FadeManager::Instance(rt);
        std::optional<float> alpha;
        for (const auto& d : rt.gui().draws())
            if (d.texture == fader->blackTexture.get()) {
                EXPECT_FALSE(alpha) << "the overlay is drawn once a pass";
                alpha = d.tint.a;
            }
        return alpha;
    }

    // Runs frames and writes down, per frame, the drawn alpha ("-" for none) and any load.
    std::vector<std::string> run(int frameCount) {
        std::vector<std::string> out;
        for (int i = 0; i < frameCount; ++i) {
            game.frames(1);
            auto a = drawnAlpha();
            std::string entry = a ? engine::formatNumber(*a) : "-";
            for (auto& line : game.take())
                if (line.rfind("load ", 0) == 0) entry += " " + line;
            out.push_back(entry);
        }
        return out;
    }
};

TEST_F(FadeManagerTest, TheOverlayIsABlackTintedTextureOverTheWholeScreen) {
    const FadeManager& fader = *FadeManager::Instance(rt);
    ASSERT_TRUE(fader.blackTexture);
    EXPECT_EQ(fader.blackTexture->width(), 32);
    EXPECT_EQ(fader.blackTexture->height(), 32);
    EXPECT_EQ(fader.blackTexture->rgb().size(), 32u * 32u * 3u);
    EXPECT_EQ(fader.blackTexture->pixel(0, 0), (engine::Color{1, 1, 1, 1}));
    EXPECT_FALSE(fader.isFading);

    game.frames(1);
    EXPECT_FALSE(drawnAlpha()) << "nothing is drawn while no transition runs";

    rt.device().screenSize = {720, 1280};
    game.probeNextFrame([&] { fadeTo(rt, "next", 2); });
    game.frames(2);
    ASSERT_EQ(rt.gui().draws().size(), 1u);
    const auto& d = rt.gui().draws()[0];
    EXPECT_EQ(d.tint, (engine::Color{0, 0, 0, 0.25f}));
    EXPECT_EQ(d.screen.x, 0);
    EXPECT_EQ(d.screen.y, 0);
    EXPECT_EQ(d.screen.w, 720);
    EXPECT_EQ(d.screen.h, 1280);
}

TEST_F(FadeManagerTest, LoadLevelIsFadingWhenItReturnsAndTracesTheRequest) {
    FadeManager& fader = *FadeManager::Instance(rt);
    fader.LoadLevel("next", 2);
    EXPECT_TRUE(fader.isFading);
    EXPECT_EQ(fader.fadeAlpha, 0);
    EXPECT_EQ(game.take(), Lines{"fade next 2"});
}

TEST_F(FadeManagerTest, IntervalTwoFadesOutLoadsAndFadesInFrameByFrame) {
    game.probeNextFrame([&] { fadeTo(rt, "next", 2); });
    // Each half ends at the first step past the interval; the step that asks for the load
    // draws full black, and the scene loads at the end of that frame.
    EXPECT_EQ(run(12),
              (Lines{"0", "0.25", "0.5", "0.75", "1", "1 load next", "0.75", "0.5", "0.25", "0", "-", "-"}));
    EXPECT_FALSE(FadeManager::Instance(rt)->isFading);
    EXPECT_EQ(rt.sceneName(), "next");
}

TEST_F(FadeManagerTest, AFaderInTheNewSceneLeavesTheRunningTransitionAlone) {
    FadeManager* first = FadeManager::Instance(rt);
    game.probeNextFrame([&] { fadeTo(rt, "next", 2); });
    auto frames = run(12);
    EXPECT_EQ(frames[5], "1 load next");
    EXPECT_EQ(frames[6], "0.75");
    EXPECT_EQ(frames[9], "0");
    EXPECT_EQ(FadeManager::Instance(rt), first);
    EXPECT_EQ(game.object("FaderCopy").get<FadeManager>(), nullptr);
    EXPECT_NE(game.object("FaderCopy").get<engine::Text>(), nullptr);
}

TEST_F(FadeManagerTest, IntervalZeroIsFullyBlackForExactlyTwoFrames) {
    game.probeNextFrame([&] { fadeTo(rt, "next", 0); });
    EXPECT_EQ(run(4), (Lines{"1", "1 load next", "-", "-"}));
}

TEST_F(FadeManagerTest, ALongFrameAdvancesTheFadeByItsWholeDuration) {
    game.probeNextFrame([&] { fadeTo(rt, "next", 2); });
    EXPECT_EQ(run(2), (Lines{"0", "0.25"}));
    rt.setFrameTime(1.0f);
    EXPECT_EQ(run(1), Lines{"0.5"}); // elapsed 1 when this frame started
    rt.setFrameTime(0.5f);
    EXPECT_EQ(run(3), (Lines{"1", "1 load next", "0.75"}));
}

TEST_F(FadeManagerTest, TwoRequestsRunTwoTransitionsAndLoadTwice) {
    game.probeNextFrame([&] { fadeTo(rt, "plain", 1); });
    game.frames(1);
    game.take();
    game.probeNextFrame([&] { fadeTo(rt, "plain_too", 1); });
    // Both write the alpha every frame, the later one last; the first to finish hides the
    // overlay while the second still runs.
    EXPECT_EQ(run(7), (Lines{"0.5", "0.5", "1 load plain", "1 load plain_too", "0.5", "-", "-"}));
    EXPECT_EQ(rt.sceneName(), "plain_too");
}

TEST_F(FadeManagerTest, WithoutAFaderTheRequestLogsAndNothingLoads) {
    game.load("plain");
    rt.destroy(game.object("Fader"));
    game.frames(1);
    game.take();
    EXPECT_THROW(fadeTo(rt, "next", 2), engine::HandlerAbort);
    game.frames(3);
    EXPECT_EQ(game.take(), Lines{"log FadeManageris nothing"});
    EXPECT_EQ(rt.sceneName(), "plain");
}

} // namespace
} // namespace game::test
