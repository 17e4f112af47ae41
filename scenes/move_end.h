#pragma once
// The ending scenes' controller: links, the way back to the title, and the overlay. It stays
// for the whole scene, so every tap on the title button starts a transition of its own.

#include "engine/component.h"

namespace engine {
class Object;
}

namespace game {

class MoveEnd : public engine::Component {
  public:
    engine::Object* Cover1 = nullptr; // removed 6 s after the scene starts
    engine::Object* NetworkWindow = nullptr;

    void onStart() override;
    void onUpdate() override;
    void OnFollow();
    void OnReview();
    void GamesApp();
    void OnTitle();
};

} // namespace game
