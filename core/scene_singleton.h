#pragma once
// Base of the game's managers: Instance returns the cached live instance, or searches the
// loaded scenes for an active one; when there is none it logs "<Type>is nothing".

#include <string>

#include "engine/registry.h"
#include "engine/runtime.h"

namespace game {

template <class T> class SceneSingleton : public engine::Component {
  public:
    // The live instance or nullptr. Once cached this is an index and a null test.
    static T* Instance(engine::Runtime& rt) {
        engine::Component*& slot = rt.instanceSlot(engine::TypeSlot<T>::index);
        if (slot) return static_cast<T*>(slot);
        const engine::TypeInfo& type = rt.registry().template require<T>();
        slot = rt.findActive(type);
        if (!slot) rt.log(type.name + "is nothing");
        return static_cast<T*>(slot);
    }
    // The same lookup without the log line, for tools that only look.
    static T* Peek(engine::Runtime& rt) {
        engine::Component*& slot = rt.instanceSlot(engine::TypeSlot<T>::index);
        if (!slot) slot = rt.findActive(rt.registry().template require<T>());
        return static_cast<T*>(slot);
    }
    // The live instance, or the end of the handler that needed it.
    static T& Get(engine::Runtime& rt) {
        if (T* t = Instance(rt)) return *t;
        throw engine::HandlerAbort{};
    }
};

} // namespace game
