/*
 * Builds ad requests with or without the non-personalised mark and reads the consent flag that
 * chooses between them.
 */
#include "ads/ad_request.h"

#include "core/flag_store.h"

namespace game {

engine::AdRequest adRequest(bool nonPersonalised) {
    engine::AdRequestBuilder builder;
    if (nonPersonalised) builder.addExtra("npa", "1");
    return builder.build();
}

bool nonPersonalisedAds(engine::Runtime& rt) {
    return consent(rt, 1);
}

} // namespace game
