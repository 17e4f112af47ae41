#pragma once
// A spinning loading image: turns counter-clockwise at rotateSpeed degrees a second of frame
// time, whatever the frame rate.

#include "engine/component.h"

namespace game {

class load_icon : public engine::Component {
  public:
    float rotateAngle = 0; // degrees, never wrapped
    int rotateSpeed = 80;  // degrees per second

    void onStart() override;
    void onUpdate() override;
};

} // namespace game
