#include "core/game.h"

#include "engine/registry.h"

namespace game {

void registerRoom(engine::Registry&) {}

} // namespace game
