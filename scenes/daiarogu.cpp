/*
 * Opens the quit dialog by moving End1 to the origin, and closes it by parking it at x 4500, still
 * active.
 */
#include "scenes/daiarogu.h"

#include "engine/runtime.h"

namespace game {

void Daiarogu::onUpdate() {
    auto& device = runtime().device();
    if (device.android && device.backKeyDown())
        runtime().tween(engine::require(End1, runtime(), ""), {0, 0, 0}, 0);
}

void Daiarogu::PushYes() {
    runtime().device().quit();
}

void Daiarogu::PushNo() {
    runtime().tween(engine::require(End1, runtime(), ""), {4500, 0, 0}, 0);
}

} // namespace game
