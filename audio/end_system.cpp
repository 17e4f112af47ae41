/*
 * Applies the music flag once, at start, to the sound source beside it; later changes of the flag
 * are not followed.
 */
#include "audio/end_system.h"

#include "core/flag_store.h"
#include "engine/audio.h"
#include "engine/runtime.h"

namespace game {

void EndSystem::onStart() {
    auto& rt = runtime();
    auto& source = engine::require(object().get<engine::AudioSource>(), rt, "");
    if (flag(rt, 149))
        source.stop();
    else
        source.play();
}

} // namespace game
