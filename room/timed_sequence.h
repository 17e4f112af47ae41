#pragma once
// The seven timed sequences of the room. Amime1 (a rule handler) shows a stage, plays sounds,
// sets its guard flag and schedules its steps mo1, mo2, ... by name, each delay counted from the
// tap; the steps hide the sequence's objects and show its final stage. Steps still pending when
// the scene ends die with the component. Fields: PanelRooms, then the objects the steps hide.
// One class, registered under each sequence's name with that sequence's fields and rules
// (BraskAmime1's start does nothing: the rule file has no Start row for it).

#include "room/rule_component.h"

namespace room {

class TimedSequence : public RuleComponent {
  public:
    using RuleComponent::RuleComponent;
};

} // namespace room
