/*
 * Requests a banner for the top of the screen at start, in the form the consent flag calls for. No
 * instance holds the view: show, hide and destroy go through the runtime's shared top handle, so a
 * new request by one instance replaces what the others act on.
 */
#include "ads/ad_header_banner.h"

#include "ads/ad_request.h"
#include "ads/banners.h"

namespace game {

std::shared_ptr<engine::BannerView>& AdHeaderBanner::bannerView(engine::Runtime& rt) {
    return bannerHandles(rt).top;
}

void AdHeaderBanner::onStart() {
    if (nonPersonalisedAds(runtime()))
        GdRequestBanner1();
    else
        RequestBanner1();
}

void AdHeaderBanner::GdRequestBanner1() {
    requestBanner(runtime(), engine::AdPosition::Top, Android_Banner, true);
}
void AdHeaderBanner::RequestBanner1() {
    requestBanner(runtime(), engine::AdPosition::Top, Android_Banner, false);
}
void AdHeaderBanner::HeaderShow() {
    showBanner(bannerView(runtime()));
}
void AdHeaderBanner::HeaderHide() {
    hideAndDestroyBanner(bannerView(runtime()));
}
void AdHeaderBanner::HeaderDestroy() {
    destroyBanner(bannerView(runtime()));
}

} // namespace game
