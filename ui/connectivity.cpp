/*
 * Reduces the device's reachability to one boolean that drives both the overlay and flag 0, so
 * they agree.
 */
#include "ui/connectivity.h"

#include "core/flag_store.h"

namespace game {

void checkConnectivity(engine::Runtime& rt, engine::Object* networkWindow) {
    auto& overlay = engine::require(networkWindow, rt, "");
    const bool offline = rt.device().reachability == engine::Reachability::None;
    overlay.setActive(offline);
    setFlag(rt, 0, offline);
}

} // namespace game
