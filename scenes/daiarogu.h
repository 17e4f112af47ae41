#pragma once
// The quit dialog: the Android back key opens it at once; Yes quits without saving.

#include "engine/component.h"

namespace engine {
class Object;
}

namespace game {

class Daiarogu : public engine::Component {
  public:
    engine::Object* End1 = nullptr;

    void onUpdate() override;
    void PushYes();
    void PushNo();
};

} // namespace game
