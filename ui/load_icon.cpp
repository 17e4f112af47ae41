/*
 * Accumulates an angle from frame time and applies it as the object's z rotation.
 */
#include "ui/load_icon.h"

#include "engine/runtime.h"

namespace game {

void load_icon::onStart() {
    // Replaces whatever values the two fields held before the start.
    rotateAngle = 0;
    rotateSpeed = 80;
}

void load_icon::onUpdate() {
    rotateAngle += runtime().deltaTime() * static_cast<float>(rotateSpeed);
    object().setRotationZ(rotateAngle);
}

} // namespace game
