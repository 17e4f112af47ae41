#pragma once
// One player of the room for the proof: the real runtime, scene, rule tables and components,
// headless, from a new game. It can be put into any state it has seen before (a key), lists the
// moves a player has there (taps on what the screen shows) and plays one, waiting out whatever
// it starts. One per thread; nothing is shared between players but the compiled rules.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/types.h"
#include "room/rules.h"

namespace engine {
class Button;
class ContentFolders;
class Object;
class Registry;
class Runtime;
} // namespace engine

namespace game {
class FlagManager;
}

namespace room {
class CombinationLock;
}

namespace prove {

// Everything that decides what the player can do next. Running sequences are waited out, so a
// state never holds one; the selected item is among the flags (11 to 20). The dials are not:
// every answer move turns them to its combination first, so where they stood changes nothing
// a move does (a state is entered with them at 0, and walkthroughs play on from where they are).
struct StateKey {
    std::array<std::uint64_t, 4> flags{};
    std::uint8_t stage = 0;
    std::int8_t view = -1; // item view shown, -1 with the item strip closed

    bool flag(int n) const { return (flags[static_cast<std::size_t>(n) / 64] >> (n % 64)) & 1; }
    friend bool operator==(const StateKey&, const StateKey&) = default;
};

std::uint64_t hashOf(const StateKey& key);

// The whole seconds a walkthrough waits after a move that ran this many frames (a sequence).
inline int waitSeconds(int frames) {
    return frames / 60 + 1;
}

// A move: a tap on one button, or a lock's answer as one combination class (its dials turned to
// the solution, or to one wrong combination, then the answer button).
struct Move {
    int button = -1; // index into RoomPlayer::buttons()
    int lock = -1;   // with a lock's answer button: the lock, by index
    bool right = false;
};

// What a move led to.
struct Outcome {
    StateKey next;
    int ending = 0;                // 1 or 2 when the move began the fade to that ending
    int frames = 0;                // frames run after the move, sequences waited out
    std::vector<std::string> taps; // the buttons tapped, in order (a lock's answer taps its dials)
};

class RoomPlayer {
  public:
    // Builds the runtime on these content folders, loads the room as a new game does and closes
    // the greeting windows. Throws std::runtime_error naming what is missing.
    explicit RoomPlayer(const std::vector<std::string>& contentDirs);
    ~RoomPlayer();
    RoomPlayer(const RoomPlayer&) = delete;
    RoomPlayer& operator=(const RoomPlayer&) = delete;

    const room::RuleProgram& program() const { return *program_; }
    // The headless script lines that bring a new game to the first state.
    static std::vector<std::string> openingScript();
    StateKey firstState() const { return first_; }

    // Puts the room into a state: the room as it started, then the state's flags and strips,
    // and a frame for everything that follows the flags.
    void enter(const StateKey& key);
    // The moves of the state entered last, in a fixed order.
    void moves(std::vector<Move>& out);
    // Plays a move from the state entered last; the room is in that state again afterwards.
    Outcome play(const Move& move);
    // Plays a move and stays where it led, as a player going on would (dials and all).
    Outcome advance(const Move& move);

    std::string describe(const Move& move) const;
    const std::vector<bool>& rowsTaken() const { return rowsTaken_; }
    const std::vector<bool>& stagesShown() const { return stagesShown_; } // by stage number
    int lockCount() const { return static_cast<int>(locks_.size()); }

  private:
    struct ButtonInfo {
        engine::Object* object;
        engine::Button* button;
        int group;         // -1 always on the canvas; else index into groups_
        int order;         // in draw order: later lies on top
        bool move;         // runs one of the room's rule handlers (not a menu, the title or an ad)
        int lock = -1;     // a lock's answer button: the lock
        bool dial = false; // a lock's dial: reached through the lock's answer moves only
    };
    struct LockInfo {
        room::CombinationLock* component;
        int values;
        std::vector<int> solution;
    };
    struct Snapshot {
        std::vector<bool> active; // every object's own switch, in objects_ order
        StateKey key;
        std::vector<std::vector<int>> dials; // by lock
    };

    StateKey read() const;
    void write(const StateKey& key);
    void snapshot(Snapshot& into) const;
    Outcome playOnly(const Move& move);
    void restore(const Snapshot& s);
    void settle(Outcome& out);
    void noteStage();
    struct Cover {
        engine::Rect rect;
        int order;
    };
    bool tappable(const ButtonInfo& b, const std::vector<Cover>& covers) const;

    std::unique_ptr<engine::Registry> registry_;
    std::unique_ptr<engine::Runtime> rt_;
    std::shared_ptr<const room::RuleProgram> program_;
    game::FlagManager* flags_ = nullptr;
    engine::Object* rooms_ = nullptr;
    engine::Object* items_ = nullptr;
    std::vector<engine::Object*> objects_;
    std::vector<ButtonInfo> buttons_;
    std::vector<engine::Object*> groups_; // stages and item views: their buttons show only with them
    std::vector<int> groupOrder_;         // each group's place in draw order
    std::vector<bool> groupOpaque_;       // whether its own picture hides what lies under it
    std::vector<LockInfo> locks_;
    Snapshot start_, entered_;
    StateKey first_;
    std::vector<bool> rowsTaken_, stagesShown_;
    std::optional<std::string> ending_; // the scene a row began to fade to during this move
};

} // namespace prove
