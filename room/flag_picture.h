#pragma once
// A picture that shows while a game flag is set (or, with clear, until it is set): what a tap
// changed, on a view the room's rules leave in place (the key turned in a lock it has just
// opened), or a thing seen from afar until it is taken. It switches its Image's own switch, at
// once as the flag changes (it watches the flag, so no frame looks at it), and never its
// object's, so nothing is traced.

#include "core/flag_store.h"
#include "engine/component.h"

namespace engine {
class Image;
}

namespace room {

class FlagPicture : public engine::Component, private game::FlagManager::Watcher {
  public:
    int flag = 0;
    bool clear = false; // shows while the flag is clear

    void onStart() override;

  private:
    void flagChanged(bool value) override;

    engine::Image* image_ = nullptr;
};

} // namespace room
