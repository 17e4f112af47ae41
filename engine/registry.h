#pragma once
// The registry: component types by name, their scene-set fields and their operations. Scene
// files and the headless driver reach everything through these names. One C++ type may be
// registered under several names, each with fields and operations of its own (the room's seven
// timed sequences are one class); code then finds its instances by name, not by C++ type.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/types.h"

namespace engine {

class Object;
struct TypeInfo;

// A button or event binding "Type.Operation" with an optional fixed number.
struct Binding {
    const TypeInfo* type = nullptr;
    const OpInfo* op = nullptr;
    std::optional<double> arg;
    std::string text; // as written, for messages
};

enum class FieldKind {
    Number,
    Bool,
    Text,
    ObjectRef,
    ComponentRef,
    ObjectList,
    TextList,
    NumberList,
    Bindings
};

using FieldValue = std::variant<double, bool, std::string, Object*, std::vector<Object*>,
                                std::vector<std::string>, std::vector<double>, std::vector<Binding>>;

struct FieldInfo {
    std::string name;
    FieldKind kind;
    const std::type_info* componentType = nullptr;           // for ComponentRef: what it must find
    std::function<bool(const Component&)> accepts = nullptr; // for ComponentRef
    std::function<void(Component&, const FieldValue&)> assign;
    std::size_t minCount = 0, maxCount = std::size_t(-1); // for NumberList: how many numbers
    bool wholeNumber = false;                             // for Number: an int member
    // For references: sets what the field holds to nothing where it is a destroyed object or
    // component, so a handler finds it missing instead of following a freed pointer.
    std::function<void(Component&)> forgetDead = nullptr;
};

struct OpInfo {
    std::string name;
    bool takesNumber = false;
    std::function<void(Component&, double)> run;
};

// Per-type slot for the runtime's cached singleton instances: one small integer per C++ type,
// assigned on first use, so a cached lookup is an index and a null test.
std::size_t nextTypeSlot();
template <class T> struct TypeSlot { static inline const std::size_t index = nextTypeSlot(); };

struct TypeInfo {
    std::string name;
    std::type_index cppType = typeid(void);
    std::size_t slot = 0;
    std::function<std::unique_ptr<Component>()> make;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    // Whether the type has a frame hook or a GUI pass of its own: the frame visits only those.
    bool hasUpdate = true;
    bool hasGui = true;
    // Whether its frame hook changes things as time passes (a spinner, a blink, a countdown),
    // not only in answer to input and calls: while one runs, a window keeps drawing.
    bool animates = false;

    const FieldInfo* field(std::string_view n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    const OpInfo* op(std::string_view n) const {
        for (auto& o : ops)
            if (o.name == n) return &o;
        return nullptr;
    }
};

template <class T> class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}
    const TypeInfo& info() const { return info_; }

    // Marks the type's frame hook as one that changes things as time passes.
    TypeBuilder& animated() {
        info_.animates = true;
        return *this;
    }

