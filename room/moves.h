#pragma once
// The room controller: owns the stage strip and the item strip, resumes the room at the stage
// that the saved flags select, and carries every navigation, pickup, use and ending handler of
// the room (rule handlers of owner Moves). Fields: PanelRooms, PanelItems, Waku1 to Waku10.

#include "room/rule_component.h"

namespace room {

class Moves : public RuleComponent {
  public:
    using RuleComponent::RuleComponent;

    // Writes the whole flag store to the preference store; plays nothing.
    void Save();
};

} // namespace room
