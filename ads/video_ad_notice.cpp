#include "ads/video_ad_notice.h"

#include <algorithm>

#include "engine/ads.h"
#include "engine/object.h"
#include "engine/runtime.h"
#include "engine/ui.h"

namespace game {

void VideoAdNotice::onStart() {
    picture_ = object().get<engine::Image>();
    text_ = Words ? Words->get<engine::Text>() : nullptr;
    setOpacity(0);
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
    shownAt_ = runtime().time();
    setOpacity(1);
}

void VideoAdNotice::onUpdate() {
    if (shownAt_ < 0) return;
    const double age = runtime().time() - shownAt_;
    if (age < shownSeconds) return;
    const double left = 1 - (age - shownSeconds) / std::max(fadeSeconds, 1e-3);
    setOpacity(static_cast<float>(std::max(left, 0.0)));
    if (left <= 0) shownAt_ = -1;
}

void VideoAdNotice::setOpacity(float a) {
    opacity_ = a;
    if (picture_) {
        picture_->color.a = a;
        picture_->enabled = a > 0;
    }
    if (text_) text_->color.a = a;
}

} // namespace game
