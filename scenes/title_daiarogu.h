#pragma once
// The room's back-to-title dialog. Yes leaves without saving: the flags stay in memory until
// the title resets or loads them.

#include "engine/component.h"

namespace engine {
class Object;
}

namespace game {

class TitleDaiarogu : public engine::Component {
  public:
    engine::Object* Title1 = nullptr;

    void TitleBotton();
    void PushYesBot();
    void PushNoBot();
};

} // namespace game
