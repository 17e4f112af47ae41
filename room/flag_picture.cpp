#include "room/flag_picture.h"

#include "engine/object.h"
#include "engine/ui.h"

namespace room {

void FlagPicture::onStart() {
    image_ = object().get<engine::Image>();
    // The store lives through every scene once made, and the room brings one: without it, the
    // picture stays as the scene drew it.
    game::FlagManager* flags = game::FlagManager::Peek(runtime());
    if (!image_ || !flags) return;
    watch(*flags, flag);
    flagChanged(flags->get(flag));
}

void FlagPicture::flagChanged(bool value) {
    if (alive()) image_->enabled = value != clear;
}

} // namespace room
