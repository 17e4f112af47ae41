#pragma once
// Base of the room's components whose handlers are rows of the room's rule file. The component
// is the rule host: flags go to the flag store, sounds to the sound-effect player, "stage" and
// "view" to its own strip references, "show"/"hide" to its own object fields. A reference or
// manager that is missing ends the handler there (the runtime catches the abort).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/component.h"
#include "room/call_index.h"
#include "room/frame_memo.h"
#include "room/rules.h"

namespace engine {
class Object;
}

namespace room {

// What one component type takes from the rule file. Built once when the types are registered
// and shared, unchanged, by every instance of the type.
// How many numbered sounds the room's rules have played in this run: a tap's answer compares it
// before and after to tell whether the tap was already heard.
struct RoomSoundCount {
    std::uint64_t played = 0;
};

struct OwnerRules {
    std::shared_ptr<const RuleProgram> program;
    const RuleOwner* owner = nullptr; // nullptr: the file has no rows for this type
    // The type's object fields other than the strips, stored by rule slot so that a rule's
    // show or hide is one index: a field that rules name sits at its slot, the others after.
    std::size_t objectFields = 0;
    std::optional<HandlerId> start;  // the handler named Start, run by the start hook
    std::optional<HandlerId> update; // the handler named Update, run every frame
};

// Whoever watches the rows the room's handlers take (the room's proof does): one per runtime, in
// its class-wide state; nothing watches unless `took` is set.
struct RuleWatch {
    std::function<void(std::uint32_t row)> took;
};

class RuleComponent : public engine::Component {
  public:
    explicit RuleComponent(std::shared_ptr<const OwnerRules> rules);

    // The strips of the room; each type registers the ones it has as scene-set fields.
    engine::Object* PanelRooms = nullptr;
    engine::Object* PanelItems = nullptr;

    void onStart() override;
    // Runs the Update handler, unless nothing it read or wrote has changed since its last run.
    void onUpdate() override;

    // Runs one of this type's rule handlers now.
    void runRule(HandlerId id);

    // Whether steps this component scheduled ("after") are still to run: a timed sequence runs.
    bool stepsPending() const { return lastStepDue_ >= 0; }

    // The setter routine behind every STAGEnnn and ITEMk_v operation.
    void showStage(int stage);
    void showItemView(int view);
    void closeItemView();

    // Whether the rules' host serves `ask SERVICE REQUEST` ("ads", "hide banners").
    static bool offers(std::string_view service, std::string_view request);

    // A scene-set object field; `place` comes from the registration (see OwnerRules).
    void setObjectField(std::size_t place, engine::Object* object) {
        objects_.at(place) = object;
        forgetMemos(); // a memo's counts say nothing of a slot pointed elsewhere
    }
    engine::Object* objectField(std::size_t place) const { return objects_.at(place); }

  protected:
    const OwnerRules& rules() const { return *rules_; }
    // The host for one call into the program (a handler, a dial step, an answer).
    RuleHost& hostForCall() {
        host_.beginCall();
        return host_;
    }

  private:
    class Host final : public RuleHost {
      public:
        explicit Host(RuleComponent& self) : self_(self) {}
        // Forgets the flag store found by the previous call; records into `memo` if given.
        void beginCall(FrameMemo* memo = nullptr) {
            flags_ = nullptr;
            memo_ = memo;
        }

        bool flag(int n) override;
        void setFlag(int n, bool set) override;
        void sound(int n) override;
        void stage(int n) override;
        void view(int index) override;
        void closeItems() override;
        void setActive(int slot, bool active) override;
        void after(double seconds, std::string_view operation) override;
        void fade(std::string_view scene, double seconds) override;
        void ask(std::string_view service, std::string_view request) override;
        void destroySelf() override;
        void took(std::uint32_t row) override;

      private:
        // The flag store, looked up at a call's first flag and kept for the rest of it: a
        // per-frame handler reads dozens of flags, and no effect of a handler ends the store.
        game::FlagManager& flags();

        void spoilMemo() {
            if (memo_) memo_->spoil();
        }

        RuleComponent& self_;
        game::FlagManager* flags_ = nullptr;
        FrameMemo* memo_ = nullptr;
        RuleWatch* watch_ = nullptr; // found at the first row taken, then kept
    };

    // Whether the memo says that running its handler again would change nothing.
    bool skips(FrameMemo& memo, const game::FlagManager*& flags);
    // Runs the handler, noting in the memo what it read and wrote.
    void runRemembering(HandlerId id, FrameMemo& memo, const game::FlagManager*& flags);
    void forgetMemos() {
        frame_.begin();
        for (FrameMemo& m : callMemos_)
            m.begin();
        quietAt_ = kNoCount;
        index_.drop();
    }

    std::shared_ptr<const OwnerRules> rules_;
    std::vector<engine::Object*> objects_;
    double lastStepDue_ = -1; // when the last scheduled step falls due; -1: none pending
    Host host_;
    FrameMemo frame_;
    // An Update that only calls handlers remembers each call apart, so that a flag change
    // runs again only the calls that read that flag.
    std::vector<HandlerId> updateCalls_;
    std::vector<FrameMemo> callMemos_;
    CallIndex index_; // which calls read which flag
    static constexpr std::uint64_t kNoCount = ~std::uint64_t{0};
    std::uint64_t quietAt_ = kNoCount; // Runtime::changes() in the last frame that ran no call
};

} // namespace room
