/*
 * Starts, stops and sets the volume of the scene's music and slides the volume window in and out.
 * At start the slider is set from the source; from then on the source is set from the slider or
 * from the value its event passes. A reference the scene left empty ends the running handler
 * through require.
 */
#include "audio/bgm_manager.h"

#include "audio/audio_manager.h"
#include "core/flag_store.h"
#include "engine/runtime.h"

namespace game {

namespace {

constexpr int kMusicStoppedFlag = 149;
constexpr int kWindowSound = 8;
constexpr float kSlideSeconds = 0.8f;
constexpr engine::Vec3 kWindowOpen{0, 0, 0};
constexpr engine::Vec3 kWindowClosed{-4500, 0, 0};

} // namespace

void BgmManager::onStart() {
    auto& rt = runtime();
    engine::require(slider3, rt, "").setValue(engine::require(AudioSource_BGM, rt, "").getVolume());
    // Read once, at start: a later change of the flag has no effect here until BgmPlay or BgmStop
    // is called.
    if (flag(rt, kMusicStoppedFlag))
        Get(rt).BgmStop();
    else
        Get(rt).BgmPlay();
}

void BgmManager::BgmPlay() {
    engine::require(AudioSource_BGM, runtime(), "").play();
}

void BgmManager::BgmStop() {
    engine::require(AudioSource_BGM, runtime(), "").stop();
}

void BgmManager::SetVolume(float vol) {
    engine::require(AudioSource_BGM, runtime(), "").setVolume(vol);
}

void BgmManager::click_slider() {
    auto& rt = runtime();
    engine::require(AudioSource_BGM, rt, "")
        .setVolume(static_cast<float>(engine::require(slider3, rt, "").value()));
}

void BgmManager::OpenBgmWindow() {
    auto& rt = runtime();
    playSE(rt, kWindowSound);
    rt.tween(engine::require(BgmWindow, rt, ""), kWindowOpen, kSlideSeconds);
}

void BgmManager::CloseBgmWindow() {
    auto& rt = runtime();
    playSE(rt, kWindowSound);
    rt.tween(engine::require(BgmWindow, rt, ""), kWindowClosed, kSlideSeconds);
}

} // namespace game
