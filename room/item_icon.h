#pragma once
// The inventory bar's icon variants: every frame (Update) the picture of an item's earlier form
// is hidden once its form flag is set; nothing shows it again. Fields: Icon1_1, Icon1_2,
// Icon2_1, Icon2_2, Icon3_1, Icon6_1, Icon7_1, Icon8_1, Icon8_2, Icon10_1.

#include "room/rule_component.h"

namespace room {

class ItemIcon : public RuleComponent {
  public:
    using RuleComponent::RuleComponent;
};

} // namespace room
