#pragma once
// The splash controller: reads the consent flags, then two seconds later leads to the title,
// or to the consent scene while the consent step is not done.

#include "engine/component.h"

namespace game {

class splashMove : public engine::Component {
  public:
    void onStart() override;
    void Go1();
};

} // namespace game
