#pragma once
// The video ad behind a button: the first network unless consent flag 1 is set, else the
// second; a shown video hides the bottom banner and keeps the next resume interstitial away.

#include "engine/component.h"

namespace game {

class AdVideoPlayer : public engine::Component {
  public:
    void onStart() override; // starts the first network with its media identifier
    void MoviePlay();
};

} // namespace game
