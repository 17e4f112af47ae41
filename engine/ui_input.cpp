#include "engine/ui_input.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/runtime.h"
#include "engine/ui.h"

namespace engine {

namespace {
constexpr float kDragSlop = 12; // canvas pixels a press in the list may wander and still choose
constexpr int kWheelRows = 3;   // rows one wheel notch scrolls
} // namespace

bool UiInput::onCanvas(Vec2 p) const {
    Vec2 canvas = rt_.canvasSize();
    return p.x >= 0 && p.y >= 0 && p.x < canvas.x && p.y < canvas.y;
}

void UiInput::pointerDown(Vec2 p) {
    letGoOfHidden();
    if (list_.isOpen()) { // the list is modal: a press elsewhere only closes it
        if (auto letter = list_.letterAt(p)) {
            list_.jumpTo(*letter);
        } else if (list_.area().contains(p.x, p.y)) {
            listPress_ = true;
            listDragged_ = false;
            listPressAt_ = listLast_ = p;
        } else {
            list_.close();
        }
        return;
    }
    if (!onCanvas(p)) return;

    // The topmost control under the point takes the press, as buttonAt picks buttons.
    struct Hit {
        Vec2 p;
        Slider* slider = nullptr;
        Dropdown* dropdown = nullptr;
    } hit{p};
    const Object* modal = rt_.windows().modalRoot();
    rt_.forEachInOrder([&hit, modal](Object& o) {
        if (&o == modal) hit = {hit.p}; // nothing behind a modal window takes the press
        if (!o.activeInHierarchy() || !o.canvasRect().contains(hit.p.x, hit.p.y)) return;
        if (o.get<TapShield>()) hit = {hit.p}; // what lies under it takes no press
        auto* b = o.get<Button>();
        if (b && !b->covers(o.canvasRect(), hit.p)) b = nullptr;
        auto* s = o.get<Slider>();
        auto* d = o.get<Dropdown>();
        if (s || d || (b && b->interactable)) hit = {hit.p, s, s ? nullptr : d};
    });
    if (hit.slider) {
        dragged_ = hit.slider;
        dragAt_ = p;
        dragPending_ = true;
        applyDrag();
    } else if (hit.dropdown) {
        if (!hit.dropdown->options().empty()) list_.open(*hit.dropdown, rt_.canvasSize());
    } else {
        queueTap(p);
    }
}

void UiInput::pointerMove(Vec2 p) {
    letGoOfHidden();
    if (dragged_) { // applied once per frame: the latest position is all that matters
        dragAt_ = p;
        dragPending_ = true;
    }
    if (listPress_) {
        if (!listDragged_ && std::hypot(p.x - listPressAt_.x, p.y - listPressAt_.y) > kDragSlop)
            listDragged_ = true;
        if (listDragged_) list_.scrollBy(listLast_.y - p.y);
        listLast_ = p;
    }
}

void UiInput::pointerUp(Vec2 p) {
    letGoOfHidden();
    if (dragged_) {
        dragAt_ = p;
        dragPending_ = true;
        applyDrag();
        dragged_ = nullptr;
    }
    if (listPress_) {
        listPress_ = false;
        if (listDragged_) return;
        if (auto i = list_.optionAt(p)) choose(*list_.dropdown(), *i);
    }
}

void UiInput::scroll(float notches) {
    letGoOfHidden();
    if (list_.isOpen()) list_.scrollBy(-notches * list_.rowHeight() * kWheelRows);
}

Object* UiInput::buttonAt(Vec2 p) const {
    Object* hit = nullptr;
    const Object* modal = rt_.windows().modalRoot();
    rt_.forEachInOrder([&](Object& o) {
        if (&o == modal) hit = nullptr; // nothing behind a modal window takes the press
        if (!o.activeInHierarchy()) return;
        auto* b = o.get<Button>();
        if (b && b->interactable && b->covers(o.canvasRect(), p)) hit = &o; // later draws on top
    });
    return hit;
}

Object* UiInput::pressedAt(Vec2 p) const {
    Object* hit = nullptr;
    const Object* modal = rt_.windows().modalRoot();
    rt_.forEachInOrder([&](Object& o) {
        if (&o == modal) hit = nullptr;
        if (!o.activeInHierarchy()) return;
        if (o.get<TapShield>() && o.canvasRect().contains(p.x, p.y)) hit = nullptr;
        auto* b = o.get<Button>();
        if (b && b->interactable && b->covers(o.canvasRect(), p)) hit = &o;
    });
    return hit;
}

bool UiInput::tapAt(Vec2 p) {
    Object* o = pressedAt(p);
    return o && tap(*o);
}

bool UiInput::tap(Object& o) {
    if (o.dead() || !o.activeInHierarchy()) return false;
    auto* b = o.get<Button>();
    if (!b || !b->interactable) return false;
    b->tap();
    return true;
}

void UiInput::queueTap(Vec2 p) {
    taps_.push_back(p);
}

void UiInput::choose(Dropdown& dropdown, int index) {
    if (list_.dropdown() == &dropdown) list_.close();
    if (dropdown.object().activeInHierarchy()) dropdown.select(index);
}

void UiInput::frameInput() {
    letGoOfHidden();
    applyDrag();
    // By index: a tap may queue another (a handler pressing for the player); it waits a frame.
    const std::size_t n = taps_.size();
    for (std::size_t i = 0; i < n; ++i)
        tapAt(taps_[i]);
    taps_.erase(taps_.begin(), taps_.begin() + static_cast<std::ptrdiff_t>(n));
}

void UiInput::forget(const Component* c) {
    if (c == dragged_) dragged_ = nullptr;
    if (c == list_.dropdown()) {
        list_.close();
        listPress_ = false;
    }
}

void UiInput::applyDrag() {
    if (!dragged_ || !dragPending_) return;
    dragPending_ = false;
    Rect r = dragged_->object().canvasRect();
    double t = r.w > 0 ? std::clamp(static_cast<double>((dragAt_.x - r.x) / r.w), 0.0, 1.0) : 0.0;
    dragged_->setValue(dragged_->min + t * (dragged_->max - dragged_->min));
}

// What the input holds must still be on screen; anything hidden or ended is let go of.
void UiInput::letGoOfHidden() {
    if (dragged_ && (!dragged_->alive() || !dragged_->object().activeInHierarchy())) dragged_ = nullptr;
    if (Dropdown* d = list_.dropdown(); d && (!d->alive() || !d->object().activeInHierarchy())) {
        list_.close();
        listPress_ = false;
    }
}

} // namespace engine
