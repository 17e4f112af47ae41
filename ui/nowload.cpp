/*
 * Adds up frame time and, past the delay, deactivates the picture on every update.
 */
#include "ui/nowload.h"

#include "engine/runtime.h"

namespace game {

void nowload::onStart() {
    loadingImg = runtime().find("NowLoading");
}

void nowload::onUpdate() {
    time += runtime().deltaTime();
    if (time > Del_time) engine::require(loadingImg, runtime(), "").setActive(false);
}

} // namespace game
