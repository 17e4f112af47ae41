#pragma once
// An interstitial requested as the scene opens and shown once, 8 seconds later, if it has
// loaded by then.

#include "ads/interstitial_slot.h"
#include "engine/component.h"
#include "engine/object.h"

namespace game {

class AdOpeningInterstitial : public engine::Component {
  public:
    engine::Object* nowload = nullptr; // loading overlay, hidden when the ad closes
    InterstitialSlot interstitial;

    void onCreate() override; // request (the Gd form while consent flag 1 is set), then the show step
    void GdRequestInterstitial();
    void RequestInterstitial();
    void ShowOpeningAd(); // no second attempt when not loaded
    void HandleOnAdClosed();
};

} // namespace game