    // Scene-set fields, by member type.
    TypeBuilder& field(std::string name, double T::*m) { return num(std::move(name), m); }
    TypeBuilder& field(std::string name, float T::*m) { return num(std::move(name), m); }
    TypeBuilder& field(std::string name, int T::*m) { return num(std::move(name), m); }
    TypeBuilder& field(std::string name, bool T::*m) {
        return add(std::move(name), FieldKind::Bool,
                   [m](T& c, const FieldValue& v) { c.*m = std::get<bool>(v); });
    }
    TypeBuilder& field(std::string name, std::string T::*m) {
        return add(std::move(name), FieldKind::Text,
                   [m](T& c, const FieldValue& v) { c.*m = std::get<std::string>(v); });
    }
    TypeBuilder& field(std::string name, Object* T::*m) {
        add(std::move(name), FieldKind::ObjectRef,
            [m](T& c, const FieldValue& v) { c.*m = std::get<Object*>(v); });
        return forgetting([m](T& c) {
            if (c.*m && (c.*m)->dead()) c.*m = nullptr;
        });
    }
    // A destroyed object in the list becomes nullptr in its place, so positions keep their meaning.
    TypeBuilder& field(std::string name, std::vector<Object*> T::*m) {
        add(std::move(name), FieldKind::ObjectList,
            [m](T& c, const FieldValue& v) { c.*m = std::get<std::vector<Object*>>(v); });
        return forgetting([m](T& c) {
            for (Object*& o : c.*m)
                if (o && o->dead()) o = nullptr;
        });
    }
    TypeBuilder& field(std::string name, std::vector<std::string> T::*m) {
        return add(std::move(name), FieldKind::TextList,
                   [m](T& c, const FieldValue& v) { c.*m = std::get<std::vector<std::string>>(v); });
    }
    TypeBuilder& field(std::string name, std::vector<double> T::*m) {
        return add(std::move(name), FieldKind::NumberList,
                   [m](T& c, const FieldValue& v) { c.*m = std::get<std::vector<double>>(v); });
    }
    // A colour as [r, g, b] or [r, g, b, a], each 0 to 1.
    TypeBuilder& field(std::string name, Color T::*m) {
        add(std::move(name), FieldKind::NumberList, [m](T& c, const FieldValue& v) {
            auto& n = std::get<std::vector<double>>(v);
            Color col;
            if (n.size() >= 3)
                col = {float(n[0]), float(n[1]), float(n[2]), n.size() > 3 ? float(n[3]) : 1.f};
            c.*m = col;
        });
        info_.fields.back().minCount = 3;
        info_.fields.back().maxCount = 4;
        return *this;
    }
    TypeBuilder& field(std::string name, std::vector<Binding> T::*m) {
        return add(std::move(name), FieldKind::Bindings,
                   [m](T& c, const FieldValue& v) { c.*m = std::get<std::vector<Binding>>(v); });
    }
    // A reference to the component of type C on the object the scene names.
    template <class C>
    TypeBuilder& field(std::string name, C* T::*m) requires std::is_base_of_v<Component, C> {
        add(std::move(name), FieldKind::ComponentRef,
            [m](T& c, const FieldValue& v) { c.*m = std::get<Object*>(v)->template get<C>(); });
        info_.fields.back().componentType = &typeid(C);
        info_.fields.back().accepts = [](const Component& c) {
            return dynamic_cast<const C*>(&c) != nullptr;
        };
        return forgetting([m](T& c) {
            if (c.*m && !static_cast<const Component*>(c.*m)->alive()) c.*m = nullptr;
        });
    }
    // Operations, callable from scene bindings, delayed calls and the driver's `call`.
    TypeBuilder& op(std::string name, void (T::*fn)()) {
        return addOp(std::move(name), false, [fn](T& c, double) { (c.*fn)(); });
    }
    TypeBuilder& op(std::string name, void (T::*fn)(int)) {
        return addOp(std::move(name), true, [fn](T& c, double a) { (c.*fn)(static_cast<int>(a)); });
    }
    TypeBuilder& op(std::string name, void (T::*fn)(float)) {
        return addOp(std::move(name), true, [fn](T& c, double a) { (c.*fn)(static_cast<float>(a)); });
    }
    // An operation given as a callable, for operations that come from data (rule tables).
    TypeBuilder& op(std::string name, std::function<void(T&)> fn) {
        return addOp(std::move(name), false, [fn = std::move(fn)](T& c, double) { fn(c); });
    }
    // A field given as a callable, for fields that come from data.
    TypeBuilder& objectField(std::string name, std::function<void(T&, Object*)> fn) {
        return add(std::move(name), FieldKind::ObjectRef,
                   [fn = std::move(fn)](T& c, const FieldValue& v) { fn(c, std::get<Object*>(v)); });
    }
    // The same with a way to read the field back, so that a destroyed object reads as missing.
    TypeBuilder& objectField(std::string name, std::function<void(T&, Object*)> set,
                             std::function<Object*(const T&)> get) {
        objectField(std::move(name), set);
        return forgetting([set = std::move(set), get = std::move(get)](T& c) {
            if (Object* o = get(c); o && o->dead()) set(c, nullptr);
        });
    }

