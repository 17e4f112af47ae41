/*
 * Subscribes to the closed events of both video networks and shows a caption when a video ended
 * early, which the update step then fades.
 */
#include "ads/video_ad_notice.h"

#include "engine/ads.h"
#include "engine/runtime.h"

namespace game {

void VideoAdNotice::onStart() {
    caption_.attach(object(), Words);
    // The callbacks hold only a weak copy, so they do not keep the component's marker alive
    // themselves.
    std::weak_ptr<int> alive = alive_;
    const auto listen = [this, alive](engine::VideoClosedEvent& network) {
        network.onClosed([this, alive](bool toTheEnd) {
            if (!alive.expired()) closed(toTheEnd);
        });
    };
    listen(runtime().ads().videoA());
    listen(runtime().ads().videoB());
}

void VideoAdNotice::closed(bool toTheEnd) {
    if (toTheEnd) return;
    caption_.show(runtime().time());
}

void VideoAdNotice::onUpdate() {
    caption_.fade(runtime().time(), shownSeconds, fadeSeconds);
}

} // namespace game
