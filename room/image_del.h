#pragma once
// The room's removable objects: every frame (Update) the rules Del1Brask to Del21Brask run in
// order, each hiding its objects while its flag is set (the first shows its two). Fields:
// Kesi1 to Kesi32.

#include "room/rule_component.h"

namespace room {

class ImageDel : public RuleComponent {
  public:
    using RuleComponent::RuleComponent;
};

} // namespace room
