#pragma once
// The class-wide banner handles, one per position, kept by the runtime for the whole run.
// Hiding or showing a position without a banner does nothing.

#include <memory>

#include "engine/ads.h"

namespace engine {
class Runtime;
}

namespace game {

struct BannerHandles {
    std::shared_ptr<engine::BannerView> top;
    std::shared_ptr<engine::BannerView> bottom;
};

BannerHandles& bannerHandles(engine::Runtime& rt);

// What scenes do before they leave: hide the top banner, then the bottom one.
void hideBothBanners(engine::Runtime& rt);

} // namespace game
