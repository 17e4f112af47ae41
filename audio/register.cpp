#include "core/game.h"

#include "engine/registry.h"

namespace game {

void registerAudio(engine::Registry&) {}

} // namespace game
