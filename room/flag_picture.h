#pragma once
// A picture that shows while a game flag is set (or, with clear, until it is set): what a tap
// changed, on a view the room's rules leave in place (the key turned in a lock it has just
// opened), or a thing seen from afar until it is taken. It switches its Image's own
// switch, at once in the frame the flag changes, and never its object's, so nothing is traced.

#include "engine/component.h"

namespace engine {
class Image;
}

namespace room {

class FlagPicture : public engine::Component {
  public:
    int flag = 0;
    bool clear = false; // shows while the flag is clear

    void onStart() override;
    void onUpdate() override;

  private:
    engine::Image* image_ = nullptr;
};

} // namespace room
