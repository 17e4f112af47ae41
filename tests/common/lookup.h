#pragma once
// Objects and components of a runtime's scenes by name. A name the scene lacks throws, so the
// test fails naming it instead of crashing on a null pointer.

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/runtime.h"

namespace testsupport {

inline engine::Object& objectNamed(const engine::Runtime& rt, std::string_view name) {
    engine::Object* o = rt.find(name);
    if (!o) throw std::logic_error("no object " + std::string(name));
    return *o;
}

template <class T> T& componentOn(const engine::Runtime& rt, std::string_view objectName) {
    T* c = objectNamed(rt, objectName).get<T>();
    if (!c) throw std::logic_error("no such component on " + std::string(objectName));
    return *c;
}

} // namespace testsupport
