#pragma once
// The seven timed sequences of the room. Amime1 (a rule handler) shows a stage, plays sounds,
// sets its guard flag and schedules its steps mo1, mo2, ... by name, each delay counted from the
// tap; the steps hide the sequence's objects and show its final stage. Steps still pending when
// the scene ends die with the component. Fields: PanelRooms, then the objects the steps hide.

#include "room/rule_component.h"

namespace room {

class TimedSequence : public RuleComponent {
  public:
    using RuleComponent::RuleComponent;
};

// One type per sequence, so that the scene names each one. BraskAmime1's start does nothing:
// the rule file has no Start row for it.
class BraskAmime1 final : public TimedSequence {
  public:
    using TimedSequence::TimedSequence;
};
class BraskAnime2 final : public TimedSequence {
  public:
    using TimedSequence::TimedSequence;
};
class BraskAnime3 final : public TimedSequence {
  public:
    using TimedSequence::TimedSequence;
};
class BraskAnime4 final : public TimedSequence {
  public:
    using TimedSequence::TimedSequence;
};
class BraskAnime5 final : public TimedSequence {
  public:
    using TimedSequence::TimedSequence;
};
class BraskAnime6 final : public TimedSequence {
  public:
    using TimedSequence::TimedSequence;
};
class BraskAnime7 final : public TimedSequence {
  public:
    using TimedSequence::TimedSequence;
};

} // namespace room
