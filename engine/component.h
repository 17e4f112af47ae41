#pragma once
// Component: a piece of behaviour on an object. The runtime calls its hooks; it reaches the
// rest of the world through runtime() and object().

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace engine {

class Object;
class Runtime;
class SceneLoader;
class Gui;
struct TypeInfo;
struct OpInfo;

// Thrown to end the handler that needed something missing (a lookup that yielded nothing,
// an unset scene reference). The runtime catches it at every entry point and goes on with
// the next event; whoever throws has already logged why.
struct HandlerAbort {};

class Component {
  public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // A new component of the type, wired to its object, the object's runtime and the type: the
    // one place components are made (the runtime adds it to the object and runs its hooks).
    static std::unique_ptr<Component> create(const TypeInfo& type, Object& owner);

    // Hooks. Every created hook of a newly loaded scene runs before any started hook of it.
    virtual void onCreate() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onGui(Gui&) {}
    virtual void onPause(bool /*paused*/) {} // true: going to the background; false: back

    Object& object() const { return *object_; }
    Runtime& runtime() const { return *runtime_; }
    const TypeInfo& type() const { return *type_; }
    bool alive() const { return !dead_; }

    // Runs one of this component's own operations, by name, once after `seconds` counted from
    // now. Nothing cancels it; it never runs once this component is gone.
    void invoke(std::string_view operation, double seconds);

    // Ends this component at once (it gets no further hooks, calls or lookups); memory goes at
    // the frame's destruction point. With a delay, the same happens that much later.
    void destroySelf(double seconds = 0);

  protected:
    // Ends this component's frame hook for good, for a hook that knows, once started, that it
    // will never have work: the frame stops visiting it.
    void endFrameHook();
    // For a frame hook that only follows state (flags, objects shown or hidden) and never time:
    // from now on the frame visits it only when Runtime::changes() has moved since its last
    // visit, so a quiet frame costs it nothing.
    void frameHookOnChange() { onChangeOnly_ = true; }

  private:
    friend class Runtime;
    friend class SceneLoader;
    friend class Object;
    Object* object_ = nullptr;
    Runtime* runtime_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool dead_ = false;
    bool created_ = false;
    bool started_ = false;
    bool startQueued_ = false; // in the runtime's pending starts
    bool frameHookEnded_ = false;
    bool onChangeOnly_ = false;
    std::uint64_t seenChanges_ = ~std::uint64_t{0}; // Runtime::changes() at the last frame hook
};

} // namespace engine
