#include "room/flag_picture.h"

#include "core/flag_store.h"
#include "engine/object.h"
#include "engine/ui.h"

namespace room {

void FlagPicture::onStart() {
    image_ = object().get<engine::Image>();
    onUpdate();
}

void FlagPicture::onUpdate() {
    const game::FlagManager* flags = game::FlagManager::Peek(runtime());
    if (!image_ || !flags) return;
    // Only a flag change or another hand on the switch can make the picture wrong.
    if (flags->changes() == seenChanges_ && image_->enabled == shown_) return;
    seenChanges_ = flags->changes();
    shown_ = image_->enabled = flags->get(flag) != clear;
}

} // namespace room
