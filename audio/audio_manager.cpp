#include "audio/audio_manager.h"

namespace game {

void AudioManager::onCreate() {
    if (Instance(runtime()) != this) {
        destroySelf(); // the duplicate's object, and any source on it, stay with their scene
        return;
    }
    runtime().keepAcrossLoads(object());
}

void AudioManager::PlaySE(int soundNumber) {
    if (!se) return;
    if (soundNumber < 0 || soundNumber >= static_cast<int>(clip.size())) return;
    auto& source = engine::require(AudioSource_SE, runtime(), "");
    runtime().trace().line("sound", soundNumber);
    source.playOneShot(clip[static_cast<std::size_t>(soundNumber)]);
}

} // namespace game
