#pragma once
// The title's controller: a new game or a continue into the room, the privacy-policy link,
// and the title's no-connection overlay.

#include "engine/component.h"

namespace engine {
class Object;
}

namespace game {

class MovesTitle : public engine::Component {
  public:
    engine::Object* NetworkWindow = nullptr;
    engine::Object* NowLoding1 = nullptr; // removed 9 s after the title starts

    void onStart() override;
    void onUpdate() override;

    void NewScene();
    // A new game that passes through the opening screen before the room.
    void NewSceneWithOpening();
    void LoadScene();
    void Load();
    void PrivacyPolicyPUSH();

  private:
    void startNewGame(const char* scene);
};

} // namespace game
