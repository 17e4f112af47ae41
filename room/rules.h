#pragma once

// The room's rule tables: every handler that tests flags and then moves strips, writes flags,
// plays sounds or shows and hides objects is a row table in a plain-text rule file, compiled
// once into a RuleProgram and run against a RuleHost that stands for the owning component.
//
// File format (content/room1.rules is the full example):
//
//     # comment
//     Moves.Idou05brask                  handler header: Owner.Operation at the left margin
//         109 110     : stage 004        indented rows: conditions ':' effects
//         109 !110    : stage 003
//         !109 !110   : stage 002
//     Moves.Idou03brask
//         always      : set 110, stage 004, sound 11, sound 12
//     lock Braskbox2Answer dials 3 values 6 solution 4 1 5 : sound 4, stage 032
//
// A condition is a conjunction of flag tests, read left to right: N holds while flag N is set,
// !N while it is clear; "always", "otherwise" or nothing at all holds every time. The first row
// whose tests all hold runs its effects in order and the handler ends; with no such row nothing
// happens. A row ending in a comma continues on the next line.
//
// Effects:
//     set N, clear N         write flag N (0..255)
//     sound N                play sound effect N
//     stage N                show stage N (1..stageCount()) on the room strip
//     view ITEMk_v           show an item view on the item strip (itemViews())
//     close items            move the item strip to its closed position
//     show NAME, hide NAME   switch the owner's object field NAME on or off
//     after SECONDS OP       schedule the owner's operation OP once, SECONDS from now
//     call OP                run the owner's operation OP at once
//     fade SCENE SECONDS     fade to scene SCENE over SECONDS
//     ask SERVICE REQUEST    ask one of the host's named services ("ask ads hide banners")
//     destroy self           destroy the owner component
//
// Lock rows (one per dial lock): "lock OWNER dials N values V solution S1 .. SN [needs F] :
// success effects". The lock's PushBottonK advances dial K-1 (pressDial) and AnswerButton checks
// the dials (answer); the dial values are scene-lifetime state that the caller holds.
//
// Handlers named Start and Update are, by convention, run from the owner's start and per-frame
// hooks. Stage and item-view setters (STAGE001, ITEM1_1, ...) are not rules: the host provides
// them, and rules reach them through "stage" and "view".

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace room {

inline constexpr int kFlagCount = 256;

// The room's stage count, item views (in strip order: a view's index is its place on the item
// strip) and strip step come from the room model (room/room_model.h).
int stageCount();
std::span<const std::string> itemViews();

// Strip positions (local x; y and z stay 0).
int stageX(int stage);
int itemViewX(int view);
int itemsClosedX();

// Index of an item view by name, or nothing for a name that is not a view.
std::optional<int> itemViewIndex(std::string_view name);

// What a running handler may do; one host stands for one owner component. Any call may throw
// (a missing object, say): the interpreter keeps no state of its own, so the handler simply
// stops there with the effects before it applied.
class RuleHost {
  public:
    virtual ~RuleHost() = default;
    virtual bool flag(int n) = 0; // n in 0..255
    virtual void setFlag(int n, bool set) = 0;
    virtual void sound(int n) = 0;
    virtual void stage(int n) = 0;                     // n in 1..stageCount()
    virtual void view(int index) = 0;                  // index into itemViews()
    virtual void closeItems() = 0;                     // item strip to itemsClosedX()
    virtual void setActive(int slot, bool active) = 0; // slot: index into RuleOwner::slots
    // Schedule the owner's operation once; `operation` stays valid while the program lives.
    virtual void after(double seconds, std::string_view operation) = 0;
    virtual void fade(std::string_view scene, double seconds) = 0;
    // A request to a named service of the host ("ads", "hide banners"); which exist is the
    // host's to say, checked against RuleProgram::serviceRequests when the program is bound.
    virtual void ask(std::string_view service, std::string_view request) = 0;
    virtual void destroySelf() = 0;
    // The row a handler is about to run (RuleProgram::rowCount numbers them), before its first
    // effect: a lock's opening counts as its row. Tools that watch play (a proof of the room)
    // listen here; throwing ends the handler before the row's effects.
    virtual void took(std::uint32_t /*row*/) {}
};

// A rule file that cannot be used; what() is "FILE:LINE: message" naming the bad word.
class RuleError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct HandlerId {
    std::uint32_t index = 0;
    friend bool operator==(HandlerId, HandlerId) = default;
};

struct LockId {
    std::uint32_t index = 0;
    friend bool operator==(LockId, LockId) = default;
};

struct RuleOwner {
    std::string name;
    std::vector<HandlerId> handlers; // in file order
    std::vector<std::string> slots;  // object field names, in order of first use
    std::optional<LockId> lock;
};

// One distinct "ask SERVICE REQUEST" of the file, with the line that first asks it.
struct ServiceRequest {
    std::string service;
    std::string request;
    int line = 0;
};

struct DialLock {
    int dials = 0;
    int values = 0;               // a dial runs 0..values-1 and wraps to 0
    std::vector<int> solution;    // one value per dial
    std::optional<int> extraFlag; // must be set as well for the lock to open
};

class RuleProgram {
  public:
    // Throws RuleError; fileName only labels the messages.
    static RuleProgram compile(std::string_view text, std::string_view fileName);

    std::span<const RuleOwner> owners() const { return owners_; }
    const RuleOwner* findOwner(std::string_view name) const;
    // Name lookups are for binding at load time; run() itself never searches.
    std::optional<HandlerId> find(std::string_view owner, std::string_view operation) const;
    std::string_view handlerName(HandlerId id) const { return handlers_.at(id.index).name; }
    const RuleOwner& ownerOf(HandlerId id) const { return owners_[handlers_.at(id.index).owner]; }

    // Runs one handler: first row that holds, its effects in order. Allocates nothing.
    void run(HandlerId id, RuleHost& host) const;
    // The handlers a handler calls, when calling them in order is all it does (one row, no
    // tests, only calls); empty otherwise. A host may then remember each call's run apart.
    std::vector<HandlerId> callsOnly(HandlerId id) const;
    // The index of a handler's first row, as RuleHost::took counts rows.
    std::uint32_t firstRow(HandlerId id) const;

    // Every service request the file makes, so that a host can refuse the ones it cannot serve.
    std::span<const ServiceRequest> serviceRequests() const { return requests_; }

    // Every row of the file, handler rows in file order and then one per lock (its opening).
    std::uint32_t rowCount() const { return static_cast<std::uint32_t>(rows_.size() + locks_.size()); }
    // Where a row is written: its line, and its handler ("Moves.Idou05brask", "lock Braskbox1Answer").
    int rowLine(std::uint32_t row) const;
    std::string rowHandler(std::uint32_t row) const;
    // The scene a row fades to, if one of its effects is a fade.
    std::optional<std::string_view> rowFade(std::uint32_t row) const;

    const DialLock& lock(LockId id) const { return locks_.at(id.index).lock; }
    // PushBottonK (button = K, 1..dials): sound 3, then advance dial K-1. Returns the dial's new
    // value, which is also the index of the picture the dial must now show.
    int pressDial(LockId id, std::span<int> dials, int button, RuleHost& host) const;
    // AnswerButton: dial-by-dial compare, then the extra flag; success runs the lock's effects,
    // failure plays sound 5 only. The dials are never changed. Returns whether it opened.
    bool answer(LockId id, std::span<const int> dials, RuleHost& host) const;
    // The bare dial step: dial + 1, wrapping at the lock's value count; returns the new value.
    static int advanceDial(const DialLock& lock, std::span<int> dials, int dial);

  private:
    friend class RuleCompiler;

    enum class Op : std::uint8_t {
        Set,
        Clear,
        Sound,
        Stage,
        View,
        CloseItems,
        Show,
        Hide,
        After,
        Call,
        Fade,
        Ask,
        DestroySelf,
    };
    struct Test {
        std::uint8_t flag;
        bool set;
    };
    struct Effect {
        Op op;
        std::int32_t arg; // flag, sound, stage, view, slot, handler, scene or request index by op
        double seconds;   // After and Fade
    };
    struct Range {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };
    struct Row {
        Range tests;
        Range effects;
        std::uint32_t handler = 0;
        int line = 0;
    };
    struct Handler {
        std::string name;
        std::uint32_t owner;
        Range rows;
    };
    struct CompiledLock {
        DialLock lock;
        std::uint32_t owner;
        Range effects;
        int line = 0;
    };

    void apply(Range effects, RuleHost& host) const;

    std::vector<RuleOwner> owners_;
    std::vector<Handler> handlers_;
    std::vector<Row> rows_;
    std::vector<Test> tests_;
    std::vector<Effect> effects_;
    std::vector<std::string> scenes_;
    std::vector<ServiceRequest> requests_;
    std::vector<CompiledLock> locks_;
    std::map<std::string, std::uint32_t, std::less<>> ownerIndex_;
    std::vector<std::map<std::string, std::uint32_t, std::less<>>> handlerIndex_; // per owner
};

// Reads and compiles a rule file; throws RuleError when it cannot be read or compiled.
RuleProgram loadRuleFile(const std::string& path);

} // namespace room
