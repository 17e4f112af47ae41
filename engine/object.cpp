/*
 * Changes an object's switch, position and size, and lets the runtime know through objectChanged()
 * or its moves_ counter. The active state is pushed down to the children when it changes, while
 * canvas positions are summed up the parent chain on each request.
 */
#include "engine/object.h"

#include "engine/runtime.h"

namespace engine {

void Object::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    runtime_->objectChanged();
    // The hierarchy state is refreshed before onActivated() receives the object.
    refreshActiveInHierarchy(false);
    runtime_->trace().line(active ? "show" : "hide", name_);
    if (active) runtime_->onActivated(*this);
}

void Object::setLocalPosition(Vec3 p) {
    placeQuietly(p);
    runtime_->trace().line("move", name_, p.x, p.y, p.z);
}

void Object::placeQuietly(Vec3 p) {
    position_ = p;
    ++runtime_->moves_;
}

void Object::setSize(Vec2 s) {
    size_ = s;
    ++runtime_->moves_;
}

void Object::refreshActiveInHierarchy(bool all) {
    const bool now = active_ && (!parent_ || parent_->activeInHierarchy_);
    // Children depend on this node only through this value, so an unchanged one can end the walk.
    if (now == activeInHierarchy_ && !all) return;
    activeInHierarchy_ = now;
    for (Object* c : children_)
        c->refreshActiveInHierarchy(all);
}

// On a 1080 x 1920 canvas, an object at (100, 0) under a parent at (0, 50) has its centre at (640,
// 1010). Rotation is not applied.
Vec2 Object::canvasCentre() const {
    Vec2 c = runtime_->canvasSize();
    c.x /= 2;
    c.y /= 2;
    for (const Object* o = this; o; o = o->parent_) {
        c.x += o->position_.x;
        c.y += o->position_.y;
    }
    return c;
}

Rect Object::canvasRect() const {
    Vec2 c = canvasCentre();
    return {c.x - size_.x / 2, c.y - size_.y / 2, size_.x, size_.y};
}

} // namespace engine
