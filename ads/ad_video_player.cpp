/*
 * Starts the first video network with the component, and on MoviePlay shows a video from one of
 * the two networks, asking the first one first. When neither can be used the call does nothing.
 */
#include "ads/ad_video_player.h"

#include "ads/ad_request.h"
#include "ads/banners.h"
#include "core/flag_store.h"
#include "core/settings.h"
#include "engine/runtime.h"

namespace game {

namespace {
constexpr int kVideoStartedFlag = 150;
}

void AdVideoPlayer::onStart() {
    runtime().ads().videoA().start(settings::VideoMediaId);
}

void AdVideoPlayer::MoviePlay() {
    auto& rt = runtime();
    // The first network is asked before the consent flag is read.
    if (rt.ads().videoA().canShow(settings::VideoZoneId) && !nonPersonalisedAds(rt)) {
        hideBottomBanner(rt);
        // Set before the video opens, so the resume that follows it already finds the flag.
        setFlag(rt, kVideoStartedFlag, true);
        rt.ads().videoA().show(settings::VideoZoneId);
        return;
    }
    if (rt.ads().videoB().isReady()) {
        hideBottomBanner(rt);
        setFlag(rt, kVideoStartedFlag, true);
        rt.ads().videoB().show();
    }
}

} // namespace game
