#pragma once
// The inventory bar's slot taps: select or deselect an item and draw its frame, and close the
// item close-up. Every operation is a rule handler of owner ItemWaku; its start hook (Start)
// hides the frames and drops the selection. Fields: Waku1 to Waku10, PanelItems.

#include "room/rule_component.h"

namespace room {

class ItemWaku : public RuleComponent {
  public:
    using RuleComponent::RuleComponent;
};

} // namespace room
