#include "room/rule_component.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "ads/banners.h"
#include "audio/audio_manager.h"
#include "core/fade_manager.h"
#include "core/flag_store.h"
#include "engine/object.h"
#include "engine/runtime.h"

namespace room {

RuleComponent::RuleComponent(std::shared_ptr<const OwnerRules> rules)
    : rules_(std::move(rules)), objects_(rules_->objectFields, nullptr), host_(*this),
      updateCalls_(rules_->update ? rules_->program->callsOnly(*rules_->update) : std::vector<HandlerId>{}),
      callMemos_(updateCalls_.size()) {}

void RuleComponent::onStart() {
    if (!rules_->update) endFrameHook();
    if (rules_->start) runRule(*rules_->start);
}

void RuleComponent::onUpdate() {
    if (!rules_->update) return;
    const game::FlagManager* flags = nullptr; // looked up at the first memo that read flags
    if (updateCalls_.empty()) {
        if (!skips(frame_, flags)) runRemembering(*rules_->update, frame_, flags);
        return;
    }
    // A call skipped here would, run again, find its flags as they were and its objects as it
    // left them: it would change nothing, so the calls that do run still run in order.
    // The Update's one row is taken every frame, though it is not run as a row.
    host_.took(rules_->program->firstRow(*rules_->update));
    // A frame that skipped every call, at the count as it stands: none of them would run now.
    const std::uint64_t changes = runtime().changes(), objectChanges = runtime().objectChanges();
    if (changes == quietAt_) return;
    // With no object changed since the index was whole, only the calls that read a flag that
    // moved need a look, until an object changes in this frame: from there on, every call does.
    const bool indexed = index_.whole(objectChanges);
    CallIndex::Calls listed = 0;
    if (indexed) {
        flags = &index_.store();
        listed = index_.moved();
    }
    bool ran = false, held = true;
    for (std::size_t i = 0; i < updateCalls_.size(); ++i) {
        if (indexed && !(listed >> i & 1) && runtime().objectChanges() == objectChanges) continue;
        FrameMemo& memo = callMemos_[i];
        if (skips(memo, flags)) continue;
        // Out of the index while it runs: a run cut short leaves the index to be made anew.
        if (indexed) index_.leave(i, memo);
        runRemembering(updateCalls_[i], memo, flags);
        ran = true;
        if (!indexed) continue;
        if (memo.heldAt({runtime().changes(), runtime().objectChanges()}))
            index_.join(i, memo);
        else
            held = false; // a run that would do something again (a sound) needs every frame's look
    }
    quietAt_ = ran ? kNoCount : changes;
    // A pass in which nothing changed leaves every memo holding as things stand, if each held.
    const ChangeCounts now{runtime().changes(), runtime().objectChanges()};
    if (now.all != changes || !flags || !held) return;
    if (indexed)
        index_.resume();
    else if (updateCalls_.size() <= CallIndex::kMaxCalls &&
             std::all_of(callMemos_.begin(), callMemos_.end(),
                         [&](const FrameMemo& m) { return m.heldAt(now); }))
        index_.build(callMemos_, *flags, now.objects);
}

bool RuleComponent::skips(FrameMemo& memo, const game::FlagManager*& flags) {
    const ChangeCounts now{runtime().changes(), runtime().objectChanges()};
    if (memo.heldAt(now)) return true; // nothing has moved since it last held
    if (!memo.valid()) return false;
    if (!flags && memo.hasReads()) flags = &game::FlagManager::Get(runtime());
    return memo.unchanged(flags, objects_, now);
}

void RuleComponent::runRemembering(HandlerId id, FrameMemo& memo, const game::FlagManager*& flags) {
    // A run cut short (a missing object) never ends the memo, so the next frame runs again.
    memo.begin();
    host_.beginCall(&memo);
    rules_->program->run(id, host_);
    if (!flags && memo.hasReads()) flags = game::FlagManager::Peek(runtime());
    memo.end({runtime().changes(), runtime().objectChanges()}, flags, objects_);
}

void RuleComponent::runRule(HandlerId id) {
    // The delayed calls run in due order, so the last one due has run once time reaches it; so
    // also when the step ends early (a missing object), or the room's sequences would hold taps
    // for good.
    struct StepsDone {
        RuleComponent& self;
        ~StepsDone() {
            if (self.lastStepDue_ >= 0 && self.runtime().time() >= self.lastStepDue_) {
                self.lastStepDue_ = -1;
                self.runtime().noteChange(); // the sequence has ended (a hold waits for it)
            }
        }
    } done{*this};
    rules_->program->run(id, hostForCall());
}

void RuleComponent::showStage(int stage) {
    engine::require(PanelRooms, runtime(), "").setLocalPosition({static_cast<float>(stageX(stage)), 0, 0});
}

void RuleComponent::showItemView(int view) {
    engine::require(PanelItems, runtime(), "").setLocalPosition({static_cast<float>(itemViewX(view)), 0, 0});
}

void RuleComponent::closeItemView() {
    engine::require(PanelItems, runtime(), "").setLocalPosition({static_cast<float>(itemsClosedX()), 0, 0});
}

// ---------------------------------------------------------------------------------------------
// The rule host

game::FlagManager& RuleComponent::Host::flags() {
    if (!flags_) flags_ = &game::FlagManager::Get(self_.runtime());
    return *flags_;
}

bool RuleComponent::Host::flag(int n) {
    const bool value = flags().get(n);
    if (memo_) memo_->read(n, value);
    return value;
}

void RuleComponent::Host::setFlag(int n, bool set) {
    spoilMemo();
    flags().set(n, set);
}

void RuleComponent::Host::sound(int n) {
    spoilMemo();
    ++self_.runtime().classState<RoomSoundCount>().played;
    game::playSE(self_.runtime(), n);
}

void RuleComponent::Host::stage(int n) {
    spoilMemo();
    self_.showStage(n);
}

void RuleComponent::Host::view(int index) {
    spoilMemo();
    self_.showItemView(index);
}

void RuleComponent::Host::closeItems() {
    spoilMemo();
    self_.closeItemView();
}

void RuleComponent::Host::setActive(int slot, bool active) {
    const auto s = static_cast<std::size_t>(slot);
    engine::Object& o = engine::require(self_.objects_[s], self_.runtime(), "");
    if (memo_) memo_->wrote(s, active);
    // The per-frame rules write every frame; most writes find the object as it should be.
    if (o.activeSelf() != active) o.setActive(active);
}

void RuleComponent::Host::after(double seconds, std::string_view operation) {
    spoilMemo();
    if (self_.lastStepDue_ < 0) self_.runtime().noteChange(); // a sequence begins
    // Due as the runtime counts it (now + seconds), so that the step's own run clears it.
    self_.lastStepDue_ = std::max(self_.lastStepDue_, self_.runtime().time() + seconds);
    self_.invoke(operation, seconds);
}

void RuleComponent::Host::fade(std::string_view scene, double seconds) {
    spoilMemo();
    game::fadeTo(self_.runtime(), std::string(scene), static_cast<float>(seconds));
}

namespace {

// The services a room rule may ask for, by name and request.
struct Service {
    std::string_view name;
    std::string_view request;
    void (*run)(engine::Runtime&);
};
constexpr Service kServices[] = {
    {"ads", "hide banners", game::hideBothBanners}, // top first, then bottom
};

const Service* findService(std::string_view name, std::string_view request) {
    for (const Service& s : kServices)
        if (s.name == name && s.request == request) return &s;
    return nullptr;
}

} // namespace

bool RuleComponent::offers(std::string_view service, std::string_view request) {
    return findService(service, request) != nullptr;
}

void RuleComponent::Host::ask(std::string_view service, std::string_view request) {
    spoilMemo();
    const Service* s = findService(service, request);
    if (!s) throw std::logic_error("no service " + std::string(service) + " '" + std::string(request) + "'");
    s->run(self_.runtime());
}

void RuleComponent::Host::took(std::uint32_t row) {
    if (!watch_) watch_ = &self_.runtime().classState<RuleWatch>();
    if (watch_->took) watch_->took(row);
}

void RuleComponent::Host::destroySelf() {
    spoilMemo();
    self_.destroySelf();
}

} // namespace room
