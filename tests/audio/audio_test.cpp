/*
 * Drives audio handlers by name in small test scenes and compares two records of what happened.
 * game.take() returns the trace lines since it was last called, such as sounds, music and tweens,
 * while game.audio->calls lists what reached the audio output. Comparing whole lists also catches
 * extra calls and a wrong order. Most of the tests begin with loadTitle(), which empties both
 * records after the scene has started.
 */
#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "audio/bgm_manager.h"
#include "core/flag_store.h"
#include "tests/core/game_runtime.h"

namespace game::test {
namespace {

// Frames last 0.1 seconds, so a 0.8 second window move takes eight of them.
class AudioTest : public ::testing::Test {
  protected:
    GameRuntime game{ESCAPE_TEST_DIR "/audio/scenes", 0.1f};
    // Refers into game, so it must stay declared after it.
    engine::Runtime& rt = game.rt;

    // Loading the title already traces the load and starts its music, so both records are emptied
    // to let a test list only its own effects. The music goes on playing as voice 1.
    void loadTitle() {
        game.load("title");
        game.take();
        game.audio->calls.clear();
    }
    AudioManager& player() { return AudioManager::Get(rt); }
    engine::Slider& slider() { return game.component<engine::Slider>("slider3"); }
    engine::AudioSource& music() { return game.component<engine::AudioSource>("AudioSource_BGM"); }
};

TEST_F(AudioTest, PlaySEStartsTheNumberedClipOnceAndOverlapsTheNext) {
    loadTitle();
    // Three calls with no frame between them: a player that replaced the running clip would show a
    // stop among the calls below.
    player().PlaySE(11);
    player().PlaySE(12);
    player().PlaySE(36);
    EXPECT_EQ(game.take(), (Lines{"sound 11", "sound 12", "sound 36"}));
    // One-shots on the effect source, none stopping another.
    EXPECT_EQ(game.audio->calls, (Lines{"oneshot se11 1", "oneshot se12 1", "oneshot se36 1"}));
}

TEST_F(AudioTest, ANumberOutsideTheClipListPlaysNothing) {
    loadTitle();
    // Clip 36 plays in the test above, so 37 is the first number past the end, and -1 the last
    // before the start.
    for (int n : {-1, 37, 400})
        player().PlaySE(n);
    EXPECT_TRUE(game.take().empty());
    EXPECT_TRUE(game.audio->calls.empty());
}

TEST_F(AudioTest, WithEffectsOffNothingSoundsButEverythingElseStillHappens) {
    loadTitle();
    // Turns off effects only. With it on, the window would trace "sound 8", Sego "sound 17" and
    // Sego2 "sound 23"; the window move and the SEmizu music must remain.
    player().se = false;
    game.call("BgmManager.OpenBgmWindow");
    game.call("Se_go.Sego");
    game.call("Se_go2.Sego2");
    game.call("AudioManager.PlaySE 4");
    game.call("SEmizu.BgmPlay");
    EXPECT_EQ(game.take(), (Lines{"tween BgmWindow 0 0 0 0.8", "music play Taki_BGM"}));
    EXPECT_EQ(game.audio->calls, Lines{"loop bgm_water 1"});
}

TEST_F(AudioTest, BothWindowButtonsClickAndSlideOnEveryTap) {
    loadTitle();
    engine::Object& window = game.object("BgmWindow");
    game.call("BgmManager.OpenBgmWindow");
    EXPECT_EQ(window.localPosition(), (engine::Vec3{-4500, 0, 0})) << "the caller does not wait for the move";
    // Exactly the length of the move, so the window should now be at its target and not merely
    // near it.
    game.wait(0.8);
    EXPECT_EQ(window.localPosition(), (engine::Vec3{0, 0, 0}));
    game.call("BgmManager.OpenBgmWindow"); // already open: clicks and moves all the same
    // Called right after the second open, with no frame between. Both moves are requested for the
    // same window, and the later one must decide where it goes.
    game.call("BgmManager.CloseBgmWindow");
    game.wait(0.4);
    // Ease-out at half time covers 1 - 0.5 * 0.5 = 0.75 of the way, so x is about -3375. The
    // bounds are tight enough to notice one frame of error: three of eight frames would give about
    // -2742, five about -3867.
    const float halfway = window.localPosition().x;
    EXPECT_LT(halfway, -3000) << "quadratic ease-out: three quarters of the way at half time";
    EXPECT_GT(halfway, -3500);
    game.wait(0.4);
    EXPECT_EQ(window.localPosition(), (engine::Vec3{-4500, 0, 0}));
    EXPECT_EQ(game.take(), (Lines{"sound 8", "tween BgmWindow 0 0 0 0.8", "sound 8",
                                  "tween BgmWindow 0 0 0 0.8", "sound 8", "tween BgmWindow -4500 0 0 0.8"}));
    EXPECT_EQ(game.audio->calls, (Lines{"oneshot se08 1", "oneshot se08 1", "oneshot se08 1"}));
}

TEST_F(AudioTest, MusicStartsWithTheSliderAtItsVolumeUnlessFlag149IsSet) {
    game.load("title");
    EXPECT_EQ(game.take(), (Lines{"load title", "music play AudioSource_BGM"}));
    EXPECT_TRUE(music().isPlaying());
    EXPECT_FLOAT_EQ(slider().value(), 0.25);
    EXPECT_EQ(game.audio->calls, Lines{"loop bgm_title 0.25"});

    // Set between two loads, because the flag is looked at when a scene starts its music. The
    // records are emptied again so that only the second load is compared.
    FlagManager::Get(rt).set(149, true);
    game.take();
    game.audio->calls.clear();
    game.load("room");
    EXPECT_EQ(game.take(), (Lines{"load room", "music stop AudioSource_BGM"}));
    EXPECT_FALSE(music().isPlaying());
    EXPECT_FLOAT_EQ(slider().value(), 0.75);
    EXPECT_EQ(game.audio->calls, (Lines{"stop 1"})) << "the title's music ends with its scene";
}

TEST_F(AudioTest, AFreshSceneShowsTheSliderAtItsOwnMusicVolume) {
    loadTitle();
    EXPECT_FLOAT_EQ(slider().value(), 0.25);
    // Moves the volume away from the title's 0.25, so the check after the next load can tell the
    // room's own 0.75 from a value carried over.
    slider().setValue(0.9); // the player's choice, through the slider's value-changed binding
    EXPECT_FLOAT_EQ(music().getVolume(), 0.9f);
    game.load("room");
    EXPECT_FLOAT_EQ(slider().value(), 0.75);
    EXPECT_FLOAT_EQ(music().getVolume(), 0.75f);
}

TEST_F(AudioTest, ClickSliderAndSetVolumeSetTheMusicVolume) {
    loadTitle();
    const int voice = 1; // the music's voice, started by the scene
    // Changes the slider without its value-changed binding, which leaves click_slider to pass the
    // value on. The single "volume 1 0.4" below shows that only one of the two calls did so.
    slider().setValueQuietly(0.4);
    game.call("BgmManager.click_slider");
    EXPECT_FLOAT_EQ(music().getVolume(), 0.4f);
    game.call("BgmManager.SetVolume 0.6");
    EXPECT_FLOAT_EQ(music().getVolume(), 0.6f);
    EXPECT_FLOAT_EQ(slider().value(), 0.4) << "SetVolume leaves the slider alone";
    // Stopping and starting again must keep the last volume set: the new loop begins at 0.6,
    // neither the slider's 0.4 nor the scene's 0.25.
    game.call("BgmManager.BgmStop");
    game.call("BgmManager.BgmPlay");
    EXPECT_EQ(game.audio->calls, (Lines{"volume " + std::to_string(voice) + " 0.4", "volume 1 0.6", "stop 1",
                                        "loop bgm_title 0.6"}));
    EXPECT_EQ(game.take(), (Lines{"music stop AudioSource_BGM", "music play AudioSource_BGM"}));
}

TEST_F(AudioTest, EndSystemStartsItsOwnSourceUnlessFlag149IsSet) {
    loadTitle();
    game.load("ending");
    EXPECT_EQ(game.take(), (Lines{"load ending", "music play EndMusic"}));
    // The same scene is loaded a second time, so the flag is the difference that turns the traced
    // play into a stop.
    FlagManager::Get(rt).set(149, true);
    game.take();
    game.load("ending");
    EXPECT_EQ(game.take(), (Lines{"load ending", "music stop EndMusic"}));
}

TEST_F(AudioTest, SceneDrivenSoundsPlayWhatTheSceneSet) {
    loadTitle();
    EXPECT_FALSE(game.component<engine::AudioSource>("Taki_BGM").isPlaying())
        << "SEmizu starts nothing itself";
    // SEmizu acts on the source Taki_BGM and not on the scene's main music, as the traced names
    // show.
    game.call("SEmizu.BgmPlay");
    game.call("SEmizu.BgmStop");
    game.call("Se_go.Sego");
    game.call("Se_go2.Sego2");
    EXPECT_EQ(game.take(), (Lines{"music play Taki_BGM", "music stop Taki_BGM", "sound 17", "sound 23"}));
}

TEST_F(AudioTest, ALaterScenesPlayerLosesOnlyItsComponentAndTheFirstPlaysOn) {
    loadTitle();
    // Kept as a pointer to compare identity: after the load, the same player object must still
    // answer, not an equal new one.
    AudioManager* first = &player();
    game.load("room");
    // Lets a frame pass before looking at the duplicate, so its state is judged after the new
    // scene has run.
    game.frames(1);
    engine::Object& copy = game.object("AudioSourceCopy");
    EXPECT_EQ(copy.get<AudioManager>(), nullptr);
    EXPECT_NE(copy.get<engine::AudioSource>(), nullptr) << "the duplicate's source stays with its scene";
    EXPECT_EQ(&player(), first);
    game.audio->calls.clear();
    player().PlaySE(5);
    EXPECT_EQ(game.audio->calls, Lines{"oneshot se05 1"});
}

// The scene has no player. Each handler logs one line and stops there, so no tween is traced and
// the window stays at -4500. The second line shows that the first handler's early end does not
// keep the next call from running. The log text is matched as it is, without a space after the
// class name.
TEST_F(AudioTest, WithoutAPlayerTheHandlerLogsAndEndsBeforeItsOtherEffects) {
    game.load("silent");
    game.take();
    game.call("BgmManager.OpenBgmWindow");
    game.call("Se_go.Sego");
    EXPECT_EQ(game.take(), (Lines{"log AudioManageris nothing", "log AudioManageris nothing"}));
    EXPECT_EQ(game.object("BgmWindow").localPosition(), (engine::Vec3{-4500, 0, 0}));
}

} // namespace
} // namespace game::test
