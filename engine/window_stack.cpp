/*
 * Keeps the shown windows listed in drawing order. track() and forget() register and remove
 * windows and mark the stack stale; the next update() compares each window's visibility with its
 * stored opening number, renumbers those that came or went and then rebuilds the open list.
 * isOpen() and modalRoot() read that list, so a window that has just appeared counts from the next
 * update().
 */
#include "engine/window_stack.h"

#include <algorithm>

#include "engine/object.h"
#include "engine/runtime.h"

namespace engine {

namespace {

bool shown(const Window& w) {
    const Object& o = w.object();
    if (o.dead() || !w.alive() || !o.activeInHierarchy()) return false;
    const Rect r = o.canvasRect();
    const Vec2 canvas = o.runtime().canvasSize();
    // Touching an edge is not enough: on a canvas 100 wide, x = 100 is off, and so is x = -50 with
    // a width of 50.
    return r.x < canvas.x && r.y < canvas.y && r.x + r.w > 0 && r.y + r.h > 0;
}

// Lower in the stack: windows before overlays, then the earlier opened, then the earlier made.
bool below(const Window& a, std::size_t ia, const Window& b, std::size_t ib) {
    if (a.overlay != b.overlay) return !a.overlay;
    if (a.openedAt() != b.openedAt()) return a.openedAt() < b.openedAt();
    return ia < ib;
}

} // namespace

void WindowStack::track(Window& w) {
    all_.push_back(&w);
    stale_ = true;
}

void WindowStack::forget(const Component* c) {
    // The object's mark is cleared here because update() no longer visits a forgotten window.
    for (Window* w : all_)
        if (w == c && w->openedAt_ != 0) w->object().stacked_ = false;
    std::erase(all_, c);
    std::erase(open_, c);
    stale_ = true;
}

void WindowStack::update(std::uint64_t objectChanges, std::uint64_t moves) {
    if (!stale_ && objectChanges == seenChanges_ && moves == seenMoves_) return;
    stale_ = false;
    seenChanges_ = objectChanges;
    seenMoves_ = moves;
    bool changed = false;
    for (Window* w : all_) {
        const bool now = shown(*w);
        if (now == (w->openedAt_ != 0)) continue;
        // Raised before use, so the first window gets 1 and 0 stays free to mean closed; a
        // reopened window gets a new, higher number.
        w->openedAt_ = now ? ++opened_ : 0;
        w->object().stacked_ = now;
        changed = true;
    }
    // A forgotten window needs no rebuild: forget() took it out of open_, and the rest keep their
    // order.
    if (!changed) return;
    open_.clear();
    // Insertion by stack order: a handful of windows, and no sort buffer to allocate.
    for (std::size_t i = 0; i < all_.size(); ++i) {
        Window* w = all_[i];
        if (w->openedAt_ == 0) continue;
        auto at = open_.end();
        while (at != open_.begin()) {
            Window* prev = *(at - 1);
            const auto pi =
                static_cast<std::size_t>(std::find(all_.begin(), all_.end(), prev) - all_.begin());
            if (below(*prev, pi, *w, i)) break;
            --at;
        }
        open_.insert(at, w);
    }
}

bool WindowStack::isOpen(const Object& root) const {
    return std::any_of(open_.begin(), open_.end(), [&](const Window* w) { return &w->object() == &root; });
}

const Object* WindowStack::modalRoot() const {
    // Overlays are passed over even with modal left at its default of true.
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
        if ((*it)->modal && !(*it)->overlay) return &(*it)->object();
    return nullptr;
}

} // namespace engine
