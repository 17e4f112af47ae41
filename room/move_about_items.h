#pragma once
// The item close-ups: OpenItem1 to OpenItem10 open the selected item in the view of its present
// form (rule handlers of owner MoveAboutItems), and the 34 item-view setters of its own move
// its PanelItems.

#include "room/rule_component.h"

namespace room {

class MoveAboutItems : public RuleComponent {
  public:
    using RuleComponent::RuleComponent;
};

} // namespace room
