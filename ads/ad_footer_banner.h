#pragma once
// The banner at the bottom of the screen, requested when the component starts.

#include <memory>
#include <string>

#include "core/settings.h"
#include "engine/ads.h"
#include "engine/component.h"

namespace game {

class AdFooterBanner : public engine::Component {
  public:
    std::string Android_Banner = settings::BottomBannerUnitId;

    // The class-wide handle of the bottom position, shared by every AdFooterBanner of the run.
    static std::shared_ptr<engine::BannerView>& bannerView(engine::Runtime& rt);

    void onStart() override; // the Gd form while consent flag 1 is set
    void GdRequestBanner2();
    void RequestBanner2();
    void FooterShow();
    void FooterHide(); // hides, then destroys
    void FooterDestroy();
};

} // namespace game
