#pragma once
// The menu's show-hotspots switch: outlines every labelled button of the room with its label,
// for players who want to see what can be tapped. Off by default; kept in the preference store
// under a key of its own (not a game flag), written at once when the player switches it.

#include "engine/component.h"

namespace engine {
class Object;
}

namespace game {

inline constexpr const char* kShowHotspotsKey = "showHotspots";

class HotspotSwitch : public engine::Component {
  public:
    engine::Object* Check = nullptr; // the tick shown while the switch is on

    void onStart() override;
    void Toggle();

  private:
    void apply(bool on);
};

} // namespace game
