#pragma once
// The banner at the top of the screen, requested when the component starts.

#include <memory>
#include <string>

#include "core/settings.h"
#include "engine/ads.h"
#include "engine/component.h"

namespace game {

class AdHeaderBanner : public engine::Component {
  public:
    std::string Android_Banner = settings::TopBannerUnitId;

    // The class-wide handle of the top position, shared by every AdHeaderBanner of the run.
    static std::shared_ptr<engine::BannerView>& bannerView(engine::Runtime& rt);

    void onStart() override; // the Gd form while consent flag 1 is set
    void GdRequestBanner1();
    void RequestBanner1();
    void HeaderShow();
    void HeaderHide(); // hides, then destroys
    void HeaderDestroy();
};

} // namespace game
