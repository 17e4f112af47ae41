#pragma once
// The opening screen's controller: its start button leads into the room.

#include "engine/component.h"

namespace engine {
class Object;
}

namespace game {

class MoveOpening : public engine::Component {
  public:
    engine::Object* NetworkWindow = nullptr;

    void onStart() override;
    void onUpdate() override;
    void StartScene();
};

} // namespace game
