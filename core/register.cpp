#include "core/game.h"

#include "engine/registry.h"

namespace game {

void registerCore(engine::Registry&) {}

} // namespace game
