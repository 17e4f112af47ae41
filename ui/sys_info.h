#pragma once
// Switches full-screen mode off, once as its scene starts, on two phone models whose screens
// need it.

#include "engine/component.h"

namespace game {

class SysInfo : public engine::Component {
  public:
    void onStart() override;
};

} // namespace game
