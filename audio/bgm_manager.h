#pragma once
// The scene's music and its volume slide window. Scene-local: it lives and dies with its
// scene, and the lookup finds the current scene's one.

#include "core/scene_singleton.h"
#include "engine/audio.h"
#include "engine/object.h"
#include "engine/ui.h"

namespace game {

class BgmManager : public SceneSingleton<BgmManager> {
  public:
    engine::Object* BgmWindow = nullptr;
    engine::AudioSource* AudioSource_BGM = nullptr;
    engine::Slider* slider3 = nullptr;

    // Shows the music's own volume on the slider, then starts the music unless flag 149 is set.
    void onStart() override;

    void BgmPlay();
    void BgmStop();
    void SetVolume(float vol); // for the slider's value-changed event
    void click_slider();       // the slider's current value becomes the volume
    // Sound 8, then the window slides in (or out) over 0.8 s; neither waits for the move.
    void OpenBgmWindow();
    void CloseBgmWindow();
};

} // namespace game
