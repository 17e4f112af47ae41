/*
 * Requests a banner for the bottom of the screen at start and offers operations to show, hide and
 * destroy it. They all work on the runtime's one bottom handle, so after FooterHide or
 * FooterDestroy a FooterShow does nothing until a banner is requested again.
 */
#include "ads/ad_footer_banner.h"

#include "ads/ad_request.h"
#include "ads/banners.h"

namespace game {

std::shared_ptr<engine::BannerView>& AdFooterBanner::bannerView(engine::Runtime& rt) {
    return bannerHandles(rt).bottom;
}

void AdFooterBanner::onStart() {
    if (nonPersonalisedAds(runtime()))
        GdRequestBanner2();
    else
        RequestBanner2();
}

void AdFooterBanner::GdRequestBanner2() {
    requestBanner(runtime(), engine::AdPosition::Bottom, Android_Banner, true);
}
void AdFooterBanner::RequestBanner2() {
    requestBanner(runtime(), engine::AdPosition::Bottom, Android_Banner, false);
}
void AdFooterBanner::FooterShow() {
    showBanner(bannerView(runtime()));
}
void AdFooterBanner::FooterHide() {
    hideAndDestroyBanner(bannerView(runtime()));
}
void AdFooterBanner::FooterDestroy() {
    destroyBanner(bannerView(runtime()));
}

} // namespace game
