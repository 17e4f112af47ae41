// Audio through SDL2_mixer, on SDL's dummy output device (it plays in real time, silently).

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "backends/sdl/sdl_app.h"
#include "backends/sdl/sdl_audio.h"
#include "engine/audio.h"
#include "engine/registry.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "tests/common/content.h"
#include "tests/sdl/window_fixture.h"

namespace {

using backends::SdlAudio;

// Each test gets a fresh registry and runtime over the game's content, and opens its own output
// with SdlAudio::open.
class AudioTest : public ::testing::Test {
  protected:
    AudioTest() {
        // SDL reads this variable when its audio starts, so it has to be set before a test calls
        // open; the 1 overwrites a value already in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::registerEngineTypes(registry);
        rt = std::make_unique<engine::Runtime>(registry,
                                               engine::RuntimeConfig{testsupport::gameContent().dirs()});
    }
    // Declared before rt, so it is destroyed after the runtime built on it.
    engine::Registry registry;
    std::unique_ptr<engine::Runtime> rt;
};

TEST_F(AudioTest, OneShotsOverlapAndFindClipsByNameOrPath) {
    auto audio = SdlAudio::open(*rt);
    ASSERT_TRUE(audio);
    audio->playOneShot("se04", 1);              // audio/se04.ogg
    audio->playOneShot("se04", 1);              // the same clip again, over the first
    audio->playOneShot("audio/se05.ogg", 0.5f); // a name that is already a path
    // Counted at once, while all three clips still sound: a repeated name takes a second channel
    // instead of restarting the first.
    EXPECT_EQ(audio->playingChannels(), 3);
    audio->playOneShot("no-such-clip", 1);
    EXPECT_EQ(audio->playingChannels(), 3);
}

TEST_F(AudioTest, LoopingVoicesHaveIdsForStopAndVolume) {
    auto audio = SdlAudio::open(*rt);
    ASSERT_TRUE(audio);
    int music = audio->startLoop("bgm_title", 0.5f, true);
    int water = audio->startLoop("bgm_water", 1, true);
    // Ids are above 0 because startLoop returns 0 for a clip it cannot find, as the end of this
    // test checks.
    ASSERT_GT(music, 0);
    ASSERT_GT(water, 0);
    EXPECT_NE(music, water);
    // SDL2_mixer stores volume in whole steps out of 128, so a value read back may be off by up to
    // about 0.008.
    EXPECT_NEAR(audio->voiceVolume(music), 0.5, 0.01);

    audio->setVolume(music, 0.25f);
    EXPECT_NEAR(audio->voiceVolume(music), 0.25, 0.01);
    EXPECT_NEAR(audio->voiceVolume(water), 1, 0.01);

    audio->stop(music);
    EXPECT_FALSE(audio->voicePlaying(music));
    EXPECT_TRUE(audio->voicePlaying(water));
    audio->stop(music); // twice, or an id never given: nothing
    audio->stop(12345);
    EXPECT_TRUE(audio->voicePlaying(water));

    EXPECT_EQ(audio->startLoop("no-such-clip", 1, true), 0);
}

TEST_F(AudioTest, ManyOneShotsNeverCutAVoice) {
    auto audio = SdlAudio::open(*rt);
    ASSERT_TRUE(audio);
    int music = audio->startLoop("bgm_room", 1, true);
    // Ten more than the one-shot channels hold. The loop has to finish within a clip's length, or
    // channels would free themselves and the count below would fall short.
    for (int i = 0; i < SdlAudio::kOneShotChannels + 10; ++i)
        audio->playOneShot("se02", 1); // 0.8 s each
    EXPECT_TRUE(audio->voicePlaying(music));
    EXPECT_EQ(audio->playingChannels(), SdlAudio::kOneShotChannels + 1); // the oldest one-shots gave way
}

TEST_F(AudioTest, SourcesPlayThroughTheRuntimesOutput) {
    auto opened = SdlAudio::open(*rt);
    ASSERT_TRUE(opened);
    // The reference is taken before the move: only the pointer changes hands, so it stays valid
    // while the runtime owns the output.
    SdlAudio& audio = *opened;
    rt->setAudio(std::move(opened));
    engine::Object& o = rt->createObject("Music");
    auto& source = rt->addComponent<engine::AudioSource>(o);
    source.clip = "bgm_ending";
    source.volume = 0.8f;
    source.play();
    EXPECT_EQ(audio.playingChannels(), 1);
    source.setVolume(0.4f);
    source.playOneShot("se01");
    EXPECT_EQ(audio.playingChannels(), 2);
    source.stop();
    EXPECT_EQ(audio.playingChannels(), 1); // the one-shot plays on
}

TEST_F(AudioTest, WithoutAnAudioDeviceTheGameRunsSilent) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(SdlAudio::open(*rt), nullptr);
    if (sdltest::windowsWanted()) { // and the window opens all the same
        backends::SdlOptions o;
        o.windowWidth = 270;
        o.windowHeight = 480;
        backends::SdlApp app(*rt, o);
        // The runtime still has an output to call, just not an SdlAudio, so the one-shot below
        // needs no null check.
        EXPECT_EQ(dynamic_cast<SdlAudio*>(&rt->audio()), nullptr);
        rt->audio().playOneShot("se04", 1);
        EXPECT_TRUE(app.step());
    }
    // The variable belongs to the whole process, so it is put back for whatever test runs next.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

} // namespace
