#include "ads/interstitial_slot.h"

#include "ads/ad_request.h"
#include "engine/registry.h"
#include "engine/runtime.h"

namespace game {

void InterstitialSlot::request(engine::Component& owner, const std::string& unitId, bool nonPersonalised) {
    if (ad_) ad_->destroy();
    engine::Runtime& rt = owner.runtime();
    ad_ = rt.ads().createInterstitial(unitId);
    const engine::OpInfo* closed = owner.type().op("HandleOnAdClosed");
    std::weak_ptr<int> alive = ownerAlive_;
    ad_->onClosed([alive, &owner, &rt, closed] {
        // Run as any other handler: a lookup that yields nothing ends it there.
        if (!alive.expired() && closed) rt.run(owner, *closed);
    });
    ad_->loadAd(adRequest(nonPersonalised));
}

} // namespace game
