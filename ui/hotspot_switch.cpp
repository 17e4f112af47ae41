/*
 * Restores the stored outline setting at start and flips it on demand, with apply() keeping the
 * runtime's outlines and the tick in step.
 */
#include "ui/hotspot_switch.h"

#include "engine/object.h"
#include "engine/runtime.h"

namespace game {

void HotspotSwitch::onStart() {
    apply(runtime().prefs().get(kShowHotspotsKey) != 0);
}

void HotspotSwitch::Toggle() {
    const bool on = !runtime().outlineButtons();
    runtime().prefs().set(kShowHotspotsKey, on ? 1 : 0);
    // A failed write is only logged; the new setting still applies.
    if (!runtime().prefs().commit()) runtime().log("could not write the preference file");
    apply(on);
}

void HotspotSwitch::apply(bool on) {
    runtime().setOutlineButtons(on);
    if (Check && Check->activeSelf() != on) Check->setActive(on);
}

} // namespace game
