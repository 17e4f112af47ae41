#include "room/covered_icon.h"

#include <algorithm>

#include "engine/object.h"
#include "engine/ui.h"

namespace room {

void CoveredIcon::onStart() {
    image_ = object().get<engine::Image>();
    variants_.clear();
    for (const engine::Object* child : object().children())
        if (child->get<engine::Image>()) variants_.push_back(child);
    onUpdate();
}

void CoveredIcon::onUpdate() {
    if (!image_) return;
    image_->enabled = std::none_of(variants_.begin(), variants_.end(),
                                   [](const engine::Object* v) { return v->activeSelf(); });
}

} // namespace room
