#include "core/game.h"

#include "engine/registry.h"

namespace game {

void registerAds(engine::Registry&) {}

} // namespace game
