/*
 * Toggles an image when the runtime's time passes a deadline and flag 0 is set.
 */
#include "ui/now_network.h"

#include "core/flag_store.h"
#include "engine/ui.h"

namespace game {

void NowNetwork::onStart() {
    nextTime = static_cast<float>(runtime().time());
}

void NowNetwork::onUpdate() {
    auto& rt = runtime();
    if (!(rt.time() > nextTime && flag(rt, 0))) return;
    if (!on1_) on1_ = &engine::require(engine::require(rt.find("on1"), rt, "").get<engine::Image>(), rt, "");
    on1_->enabled = !on1_->enabled;
    // With nextTime 10 and interval 1, a toggle at 13.5 leaves 11, so the next update toggles
    // again.
    nextTime += interval;
}

} // namespace game
