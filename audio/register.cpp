/*
 * Registers the sound components with their fields and the operations that can be called by name.
 * Start-up steps are overrides of the component base and are not listed.
 */
#include "audio/audio_manager.h"
#include "audio/bgm_manager.h"
#include "audio/end_system.h"
#include "audio/scene_sounds.h"
#include "core/game.h"

namespace game {

void registerAudio(engine::Registry& r) {
    r.add<AudioManager>("AudioManager")
        .field("AudioSource_SE", &AudioManager::AudioSource_SE)
        .field("clip", &AudioManager::clip)
        .field("se", &AudioManager::se)
        .op("PlaySE", &AudioManager::PlaySE);
    r.add<BgmManager>("BgmManager")
        .field("BgmWindow", &BgmManager::BgmWindow)
        .field("AudioSource_BGM", &BgmManager::AudioSource_BGM)
        .field("slider3", &BgmManager::slider3)
        .op("BgmPlay", &BgmManager::BgmPlay)
        .op("BgmStop", &BgmManager::BgmStop)
        .op("SetVolume", &BgmManager::SetVolume)
        .op("click_slider", &BgmManager::click_slider)
        .op("OpenBgmWindow", &BgmManager::OpenBgmWindow)
        .op("CloseBgmWindow", &BgmManager::CloseBgmWindow);
    // Neither field nor op: it takes the source from its own object and acts only in onStart.
    r.add<EndSystem>("EndSystem");
    r.add<SEmizu>("SEmizu")
        .field("Taki_BGM", &SEmizu::Taki_BGM)
        .op("BgmPlay", &SEmizu::BgmPlay)
        .op("BgmStop", &SEmizu::BgmStop);
    // The two types register different op names, Sego and Sego2, so text that names one does not
    // fit the other.
    r.add<Se_go>("Se_go").field("noSE", &Se_go::noSE).op("Sego", &Se_go::Sego);
    r.add<Se_go2>("Se_go2").field("noSE", &Se_go2::noSE).op("Sego2", &Se_go2::Sego2);
}

} // namespace game
