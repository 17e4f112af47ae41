#pragma once
// The notice a video ad leaves when the player closed it early: a caption on the window the ad
// was started from, shown a moment and faded by itself. A video played to its end, or none at
// all, leaves nothing; the ad's own rules (ad_video_player.h) are untouched. The notice's words
// are the scene's (localised as it loads), and it comes and goes by its opacity alone, so
// nothing of it is traced.

#include <memory>

#include "engine/component.h"
#include "ui/fading_caption.h"

namespace game {

class VideoAdNotice : public engine::Component {
  public:
    engine::Object* Words = nullptr; // the notice's text; its picture is on this object
    double shownSeconds = 2.5;       // fully shown, then
    double fadeSeconds = 0.6;        // faded out

    void onStart() override; // listens to both video networks
    void onUpdate() override;

    float opacity() const { return caption_.opacity(); }

  private:
    void closed(bool toTheEnd);

    FadingCaption caption_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0); // a late event finds nobody
};

} // namespace game
