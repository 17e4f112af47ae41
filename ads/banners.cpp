#include "ads/banners.h"

#include "engine/runtime.h"

namespace game {

BannerHandles& bannerHandles(engine::Runtime& rt) { return rt.classState<BannerHandles>(); }

void hideBothBanners(engine::Runtime& rt) {
    auto& h = bannerHandles(rt);
    if (h.top) h.top->hide();
    if (h.bottom) h.bottom->hide();
}

} // namespace game
