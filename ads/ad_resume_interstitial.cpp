/*
 * Requests an interstitial ahead of the next return from the background. A resume either shows it,
 * with the overlay raised first and HandleOnAdClosed requesting the next, or skips it and requests
 * a new one at once.
 */
#include "ads/ad_resume_interstitial.h"

#include "ads/ad_request.h"
#include "ads/banners.h"
#include "core/flag_store.h"
#include "core/settings.h"
#include "engine/runtime.h"

namespace game {

namespace {
constexpr int kVideoStartedFlag = 150;
constexpr double kShowAfterSeconds = 0.1;
} // namespace

void AdResumeInterstitial::onCreate() {
    // A flag still set from before would otherwise hold back the first resume ad here.
    setFlag(runtime(), kVideoStartedFlag, false);
    requestByConsent();
}

void AdResumeInterstitial::onPause(bool paused) {
    if (paused) return; // going into the background changes nothing
    auto& rt = runtime();
    if (interstitial.isLoaded() && !flag(rt, kVideoStartedFlag)) {
        engine::require(Load1, rt, "").setActive(true);
        invoke("insute", kShowAfterSeconds);
        return;
    }
    // Clearing the flag uses it up: a started video holds back the ad on one resume, and the next
    // one may show it again.
    setFlag(rt, kVideoStartedFlag, false);
    showBottomBanner(rt);
    requestByConsent();
}

void AdResumeInterstitial::GdRequestInterstitial2() {
    interstitial.request(*this, settings::ResumeInterstitialUnitId, true);
}

void AdResumeInterstitial::RequestInterstitial2() {
    interstitial.request(*this, settings::ResumeInterstitialUnitId, false);
}

void AdResumeInterstitial::insute() {
    interstitial.show();
}

void AdResumeInterstitial::HandleOnAdClosed() {
    auto& rt = runtime();
    engine::require(Load1, rt, "").setActive(false);
    setFlag(rt, kVideoStartedFlag, false);
    requestByConsent();
}

void AdResumeInterstitial::requestByConsent() {
    if (nonPersonalisedAds(runtime()))
        GdRequestInterstitial2();
    else
        RequestInterstitial2();
}

} // namespace game
