#pragma once
// The sound-effect player: numbered clips on one source. It survives every load once
// created; a duplicate removes only its own component.

#include <string>
#include <vector>

#include "core/scene_singleton.h"
#include "engine/audio.h"

namespace game {

class AudioManager : public SceneSingleton<AudioManager> {
  public:
    engine::AudioSource* AudioSource_SE = nullptr;
    std::vector<std::string> clip; // index = sound-effect number
    bool se = true;

    void onCreate() override;
    // Starts clip n once; overlapping, never stopping an earlier one. Traces "sound N".
    void PlaySE(int soundNumber);
};

// Plays sound effect n; ends the calling handler when there is no player.
inline void playSE(engine::Runtime& rt, int n) {
    AudioManager::Get(rt).PlaySE(n);
}

} // namespace game
