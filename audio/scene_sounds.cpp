/*
 * Plays and stops a scene's extra sound source directly, while numbered effects go through the
 * shared player and obey its se switch.
 */
#include "audio/scene_sounds.h"

#include "audio/audio_manager.h"
#include "engine/runtime.h"

namespace game {

void SEmizu::BgmPlay() {
    engine::require(Taki_BGM, runtime(), "").play();
}

void SEmizu::BgmStop() {
    engine::require(Taki_BGM, runtime(), "").stop();
}

void Se_go::Sego() {
    playSE(runtime(), noSE);
}

void Se_go2::Sego2() {
    playSE(runtime(), noSE);
}

} // namespace game
