#pragma once
// A component's one interstitial: each request destroys the previous one first, and the
// closed event reaches the owner's HandleOnAdClosed only while the owner is alive. The
// handle is released with its owner.

#include <memory>
#include <string>

#include "engine/ads.h"

namespace engine {
class Component;
}

namespace game {

class InterstitialSlot {
  public:
    InterstitialSlot() = default;
    InterstitialSlot(const InterstitialSlot&) = delete;
    InterstitialSlot& operator=(const InterstitialSlot&) = delete;

    // Destroys the held interstitial, creates one for `unitId`, registers the owner's
    // HandleOnAdClosed for its closed event and loads a request.
    void request(engine::Component& owner, const std::string& unitId, bool nonPersonalised);
    bool isLoaded() const { return ad_ && ad_->isLoaded(); }
    void show() {
        if (ad_) ad_->show();
    }
    const std::shared_ptr<engine::InterstitialAd>& ad() const { return ad_; }

  private:
    std::shared_ptr<engine::InterstitialAd> ad_;
    // Expires with the owner, so a late closed event finds nobody to call.
    std::shared_ptr<int> ownerAlive_ = std::make_shared<int>(0);
};

} // namespace game
