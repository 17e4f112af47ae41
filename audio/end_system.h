#pragma once
// A plain music starter for the sound source on its own object.

#include "engine/component.h"

namespace game {

class EndSystem : public engine::Component {
  public:
    // Stops the source while flag 149 is set, else starts it.
    void onStart() override;
};

} // namespace game
