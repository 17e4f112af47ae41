/*
 * Gives access to the two banner handles shared through the runtime and holds the operations on
 * them. A request fills a handle, show and hide act only on a filled one, and destroying empties
 * it, so a null test is enough to know whether a position has a banner.
 */
#include "ads/banners.h"

#include "ads/ad_request.h"
#include "engine/runtime.h"

namespace game {

BannerHandles& bannerHandles(engine::Runtime& rt) {
    return rt.classState<BannerHandles>();
}

void hideBothBanners(engine::Runtime& rt) {
    auto& h = bannerHandles(rt);
    if (h.top) h.top->hide();
    if (h.bottom) h.bottom->hide();
}

void showBottomBanner(engine::Runtime& rt) {
    if (auto& b = bannerHandles(rt).bottom) b->show();
}

void hideBottomBanner(engine::Runtime& rt) {
    if (auto& b = bannerHandles(rt).bottom) b->hide();
}

void requestBanner(engine::Runtime& rt, engine::AdPosition position, const std::string& unitId,
                   bool nonPersonalised) {
    auto& handles = bannerHandles(rt);
    // A reference, so the assignment below changes the shared handle itself; a position other than
    // Top counts as bottom.
    auto& handle = position == engine::AdPosition::Top ? handles.top : handles.bottom;
    // The previous banner is left as it is: the scene that left has hidden it.
    handle = rt.ads().createBanner(unitId, engine::AdSize::SmartBanner, position);
    handle->loadAd(adRequest(nonPersonalised));
}

void showBanner(std::shared_ptr<engine::BannerView>& handle) {
    if (handle) handle->show();
}

void hideAndDestroyBanner(std::shared_ptr<engine::BannerView>& handle) {
    if (!handle) return;
    handle->hide();
    destroyBanner(handle);
}

void destroyBanner(std::shared_ptr<engine::BannerView>& handle) {
    if (!handle) return;
    handle->destroy();
    handle.reset(); // a destroyed view is never touched again
}

} // namespace game
