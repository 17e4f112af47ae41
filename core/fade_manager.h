#pragma once
// The scene fader: every scene change fades to black over an interval, loads the scene and
// fades back in over the same interval. It survives every load, so a transition begun in
// one scene finishes in the next; a duplicate removes only its own component.

#include <memory>
#include <string>

#include "core/scene_singleton.h"
#include "engine/gui.h"

namespace game {

class FadeManager : public SceneSingleton<FadeManager> {
  public:
    std::unique_ptr<engine::Texture> blackTexture;
    float fadeAlpha = 0;
    bool isFading = false;

    void onCreate() override;
    void onGui(engine::Gui& gui) override;

    // Starts a transition and returns; its first step has run when this returns.
    void LoadLevel(const std::string& scene, float interval);
    void TransScene(const std::string& scene, float interval);
};

// Asks the fader for a scene change; ends the calling handler when there is no fader.
void fadeTo(engine::Runtime& rt, const std::string& scene, float interval);

} // namespace game
