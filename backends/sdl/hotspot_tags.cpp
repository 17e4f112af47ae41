/*
 * Finds the labelled buttons a tap can reach and gives each one's tag a spot that hides as little
 * as possible. A walk over the runtime's objects builds the reachable list, dropping what a modal
 * root or a tap shield cuts off. The tappable ones become tags in the same order, which placing
 * reads as depth, later meaning on top. Tag sizes must be set between collecting and placing, as
 * layOutTags does. HotspotLayout keeps both lists between frames and compares the runtime's change
 * counters to tell whether they still hold.
 */
#include "backends/sdl/hotspot_tags.h"

#include "engine/object.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "engine/window_stack.h"

namespace backends {

namespace {

// Shared area of the two rectangles. Both sides are tested because two negative ones would
// multiply to a positive area.
float overlap(const engine::Rect& a, const engine::Rect& b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

bool within(const engine::Rect& inner, const engine::Rect& outer) {
    // Lets an edge stick out by up to one canvas pixel, so that rounding does not make a covered
    // button count as uncovered.
    constexpr float kSlack = 1;
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.w <= outer.x + outer.w + kSlack && inner.y + inner.h <= outer.y + outer.h + kSlack;
}

bool onCanvas(const engine::Rect& r, engine::Vec2 canvas) {
    return (r.w > 0 || r.h > 0) && r.x < canvas.x && r.y < canvas.y && r.x + r.w > 0 && r.y + r.h > 0;
}

struct Collecting {
    const engine::Runtime& rt;
    engine::Vec2 canvas;
    std::vector<ReachableButton>& out;
};

// The tag borrows the button's label and shape by pointer, so it must not be used once the button
// is gone.
HotspotTag tagOf(const ReachableButton& b) {
    return {b.outline, &b.button->label, &b.button->outline, 0, 0, {}};
}

} // namespace

void collectReachable(const engine::Runtime& rt, engine::Vec2 canvas, std::vector<ReachableButton>& out) {
    out.clear();
    Collecting c{rt, canvas, out};
    // One pointer captured: the walk's function object needs no allocation.
    rt.forEachInOrder([s = &c](engine::Object& o) {
        if (&o == s->rt.windows().modalRoot()) s->out.clear(); // what lies behind cannot be tapped
        if (!o.activeInHierarchy()) return;
        const engine::Rect r = o.canvasRect();
        // Runs before this object's own buttons are added, so a shield never removes a button on
        // the same object. A button only partly under the shield stays.
        if (o.get<engine::TapShield>())
            std::erase_if(s->out, [&r](const ReachableButton& b) { return within(b.outline, r); });
        for (auto& comp : o.components())
            if (auto* b = dynamic_cast<engine::Button*>(comp.get());
                b && comp->alive() && !b->label.empty() && onCanvas(r, s->canvas))
                s->out.push_back({b, r, b->interactable});
    });
}

// The one-off form of HotspotLayout::collect: it keeps no state and allocates its working list on
// each call.
void collectHotspots(const engine::Runtime& rt, engine::Vec2 canvas, std::vector<HotspotTag>& out) {
    std::vector<ReachableButton> reachable;
    collectReachable(rt, canvas, reachable);
    out.clear();
    for (const ReachableButton& b : reachable)
        if (b.tappable) out.push_back(tagOf(b));
}

HotspotLayout::HotspotLayout(const engine::Runtime& rt) : rt_(rt) {
    reachable_.reserve(512);
    tags_.reserve(512);
}

bool HotspotLayout::current(engine::Vec2 canvas, engine::Rect bounds, float textScale) const {
    // The object counter must be compared before the buttons are looked at below: a changed count
    // may mean that a stored pointer dangles.
    if (!laidOut_ || !windowsSeen_ || rt_.objectChanges() != objectChanges_ || rt_.moves() != moves_ ||
        canvas != canvas_ || bounds != bounds_ || textScale != textScale_)
        return false;
    // Nothing was destroyed since (that is an object change), so every button is still there.
    return std::all_of(reachable_.begin(), reachable_.end(),
                       [](const ReachableButton& b) { return b.button->interactable == b.tappable; });
}

// Buttons that take no taps stay in reachable_ without a tag, so that current() notices when one
// of them becomes interactable.
void HotspotLayout::collect(engine::Vec2 canvas, engine::Rect bounds, float textScale) {
    collectReachable(rt_, canvas, reachable_);
    tags_.clear();
    for (const ReachableButton& b : reachable_)
        if (b.tappable) tags_.push_back(tagOf(b));
    laidOut_ = true;
    objectChanges_ = rt_.objectChanges();
    moves_ = rt_.moves();
    // Asked with the two counts just stored. If the stack has not caught up with them, current()
    // fails and the next update collects again.
    windowsSeen_ = rt_.windows().followed(objectChanges_, moves_);
    canvas_ = canvas;
    bounds_ = bounds;
    textScale_ = textScale;
}

float tapAreaOver(const engine::Rect& area, const HotspotTag& button) {
    const float whole = overlap(area, button.outline);
    // With fewer than six numbers there is no usable shape, and the whole rectangle counts.
    if (whole == 0 || !button.shape || button.shape->size() < 6) return whole;
    const float x0 = std::max(area.x, button.outline.x), y0 = std::max(area.y, button.outline.y);
    const float w = std::min(area.x + area.w, button.outline.x + button.outline.w) - x0;
    const float h = std::min(area.y + area.h, button.outline.y + button.outline.h) - y0;
    // Samples the centres of 8 x 4 equal cells of the overlap. For an overlap of 80 x 40 (3200)
    // with 24 of the 32 points inside the shape, the result is 2400.
    constexpr int kAcross = 8, kDown = 4;
    int inside = 0;
    for (int i = 0; i < kAcross; ++i)
        for (int k = 0; k < kDown; ++k)
            inside += engine::outlineCovers(*button.shape, button.outline,
                                            {x0 + w * (i + 0.5f) / kAcross, y0 + h * (k + 0.5f) / kDown});
    return whole * static_cast<float>(inside) / (kAcross * kDown);
}

void placeTags(std::vector<HotspotTag>& tags, engine::Rect bounds) {
    const auto clampTo = [&bounds](engine::Rect t) {
        // The inner max keeps the upper limit from falling below the lower one, which std::clamp
        // forbids. A tag of width 340 in bounds 300 wide from 0 gets both limits at 4 and overruns
        // on the right.
        t.x = std::clamp(t.x, bounds.x + kTagInset,
                         std::max(bounds.x + kTagInset, bounds.x + bounds.w - kTagInset - t.w));
        t.y = std::clamp(t.y, bounds.y + kTagInset,
                         std::max(bounds.y + kTagInset, bounds.y + bounds.h - kTagInset - t.h));
        return t;
    };
    // The topmost button's tag first: the view's own buttons keep their places, and the things
    // drawn under them find room around.
    for (std::size_t i = tags.size(); i-- > 0;) {
        HotspotTag& t = tags[i];
        const engine::Rect& r = t.outline;
        const float w = t.tag.w, h = t.tag.h;
        const bool fits = w <= r.w - 2 * kTagInset;
        // A tag wider than its outline hangs over both sides, or over one.
        const float left = fits ? r.x + kTagInset : r.x + (r.w - w) / 2;
        const float right = fits ? r.x + r.w - kTagInset - w : r.x;
        // When the tag does not fit, the three names change meaning. For an outline at x 500, 100
        // wide, and a tag of 340, left is 380 (centred), right is 500 (hanging over to the right)
        // and centre is 260 (hanging over to the left).
        const float centre = fits ? r.x + (r.w - w) / 2 : r.x + r.w - w;
        const float before = r.x - kTagInset - w, after = r.x + r.w + kTagInset;
        const float top = r.y + kTagInset, bottom = r.y + r.h - kTagInset - h, middle = r.y + (r.h - h) / 2;
        const float above = r.y - kTagInset - h, below = r.y + r.h + kTagInset;
        // On the outline's top first, where the eye looks for it; then elsewhere on it, then
        // beside it.
        const std::array<engine::Vec2, 24> places = {
            {{left, top},           {right, top},           {centre, top},         {left, bottom},
             {right, bottom},       {centre, middle},       {left, middle},        {right, middle},
             {left, above},         {right, above},         {left, below},         {right, below},
             {centre, above},       {centre, below},        {after, top},          {before, top},
             {after, middle},       {before, middle},       {before, bottom},      {right, below + h / 2},
             {left, below + h / 2}, {right, above - h / 2}, {left, above - h / 2}, {before, below}}};
        // What a tag must not cover: the tags already placed, and the buttons over its own (a
        // tap there goes to them). What it had better not: the things drawn under it.
        float bestCovered = 0, bestUnder = 0;
        bool found = false;
        for (const engine::Vec2& p : places) {
            const engine::Rect candidate = clampTo({p.x, p.y, w, h});
            float covered = 0, under = 0;
            for (std::size_t j = 0; j < tags.size(); ++j) {
                if (j == i) continue;
                // Tags below i have no place yet, so only their buttons can count, as `under`.
                if (j > i) covered += overlap(candidate, tags[j].tag);
                // A button this one lies within is no obstacle: its tag is on it anyway.
                if (!within(r, tags[j].outline)) (j > i ? covered : under) += tapAreaOver(candidate, tags[j]);
            }
            // Any smaller `covered` wins, however large `under` is; `under` only breaks ties. The
            // comparisons are strict, so among equals the earlier place in the list stays.
            if (!found || covered < bestCovered || (covered == bestCovered && under < bestUnder)) {
                t.tag = candidate;
                bestCovered = covered;
                bestUnder = under;
                found = true;
            }
            // No later place can beat zero on both counts.
            if (covered == 0 && under == 0) break;
        }
    }
}

} // namespace backends