  private:
    TypeBuilder& forgetting(std::function<void(T&)> fn) {
        info_.fields.back().forgetDead = [fn = std::move(fn)](Component& c) { fn(static_cast<T&>(c)); };
        return *this;
    }
    template <class N> TypeBuilder& num(std::string name, N T::*m) {
        add(std::move(name), FieldKind::Number,
            [m](T& c, const FieldValue& v) { c.*m = static_cast<N>(std::get<double>(v)); });
        info_.fields.back().wholeNumber = std::is_integral_v<N>;
        return *this;
    }
    TypeBuilder& add(std::string name, FieldKind kind, std::function<void(T&, const FieldValue&)> fn) {
        if (info_.field(name)) throw std::logic_error(info_.name + ": field '" + name + "' declared twice");
        info_.fields.push_back(
            {std::move(name), kind, nullptr, nullptr,
             [fn = std::move(fn)](Component& c, const FieldValue& v) { fn(static_cast<T&>(c), v); }});
        return *this;
    }
    TypeBuilder& addOp(std::string name, bool takesNumber, std::function<void(T&, double)> fn) {
        if (info_.op(name)) throw std::logic_error(info_.name + ": operation '" + name + "' declared twice");
        info_.ops.push_back({std::move(name), takesNumber,
                             [fn = std::move(fn)](Component& c, double a) { fn(static_cast<T&>(c), a); }});
        return *this;
    }
    TypeInfo& info_;
};

// Named sets of booleans the driver can read and write ("flags", "consent"), provided by
// the game so that the engine need not know what they mean.
struct FlagSetHooks {
    int size = 0;
    std::function<bool(Runtime&, int)> get;
    std::function<void(Runtime&, int, bool)> set;
};

class Registry {
  public:
    template <class T> TypeBuilder<T> add(std::string name) {
        return add<T>(std::move(name), [] { return std::make_unique<T>(); });
    }
    // With a factory, for types whose instances need something at construction (a rule table).
    template <class T> TypeBuilder<T> add(std::string name, std::function<std::unique_ptr<T>()> make) {
        if (byName_.count(name)) throw std::logic_error("component type '" + name + "' registered twice");
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->cppType = typeid(T);
        info->slot = TypeSlot<T>::index;
        // The hooks are known from T, so a factory must make exactly T, not something derived.
        info->make = [make = std::move(make), name]() -> std::unique_ptr<Component> {
            std::unique_ptr<T> c = make();
            if (c && typeid(*c) != typeid(T))
                throw std::logic_error("the factory of component type '" + name + "' makes another type");
            return c;
        };
        info->hasUpdate = !std::is_same_v<decltype(&T::onUpdate), void (Component::*)()>;
        info->hasGui = !std::is_same_v<decltype(&T::onGui), void (Component::*)(Gui&)>;
        TypeInfo& ref = *info;
        byName_[name] = info.get();
        // A second name makes the C++ type ambiguous: lookups by type then find nothing.
        if (auto [it, fresh] = byType_.try_emplace(typeid(T), info.get()); !fresh) it->second = nullptr;
        types_.push_back(std::move(info));
        return TypeBuilder<T>(ref);
    }

    const TypeInfo* find(std::string_view name) const {
        auto it = byName_.find(std::string(name));
        return it == byName_.end() ? nullptr : it->second;
    }
    // The type registered for a C++ type; nothing when it has no name or several.
    const TypeInfo* find(const std::type_info& t) const {
        auto it = byType_.find(t);
        return it == byType_.end() ? nullptr : it->second;
    }
    template <class T> const TypeInfo& require() const {
        auto* t = find(typeid(T));
        if (!t)
            throw std::logic_error(std::string("component type not registered under one name: ") +
                                   typeid(T).name());
        return *t;
    }
    const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

    // Parses "Type.Operation" or "Type.Operation NUMBER"; throws std::invalid_argument naming
    // the unknown part.
    Binding parseBinding(std::string_view text) const;

    void addFlagSet(std::string name, FlagSetHooks hooks) { flagSets_[std::move(name)] = std::move(hooks); }
    const FlagSetHooks* flagSet(std::string_view name) const {
        auto it = flagSets_.find(std::string(name));
        return it == flagSets_.end() ? nullptr : &it->second;
    }

  private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::map<std::string, const TypeInfo*, std::less<>> byName_;
    std::map<std::type_index, const TypeInfo*> byType_;
    std::map<std::string, FlagSetHooks, std::less<>> flagSets_;
};

} // namespace engine
