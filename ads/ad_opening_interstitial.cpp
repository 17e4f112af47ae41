/*
 * Requests one interstitial on creation, tries to show it after a fixed delay, and hides the
 * loading overlay when the ad reports that it closed.
 */
#include "ads/ad_opening_interstitial.h"

#include "ads/ad_request.h"
#include "core/settings.h"
#include "engine/runtime.h"

namespace game {

namespace {
constexpr double kShowAfterSeconds = 8;
}

void AdOpeningInterstitial::onCreate() {
    if (nonPersonalisedAds(runtime()))
        GdRequestInterstitial();
    else
        RequestInterstitial();
    // Refers to the step by the name registered in ads/register.cpp, so the two must be changed
    // together.
    invoke("ShowOpeningAd", kShowAfterSeconds);
}

void AdOpeningInterstitial::GdRequestInterstitial() {
    interstitial.request(*this, settings::OpeningInterstitialUnitId, true);
}

void AdOpeningInterstitial::RequestInterstitial() {
    interstitial.request(*this, settings::OpeningInterstitialUnitId, false);
}

void AdOpeningInterstitial::ShowOpeningAd() {
    if (interstitial.isLoaded()) interstitial.show();
}

void AdOpeningInterstitial::HandleOnAdClosed() {
    engine::require(nowload, runtime(), "").setActive(false);
}

} // namespace game
