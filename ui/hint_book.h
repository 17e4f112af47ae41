#pragma once
// The room's hints, read from a hint file (content/room1_hints.toml): the steps of the shortest
// way out in order, each done once its flag is set, with three tiers of help (a nudge, a
// pointer, the answer) in each of the game's languages. The hint for the present flags is the
// first step not done whose needed flags are all set. A step without a flag of its own is a
// last step: it is offered until the room is left; one that names its ending (the scene it leads
// to) gives way to the other steps once the player has seen that ending, so the hints go on to
// the other way out. A step whose flag is cleared again later (where the player is) names
// further flags that mean it is past as well.

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// A hint file that cannot be used; what() is "FILE:LINE: message".
class HintError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The languages the game's texts come in, as the device names them; English for every other.
inline constexpr std::array<std::string_view, 4> kHintLanguages = {"English", "Japanese", "Korean",
                                                                   "ChineseTraditional"};
// Index into kHintLanguages for a device language.
int hintLanguage(std::string_view deviceLanguage);

inline constexpr int kHintTiers = 3;
inline constexpr std::array<std::string_view, kHintTiers> kHintTierNames = {"nudge", "pointer", "answer"};

using HintText = std::array<std::string, kHintLanguages.size()>;

struct HintStep {
    int done = -1;          // the flag set once the step is taken; -1: the way out, never done
    std::vector<int> needs; // flags that must all be set before the step is offered
    std::vector<int> past;  // flags any one of which also means the step is behind the player
    std::string ending;     // a last step's ending scene, or ""
    std::array<HintText, kHintTiers> tiers;
    int line = 0; // where the step is written

    // Whether the step is behind the player with these flags.
    bool taken(const std::function<bool(int)>& flag) const;
};

class HintBook {
  public:
    // Reads a hint file; throws HintError.
    static HintBook load(const std::string& path);

    // The step to hint at for these flags, or nothing when every step is done; with `seen`, a
    // last step whose ending has been seen comes after every other step.
    const HintStep* next(const std::function<bool(int)>& flag,
                         const std::function<bool(const std::string&)>& seen = {}) const;
    const std::vector<HintStep>& steps() const { return steps_; }
    // What the hint window says when no step is left.
    const HintText& noneLeft() const { return none_; }
    const std::string& file() const { return file_; }

  private:
    std::string file_;
    std::vector<HintStep> steps_;
    HintText none_;
};

} // namespace game
