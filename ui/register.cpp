#include "core/game.h"

#include "engine/registry.h"

namespace game {

void registerUi(engine::Registry&) {}

} // namespace game
