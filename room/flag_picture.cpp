#include "room/flag_picture.h"

#include "core/flag_store.h"
#include "engine/object.h"
#include "engine/ui.h"

namespace room {

void FlagPicture::onStart() {
    image_ = object().get<engine::Image>();
    frameHookOnChange(); // only a flag change can make the picture wrong
    onUpdate();
}

void FlagPicture::onUpdate() {
    const game::FlagManager* flags = game::FlagManager::Peek(runtime());
    if (!image_ || !flags) return;
    image_->enabled = flags->get(flag) != clear;
}

} // namespace room
