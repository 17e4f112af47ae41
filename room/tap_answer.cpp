#include "room/tap_answer.h"

#include <memory>

#include "audio/audio_manager.h"
#include "core/fade_manager.h"
#include "core/flag_store.h"
#include "engine/audio.h"
#include "engine/object.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "room/room_texts.h"
#include "room/rules.h"
#include "room/timed_sequence.h"

namespace room {

namespace {

constexpr int kFirstSelectionFlag = 11; // flag 10 + k: item k is in hand
constexpr int kItemCount = 10;
constexpr float kSoftVolume = 0.35f; // the interface sounds are rendered as loud as the effects

bool itemInHand(const std::bitset<256>& flags) {
    for (int k = 0; k < kItemCount; ++k)
        if (flags.test(static_cast<std::size_t>(kFirstSelectionFlag + k))) return true;
    return false;
}

void collectButtons(engine::Object& o, std::vector<engine::Button*>& out) {
    if (auto* b = o.get<engine::Button>(); b && b->interactable) out.push_back(b);
    for (engine::Object* child : o.children())
        collectButtons(*child, out);
}

} // namespace

std::vector<const RuleComponent*> roomSequences(engine::Runtime& rt) {
    std::vector<const RuleComponent*> out;
    rt.forEachInOrder([&](engine::Object& o) {
        for (const auto& c : o.components())
            if (auto* s = dynamic_cast<const TimedSequence*>(c.get()); s && s->alive()) out.push_back(s);
    });
    return out;
}

// ---------------------------------------------------------------------------------------------

void TapAnswer::onStart() {
    caption_.attach(object(), Words);
    sequences_ = roomSequences(runtime());
    if (engine::Text* words = caption_.words()) words->text.clear();
}

TapAnswer::State TapAnswer::now() {
    State s;
    if (const game::FlagManager* flags = game::FlagManager::Peek(runtime()))
        for (int n = 0; n < kFlagCount; ++n)
            s.flags.set(static_cast<std::size_t>(n), flags->get(n));
    s.view = view();
    for (std::size_t k = 0; k < sequences_.size() && k < 32; ++k)
        if (sequences_[k]->stepsPending()) s.sequences |= 1u << k;
    s.sounds = runtime().classState<RoomSoundCount>().played;
    if (const game::FadeManager* fader = game::FadeManager::Peek(runtime())) s.fading = fader->isFading;
    return s;
}

void TapAnswer::before() {
    before_ = now();
    noted_ = true;
}

void TapAnswer::after(const std::string& line, bool inHandToo, const std::string& changed) {
    if (!noted_) return;
    noted_ = false;
    const State after = now();
    const bool heard = after.sounds != before_.sounds;
    State same = after;
    same.sounds = before_.sounds; // a sound alone changes nothing in the room
    const RoomTexts& texts = roomTexts(runtime());
    if (!(same == before_)) {
        // A view left behind (a stage, a close-up, a scene fading out) needs no words; one that
        // stays may say what the tap did there, and so may an item's close-up that now shows
        // over the same stage (the lamp held up to the mural shows the lamp, not what its light
        // fell on; the lamp, filled, shows the flask emptied beside it).
        const bool viewStays = after.view == before_.view && !after.fading;
        const bool closeUpShows = after.view.rooms == before_.view.rooms && !after.fading &&
                                  static_cast<int>(after.view.items.x) != itemsClosedX();
        if (!changed.empty() && (viewStays || closeUpShows))
            say(texts.text("answer." + changed));
        else
            hide(); // an earlier failure's words would read as this tap's answer
        return;
    }

    // An item's own close-up acts with that item, so only a stage says the item is wrong.
    const bool closeUp = PanelItems && static_cast<int>(PanelItems->localPosition().x) != itemsClosedX();
    const bool holding = itemInHand(after.flags);
    std::string key = "answer.nothing";
    if (holding && !closeUp && !inHandToo)
        key = "answer.wrong";
    else if (!line.empty())
        key = "answer." + line;
    say(texts.text(key));

    game::AudioManager* player = game::AudioManager::Peek(runtime());
    if (!heard && (!player || player->se))
        runtime().audio().playOneShot(holding ? "use_nothing" : "tap_nothing", kSoftVolume);
}

void TapAnswer::say(const std::string& words) {
    engine::Text* text = caption_.words();
    if (!text || words.empty()) return;
    text->text = words;
    caption_.show(runtime().time());
    shownView_ = view();
}

void TapAnswer::hide() {
    if (!caption_.shown()) return;
    caption_.hide();
    caption_.words()->text.clear(); // shown only with words
}

TapAnswer::View TapAnswer::view() const {
    return {PanelRooms ? PanelRooms->localPosition() : engine::Vec3{},
            PanelItems ? PanelItems->localPosition() : engine::Vec3{}};
}

void TapAnswer::onUpdate() {
    if (!caption_.shown()) return;
    if (view() != shownView_) return hide(); // said of another view
    if (caption_.fade(runtime().time(), shownSeconds, fadeSeconds)) caption_.words()->text.clear();
}

const std::string& TapAnswer::caption() const {
    static const std::string none;
    return caption_.words() ? caption_.words()->text : none;
}

// ---------------------------------------------------------------------------------------------

void HotspotAnswer::Before() {
    if (auto* answer = runtime().findActive<TapAnswer>()) answer->before();
}

void HotspotAnswer::After() {
    auto* answer = runtime().findActive<TapAnswer>();
    if (!answer) return;
    const game::FlagManager* flags = game::FlagManager::Peek(runtime());
    const bool later = flags && onceFlag >= 0 && onceFlag < flags->size && flags->get(onceFlag);
    answer->after(later ? onceLine : line, inHandToo, changed);
}

// ---------------------------------------------------------------------------------------------

void SequenceHold::onStart() {
    buttons_.clear();
    for (engine::Object* o : Held)
        if (o) collectButtons(*o, buttons_);
    sequences_ = roomSequences(runtime());
    cue_ = Cue ? Cue->get<engine::Image>() : nullptr;
    if (cue_) cue_->enabled = false;
    frameHookOnChange(); // a sequence starting or ending its steps counts as a change
}

// Turns the cue each frame of a hold, and so keeps a window drawing while it lasts: the hold's own
// hook runs only on changes, and the room sleeps otherwise.
class SequenceHold::CueTurn : public engine::Routine {
  public:
    explicit CueTurn(SequenceHold& hold) : hold_(hold) {}
    bool step() override {
        hold_.showCue(hold_.holding_ ? hold_.runtime().time() - hold_.heldSince_ : -1);
        return hold_.holding_;
    }

  private:
    SequenceHold& hold_;
};

void SequenceHold::onUpdate() {
    bool running = false;
    for (const RuleComponent* s : sequences_)
        running = running || s->stepsPending();
    if (running == holding_) return;
    holding_ = running;
    for (engine::Button* b : buttons_)
        b->interactable = !running;
    heldSince_ = runtime().time();
    if (!running)
        showCue(-1);
    else if (cue_)
        runtime().startRoutine(object(), std::make_unique<CueTurn>(*this));
}

void SequenceHold::showCue(double heldFor) {
    if (!cue_) return;
    cue_->enabled = heldFor >= cueDelaySeconds;
    if (cue_->enabled) Cue->setRotationZ(static_cast<float>(-(heldFor - cueDelaySeconds) * cueTurnSpeed));
}

bool SequenceHold::cueShown() const {
    return cue_ && cue_->enabled;
}

} // namespace room
