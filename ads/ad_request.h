#pragma once
// Ad requests in their two forms: non-personalised with exactly one extra "npa" = "1", or
// plain with none. The choice follows consent flag 1, read afresh for every request.

#include "engine/ads.h"

namespace engine {
class Runtime;
}

namespace game {

engine::AdRequest adRequest(bool nonPersonalised);

// Consent flag 1; ends the calling handler when there is no consent store.
bool nonPersonalisedAds(engine::Runtime& rt);

} // namespace game
