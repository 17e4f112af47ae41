/*
 * Wires new components to their owner and passes their delayed calls and removal to the runtime.
 */
#include "engine/component.h"

#include <stdexcept>
#include <string>

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/runtime.h"

namespace engine {

std::unique_ptr<Component> Component::create(const TypeInfo& type, Object& owner) {
    auto c = type.make();
    // These are null until here, so a component's constructor must not use object(), runtime() or
    // type().
    c->object_ = &owner;
    c->runtime_ = &owner.runtime();
    c->type_ = &type;
    return c;
}

// The name is looked up at once, so an unknown one throws here, not after the delay.
void Component::invoke(std::string_view operation, double seconds) {
    const OpInfo* op = type_->op(operation);
    if (!op) throw std::logic_error(type_->name + " has no operation '" + std::string(operation) + "'");
    runtime_->invoke(*this, *op, seconds);
}

void Component::endFrameHook() {
    frameHookEnded_ = true;
    runtime_->updatersStale_ = true;
}

void Component::destroySelf(double seconds) {
    runtime_->destroy(*this, seconds);
}

} // namespace engine
