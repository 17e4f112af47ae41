#pragma once
// The proof's check of the hint file: along every shortest walkthrough, every state the player
// passes through has a hint, and that hint leads on: its step is taken later on that walkthrough
// (its flag is set, or one of those that mean it is past), or it is the hint for the last move to
// the ending; past the point where two walkthroughs part, the hint may lead on along the other
// one (towards the other ending).

#include <memory>
#include <string>
#include <vector>

#include "tools/prove/room_player.h"

namespace game {
class HintBook;
struct HintStep;
} // namespace game

namespace prove {

class HintCheck {
  public:
    explicit HintCheck(const std::vector<std::string>& contentDirs);
    ~HintCheck();

    // One walkthrough's states, from the first to the last before the ending's move.
    void walk(std::vector<StateKey> states) { walks_.push_back(std::move(states)); }
    // Everything wrong, one line each; empty when the hints hold.
    std::vector<std::string> faults() const;
    std::size_t steps() const;

  private:
    bool leadsOn(const std::vector<StateKey>& walk, std::size_t from, const game::HintStep& step) const;

    std::unique_ptr<game::HintBook> book_;
    std::string error_;
    std::vector<std::vector<StateKey>> walks_;
};

} // namespace prove
