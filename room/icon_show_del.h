#pragma once
// The inventory bar's icons: every frame (Update) each slot's icon is shown while its item is
// held and not used up, hidden otherwise (Icon1SD to Icon10SD). Fields: Item1 to Item10.

#include "room/rule_component.h"

namespace room {

class IconShowDel : public RuleComponent {
  public:
    using RuleComponent::RuleComponent;
};

} // namespace room
