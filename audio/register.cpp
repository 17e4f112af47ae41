#include "audio/audio_manager.h"
#include "core/game.h"

namespace game {

void registerAudio(engine::Registry& r) {
    r.add<AudioManager>("AudioManager")
        .field("AudioSource_SE", &AudioManager::AudioSource_SE)
        .field("clip", &AudioManager::clip)
        .field("se", &AudioManager::se)
        .op("PlaySE", &AudioManager::PlaySE);
}

} // namespace game
