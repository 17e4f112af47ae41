#pragma once
// The show-hotspots aid's layout: which labelled buttons a tap can reach now, and where each
// one's label goes, on a tag that covers no other tag and, where there is room, no other button.
// Kept apart from the renderer so that a test can lay out every view with the real font, and
// check the layout the window keeps between frames.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/types.h"

namespace engine {
class Button;
class Runtime;
} // namespace engine

namespace backends {

struct HotspotTag {
    engine::Rect outline;                       // the button's rectangle (canvas)
    const std::string* label = nullptr;         // its few words
    const std::vector<double>* shape = nullptr; // its tap shape, in fractions of outline
    int fontSize = 0;                           // the label's size on its tag
    float wrap = 0;                             // the width it wraps at; 0: one line
    engine::Rect tag;                           // where the tag lies (canvas)
};

// Tag metrics, in canvas pixels.
inline constexpr float kTagInset = 4, kTagPad = 8, kTagLeast = 340, kTagLeastHeight = 40;
inline constexpr std::array<int, 3> kTagSizes = {28, 25, 22}; // the last is the floor

// The labelled, interactable buttons on the canvas that a tap can reach, in drawing order:
// none behind a modal window, and none wholly under a tap shield drawn after them (the room
// behind a close-up). Buttons under a picture still count: the outline shows them.
void collectHotspots(const engine::Runtime& rt, engine::Vec2 canvas, std::vector<HotspotTag>& out);

// A labelled button on the canvas that a tap could reach, whether or not it takes taps: those
// that collectHotspots keeps are the ones that did when it was collected.
struct ReachableButton {
    const engine::Button* button = nullptr;
    engine::Rect outline;  // canvas
    bool tappable = false; // interactable when collected
};
void collectReachable(const engine::Runtime& rt, engine::Vec2 canvas, std::vector<ReachableButton>& out);

// Where the tags go within `bounds` (the canvas less what covers it), their sizes set: the
// topmost button's first, each at the first of a few places on or beside its outline that
// covers no tag placed before it and the least of the other buttons (those it lies within aside).
void placeTags(std::vector<HotspotTag>& tags, engine::Rect bounds);

// How much of `area` a button takes taps over: the overlap with its rectangle, less what its
// tap shape leaves out (a notch round a thing drawn over it), estimated on a grid of points.
float tapAreaOver(const engine::Rect& area, const HotspotTag& button);

// Sizes each tag (fontSize, wrap, tag.w and tag.h) and places them. measure(label, fontSize,
// wrap) is the label's set size in canvas pixels, wrapped at `wrap` unless it is 0. A label
// too long for one line on its outline is set smaller, down to a size still read at arm's
// length, and then wrapped.
template <class Measure>
void layOutTags(std::vector<HotspotTag>& tags, engine::Rect bounds, Measure&& measure) {
    for (HotspotTag& t : tags) {
        const float widest = std::clamp(t.outline.w - 2 * kTagInset, kTagLeast, bounds.w - 2 * kTagInset);
        const float room = widest - 2 * kTagPad;
        bool set = false;
        for (int size : kTagSizes) {
            const engine::Vec2 one = measure(*t.label, size, 0.f);
            if (one.x <= room) {
                t.fontSize = size;
                t.wrap = 0;
                t.tag.w = one.x + 2 * kTagPad;
                t.tag.h = std::max(kTagLeastHeight, one.y + kTagPad);
                set = true;
                break;
            }
        }
        if (!set) {
            t.fontSize = kTagSizes.back();
            t.wrap = room;
            t.tag.w = widest;
            t.tag.h = std::max(kTagLeastHeight, measure(*t.label, t.fontSize, room).y + kTagPad);
        }
    }
    placeTags(tags, bounds);
}

// The aid's tags from one frame to the next, for one runtime: collected and laid out again only
// when what they rest on moved, so that a steady frame draws them as they are, allocating and
// searching nothing.
class HotspotLayout {
  public:
    explicit HotspotLayout(const engine::Runtime& rt);

    // Lays the tags out anew (and says so) when an object was shown, hidden, made, destroyed,
    // placed or resized since the last layout, a button came to take taps or ceased to (a timed
    // sequence holding the room), or `canvas`, `bounds` (as for layOutTags) or `textScale` (the
    // scale `measure` sets the labels at) differ, or the last layout was made before the window
    // stack had followed what changed; otherwise the last layout stands.
    template <class Measure>
    bool update(engine::Vec2 canvas, engine::Rect bounds, float textScale, Measure&& measure) {
        if (current(canvas, bounds, textScale)) return false;
        collect(canvas, bounds, textScale);
        layOutTags(tags_, bounds, measure);
        return true;
    }
    const std::vector<HotspotTag>& tags() const { return tags_; }
    // The next update lays the tags out afresh: the labels' font changed.
    void forget() { laidOut_ = false; }

  private:
    bool current(engine::Vec2 canvas, engine::Rect bounds, float textScale) const;
    void collect(engine::Vec2 canvas, engine::Rect bounds, float textScale);

    const engine::Runtime& rt_;
    std::vector<ReachableButton> reachable_;
    std::vector<HotspotTag> tags_;
    bool laidOut_ = false;
    bool windowsSeen_ = false; // the window stack had followed every change when collected
    std::uint64_t objectChanges_ = 0, moves_ = 0;
    engine::Vec2 canvas_;
    engine::Rect bounds_;
    float textScale_ = 0;
};

} // namespace backends
