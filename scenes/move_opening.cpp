#include "scenes/move_opening.h"

#include "core/fade_manager.h"
#include "engine/runtime.h"
#include "ui/connectivity.h"

namespace game {

void MoveOpening::onStart() {
    engine::require(NetworkWindow, runtime(), "").setActive(false);
}

void MoveOpening::onUpdate() {
    checkConnectivity(runtime(), NetworkWindow);
}

void MoveOpening::StartScene() {
    fadeTo(runtime(), "room1", 1.5f);
    destroySelf(); // one transition only, however often the button is tapped
}

} // namespace game
