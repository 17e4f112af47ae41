#pragma once
// Hides the loading picture "NowLoading" once Del_time seconds of frame time have passed.

#include "engine/component.h"

namespace engine {
class Object;
}

namespace game {

class nowload : public engine::Component {
  public:
    engine::Object* loadingImg = nullptr; // found by name when the component starts
    float Del_time = 0;
    float time = 0;

    void onStart() override;
    void onUpdate() override;
};

} // namespace game
