#pragma once
// What the room answers to a tap that changes nothing, and how it holds taps while a timed
// sequence plays.
//
// Every hotspot's bindings run between HotspotAnswer.Before and HotspotAnswer.After. Before
// notes the room's state (every flag, so also the item in hand; both strips' places; which
// sequences run); After compares. A tap that changed none of it shows a caption over the view,
// which fades by itself: the hotspot's own line (`line`, a key of answer.KEY in room1/texts.toml,
// or `onceLine` while flag `onceFlag` is set: the thing as it looks now) or the general one,
// "wrong" with an item in hand on a stage, else "nothing". Unless the tap
// already played a numbered sound, a soft interface sound goes with it. A tap that changed the
// room but left the view where it was, or only brought an item's close-up over it (or another
// close-up of the item), says the hotspot's `changed` line, where it has one (a key put into its
// lock, which the next tap turns; the lamp held up to the mural; the lamp filled from the flask),
// so a step that only a sound marks, or that the close-up hides, is read too; otherwise a tap
// that changed something says nothing. The caption belongs to
// the view it answered: it ends at once when the view changes (a stage, a close-up opened or
// closed) or a later tap changes something. None of it is traced: the caption stays active and
// only its picture and words come and go.
//
// SequenceHold makes the room's buttons (those under its Held objects) take no taps while any
// timed sequence has steps to run, so the view stays where the sequence puts it; buttons
// elsewhere (the menu) keep working. The sequences themselves run as written. A hold that lasts
// past cueDelaySeconds shows its Cue picture turning, so the room reads as busy, not frozen;
// shorter holds show nothing, so they do not flicker. Like the caption, the cue is untraced.

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/types.h"
#include "ui/fading_caption.h"

namespace engine {
class Button;
class Image;
} // namespace engine

namespace room {

class RuleComponent;

// Every timed sequence of the loaded room (the rule components that schedule steps).
std::vector<const RuleComponent*> roomSequences(engine::Runtime& rt);

class TapAnswer : public engine::Component {
  public:
    engine::Object* PanelRooms = nullptr;
    engine::Object* PanelItems = nullptr;
    engine::Object* Words = nullptr; // the caption's text; the caption's picture is on this object
    double shownSeconds = 1.8;       // fully shown, then
    double fadeSeconds = 0.6;        // faded out

    void onStart() override;
    void onUpdate() override;

    void before();
    // `line`: the hotspot's own answer key, or "" for the general one; `inHandToo`: the line
    // holds whatever is in hand (the bar's own buttons), never "wrong"; `changed`: the key said
    // when the tap changed the room and the view stayed (or only an item's close-up came over
    // it), or "" for none.
    void after(const std::string& line, bool inHandToo, const std::string& changed = {});

    // The caption now: its words ("" when none shows) and how opaque it is (0 to 1).
    const std::string& caption() const;
    float opacity() const { return caption_.opacity(); }

  private:
    // Which view shows: both strips' places. A tap that moves either has left its view, and a
    // caption said of one view ends when another shows.
    struct View {
        engine::Vec3 rooms, items;
        friend bool operator==(const View&, const View&) = default;
    };
    struct State {
        std::bitset<256> flags;
        View view;
        std::uint32_t sequences = 0; // one bit per sequence with steps to run
        std::uint64_t sounds = 0;
        bool fading = false; // a scene change has begun
        friend bool operator==(const State&, const State&) = default;
    };
    State now();
    void say(const std::string& words);
    void hide();
    View view() const;

    game::FadingCaption caption_;
    std::vector<const RuleComponent*> sequences_;
    State before_;
    bool noted_ = false;
    View shownView_; // the view the caption answered
};

class HotspotAnswer : public engine::Component {
  public:
    std::string line;       // answer key in room1/texts.toml, or "" for the general line
    bool inHandToo = false; // the line also with an item in hand (no item is used on it)
    std::string changed;    // answer key said when a tap changes the room and the view stays
    std::string onceLine;   // answer key said in place of `line` while flag onceFlag is set
    int onceFlag = -1;      // (the mural once its stars are lit); -1: none

    void Before();
    void After();
};

class SequenceHold : public engine::Component {
  public:
    std::vector<engine::Object*> Held; // every button under these is held
    engine::Object* Cue = nullptr;     // its picture shows while a hold lasts
    double cueDelaySeconds = 0.3;
    float cueTurnSpeed = 60; // degrees a second, clockwise

    void onStart() override;
    void onUpdate() override;
    bool holding() const { return holding_; }
    bool cueShown() const;

  private:
    class CueTurn;
    void showCue(double heldFor);

    std::vector<engine::Button*> buttons_; // those that took taps when the room started
    std::vector<const RuleComponent*> sequences_;
    engine::Image* cue_ = nullptr;
    double heldSince_ = 0;
    bool holding_ = false;
};

} // namespace room
