#pragma once
// The show-hotspots aid's layout: which labelled buttons a tap can reach now, and where each
// one's label goes, on a tag that covers no other tag and, where there is room, no other button.
// Kept apart from the renderer so that a test can lay out every view with the real font.

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/types.h"

namespace engine {
class Runtime;
}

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

} // namespace backends
