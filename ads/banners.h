#pragma once
// The class-wide banner handles, one per position, kept by the runtime for the whole run.
// Hiding or showing a position without a banner does nothing, and a destroyed banner leaves
// its position empty until the next request.

#include <memory>
#include <string>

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

// The bottom banner around full-screen ads (the resume interstitial, the video player).
void showBottomBanner(engine::Runtime& rt);
void hideBottomBanner(engine::Runtime& rt);

// Shared by the two banner components: a new banner at the position replaces the handle and
// loads a request, non-personalised when asked.
void requestBanner(engine::Runtime& rt, engine::AdPosition position, const std::string& unitId,
                   bool nonPersonalised);
void showBanner(std::shared_ptr<engine::BannerView>& handle);
void hideAndDestroyBanner(std::shared_ptr<engine::BannerView>& handle);
void destroyBanner(std::shared_ptr<engine::BannerView>& handle);

} // namespace game
