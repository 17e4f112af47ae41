#include "core/game.h"

#include "engine/registry.h"

namespace game {

void registerScenes(engine::Registry&) {}

} // namespace game
