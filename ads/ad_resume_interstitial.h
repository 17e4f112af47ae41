#pragma once
// An interstitial on every return from the background, unless a video ad was just started
// (flag 150) or none has loaded; then the bottom banner comes back and a new one is requested.

#include "ads/interstitial_slot.h"
#include "engine/component.h"
#include "engine/object.h"

namespace game {

class AdResumeInterstitial : public engine::Component {
  public:
    engine::Object* Load1 = nullptr; // loading overlay shown while the ad comes up
    InterstitialSlot interstitial;

    void onCreate() override; // clears flag 150, then requests
    void onPause(bool paused) override;
    void GdRequestInterstitial2();
    void RequestInterstitial2();
    void insute();
    void HandleOnAdClosed();

  private:
    void requestByConsent();
};

} // namespace game
