/*
 * Registers the engine's own types, then each game layer's in turn, all into the one registry
 * passed in.
 */
#include "core/game.h"

#include "engine/registry.h"
#include "engine/ui.h"

namespace game {

void registerGame(engine::Registry& r, const engine::ContentFolders& content) {
    engine::registerEngineTypes(r);
    registerCore(r);
    registerAudio(r);
    registerAds(r);
    registerRoom(r, content);
    registerScenes(r);
    registerUi(r);
}

} // namespace game
