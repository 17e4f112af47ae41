#pragma once
// The blinking image of the no-connection overlay: while flag 0 is set it toggles the image
// of the object "on1" once per interval. nextTime advances from its own previous value, so
// after a long time online it catches up one toggle a frame.

#include "engine/component.h"

namespace engine {
class Image;
}

namespace game {

class NowNetwork : public engine::Component {
  public:
    float nextTime = 0;
    float interval = 1;

    void onStart() override;
    void onUpdate() override;

  private:
    engine::Image* on1_ = nullptr; // found on the first toggle; lives as long as the scene
};

} // namespace game
