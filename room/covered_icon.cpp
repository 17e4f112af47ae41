/*
 * Switches off the Image of each layer lying under an active one, from a layer list gathered at
 * start.
 */
#include "room/covered_icon.h"

#include "engine/object.h"
#include "engine/ui.h"

namespace room {

void CoveredIcon::onStart() {
    layers_.clear();
    if (auto* image = object().get<engine::Image>()) layers_.push_back({&object(), image});
    for (const engine::Object* child : object().children())
        if (auto* image = child->get<engine::Image>()) layers_.push_back({child, image});
    frameHookOnChange(); // the top form changes only when a variant is hidden
    onUpdate();
}

void CoveredIcon::onUpdate() {
    bool covered = false;
    for (auto layer = layers_.rbegin(); layer != layers_.rend(); ++layer) {
        // Set before covered is updated: with icon, A and hidden B, both variants stay enabled and
        // the icon goes off.
        layer->image->enabled = !covered;
        covered = covered || layer->object->activeSelf();
    }
}

} // namespace room
