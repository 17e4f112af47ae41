/*
 * Registers the ad components under the names that scripts and delayed calls use as text. A field
 * entry exposes a member and an op entry a method; the overridden steps such as onCreate and
 * onStart are not listed. Renaming a C++ method leaves its registered name as it was, so both have
 * to be kept in step with the text that refers to them.
 */
#include "ads/ad_footer_banner.h"
#include "ads/ad_header_banner.h"
#include "ads/ad_opening_interstitial.h"
#include "ads/ad_resume_interstitial.h"
#include "ads/ad_video_player.h"
#include "ads/video_ad_notice.h"
#include "core/game.h"
#include "engine/registry.h"

namespace game {

void registerAds(engine::Registry& r) {
    r.add<AdHeaderBanner>("AdHeaderBanner")
        .field("Android_Banner", &AdHeaderBanner::Android_Banner)
        .op("GdRequestBanner1", &AdHeaderBanner::GdRequestBanner1)
        .op("RequestBanner1", &AdHeaderBanner::RequestBanner1)
        .op("HeaderShow", &AdHeaderBanner::HeaderShow)
        .op("HeaderHide", &AdHeaderBanner::HeaderHide)
        .op("HeaderDestroy", &AdHeaderBanner::HeaderDestroy);
    r.add<AdFooterBanner>("AdFooterBanner")
        .field("Android_Banner", &AdFooterBanner::Android_Banner)
        .op("GdRequestBanner2", &AdFooterBanner::GdRequestBanner2)
        .op("RequestBanner2", &AdFooterBanner::RequestBanner2)
        .op("FooterShow", &AdFooterBanner::FooterShow)
        .op("FooterHide", &AdFooterBanner::FooterHide)
        .op("FooterDestroy", &AdFooterBanner::FooterDestroy);
    // InterstitialSlot looks up HandleOnAdClosed by this name when it makes a request; without the
    // entry the closed event would do nothing and the overlay would stay.
    r.add<AdOpeningInterstitial>("AdOpeningInterstitial")
        .field("nowload", &AdOpeningInterstitial::nowload)
        .op("GdRequestInterstitial", &AdOpeningInterstitial::GdRequestInterstitial)
        .op("RequestInterstitial", &AdOpeningInterstitial::RequestInterstitial)
        .op("ShowOpeningAd", &AdOpeningInterstitial::ShowOpeningAd)
        .op("HandleOnAdClosed", &AdOpeningInterstitial::HandleOnAdClosed);
    // insute is invoked by name from onPause, and HandleOnAdClosed is found by name as for the
    // opening interstitial.
    r.add<AdResumeInterstitial>("AdResumeInterstitial")
        .field("Load1", &AdResumeInterstitial::Load1)
        .op("GdRequestInterstitial2", &AdResumeInterstitial::GdRequestInterstitial2)
        .op("RequestInterstitial2", &AdResumeInterstitial::RequestInterstitial2)
        .op("insute", &AdResumeInterstitial::insute)
        .op("HandleOnAdClosed", &AdResumeInterstitial::HandleOnAdClosed);
    r.add<AdVideoPlayer>("AdVideoPlayer").op("MoviePlay", &AdVideoPlayer::MoviePlay);
    // No ops: the notice acts from its own start and update steps and the networks' closed events.
    r.add<VideoAdNotice>("VideoAdNotice")
        .field("Words", &VideoAdNotice::Words)
        .field("shownSeconds", &VideoAdNotice::shownSeconds)
        .field("fadeSeconds", &VideoAdNotice::fadeSeconds);
}

} // namespace game
