#include "engine/scene_loader.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include <toml++/toml.h>

#include "engine/runtime.h"

namespace engine {

namespace {

int lineOf(const toml::node& n) {
    return static_cast<int>(n.source().begin.line);
}

struct PendingField {
    Component* component;
    const FieldInfo* field;
    const toml::node* value;
    int line;
};

struct Builder {
    Runtime& rt;
    std::string file;
    std::map<std::string, Object*, std::less<>> byName;

    [[noreturn]] void fail(int line, const std::string& message) { throw SceneError(file, line, message); }

    Object* objectNamed(std::string_view name, int line) {
        if (auto it = byName.find(name); it != byName.end()) return it->second;
        // Persistent objects of earlier scenes may be referred to as well.
        for (Object* root : rt.roots())
            if (root->persistent() && !root->dead() && root->name() == name) return root;
        fail(line, "unknown object '" + std::string(name) + "'");
    }

    std::string text(const toml::node& n, std::string_view what) {
        if (auto* s = n.as_string()) return s->get();
        fail(lineOf(n), std::string(what) + " must be a text");
    }

    double number(const toml::node& n, std::string_view what) {
        if (auto v = n.value<double>(); v && (n.is_integer() || n.is_floating_point())) return *v;
        fail(lineOf(n), std::string(what) + " must be a number");
    }

    std::vector<double> numbers(const toml::node& n, std::string_view what, std::size_t minCount,
                                std::size_t maxCount) {
        auto* arr = n.as_array();
        if (!arr || arr->size() < minCount || arr->size() > maxCount) {
            std::string count; // "2 ", "2 to 3 ", or nothing for a list of any length
            if (maxCount != std::size_t(-1))
                count = std::to_string(minCount) +
                        (minCount == maxCount ? " " : " to " + std::to_string(maxCount) + " ");
            fail(lineOf(n), std::string(what) + " must be a list of " + count + "numbers");
        }
        std::vector<double> out;
        for (auto& e : *arr)
            out.push_back(number(e, what));
        return out;
    }

    // A text or a list of texts, each with its own line for messages.
    struct LineText {
        std::string text;
        int line;
    };
    std::vector<LineText> texts(const toml::node& n, std::string_view what) {
        if (n.is_string()) return {{text(n, what), lineOf(n)}};
        auto* arr = n.as_array();
        if (!arr) fail(lineOf(n), std::string(what) + " must be a list of texts");
        std::vector<LineText> out;
        for (auto& e : *arr)
            out.push_back({text(e, what), lineOf(e)});
        return out;
    }

    FieldValue convert(const PendingField& pf) {
        const toml::node& n = *pf.value;
        const std::string& name = pf.field->name;
        switch (pf.field->kind) {
        case FieldKind::Number: {
            double v = number(n, name);
            if (pf.field->wholeNumber && (v != std::floor(v) || std::fabs(v) > 2147483647.0))
                fail(lineOf(n), name + " must be a whole number");
            return v;
        }
        case FieldKind::Bool:
            if (auto* b = n.as_boolean()) return b->get();
            fail(lineOf(n), name + " must be true or false");
        case FieldKind::Text:
            return text(n, name);
        case FieldKind::ObjectRef:
            return objectNamed(text(n, name), lineOf(n));
        case FieldKind::ComponentRef: {
            Object* o = objectNamed(text(n, name), lineOf(n));
            for (auto& c : o->components())
                if (pf.field->accepts(*c)) return o;
            const TypeInfo* want = rt.registry().find(*pf.field->componentType);
            fail(lineOf(n), name + ": object '" + o->name() + "' has no " + (want ? want->name : "matching") +
                                " component");
        }
        case FieldKind::ObjectList: {
            std::vector<Object*> out;
            for (auto& t : texts(n, name))
                out.push_back(objectNamed(t.text, t.line));
            return out;
        }
        case FieldKind::TextList: {
            std::vector<std::string> out;
            for (auto& t : texts(n, name))
                out.push_back(std::move(t.text));
            return out;
        }
        case FieldKind::NumberList:
            return numbers(n, name, pf.field->minCount, pf.field->maxCount);
        case FieldKind::Bindings: {
            std::vector<Binding> out;
            for (auto& t : texts(n, name)) {
                try {
                    out.push_back(rt.registry().parseBinding(t.text));
                } catch (const std::invalid_argument& e) {
                    fail(t.line, e.what());
                }
            }
            return out;
        }
        }
        fail(pf.line, "unsupported field " + name);
    }
};

} // namespace

SceneLoader::Staged SceneLoader::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SceneError(path, 0, "cannot open scene file");
    std::stringstream ss;
    ss << in.rdbuf();
    return loadText(ss.str(), path);
}

SceneLoader::Staged SceneLoader::loadText(const std::string& textIn, const std::string& fileName) {
    Builder b{rt_, fileName, {}};
    toml::table doc;
    try {
        doc = toml::parse(textIn, fileName);
    } catch (const toml::parse_error& e) {
        throw SceneError(fileName, static_cast<int>(e.source().begin.line), std::string(e.description()));
    }
    for (auto&& [key, value] : doc)
        if (key.str() != "object")
            b.fail(static_cast<int>(key.source().begin.line),
                   "unknown section '" + std::string(key.str()) + "'");

    Staged staged;
    auto* list = doc["object"].as_array();
    if (!list) return staged;

    struct Entry {
        const toml::table* table;
        Object* object;
    };
    std::vector<Entry> entries;
    // Pass 1: objects and their names.
    for (auto& node : *list) {
        auto* t = node.as_table();
        if (!t) b.fail(lineOf(node), "an object must be a table");
        auto* nameNode = t->get("name");
        if (!nameNode) b.fail(lineOf(*t), "object without a name");
        std::string name = b.text(*nameNode, "name");
        if (name.empty()) b.fail(lineOf(*nameNode), "empty object name");
        if (b.byName.count(name)) b.fail(lineOf(*nameNode), "object '" + name + "' defined twice");
        auto o = std::make_unique<Object>(rt_, name);
        b.byName[name] = o.get();
        entries.push_back({t, o.get()});
        staged.objects.push_back(std::move(o));
    }

    // Pass 2: properties, hierarchy and components.
    std::vector<PendingField> fields;
    for (auto& [t, o] : entries) {
        for (auto&& [key, value] : *t) {
            std::string_view k = key.str();
            int line = static_cast<int>(key.source().begin.line);
            if (k == "name" || k == "component") continue;
            if (k == "parent") {
                Object* p = b.objectNamed(b.text(value, "parent"), line);
                if (p->persistent()) b.fail(line, "parent '" + p->name() + "' belongs to another scene");
                for (Object* a = p; a; a = a->parent_)
                    if (a == o) b.fail(line, "object '" + o->name() + "' would be its own ancestor");
                o->parent_ = p;
                p->children_.push_back(o);
            } else if (k == "active") {
                auto* v = value.as_boolean();
                if (!v) b.fail(line, "active must be true or false");
                o->active_ = v->get();
            } else if (k == "position") {
                auto v = b.numbers(value, "position", 2, 3);
                o->position_ = {float(v[0]), float(v[1]), v.size() > 2 ? float(v[2]) : 0.f};
            } else if (k == "size") {
                auto v = b.numbers(value, "size", 2, 2);
                o->size_ = {float(v[0]), float(v[1])};
            } else if (k == "rotation") {
                o->rotationZ_ = float(b.number(value, "rotation"));
            } else {
                b.fail(line, "unknown object property '" + std::string(k) + "'");
            }
        }
        if (auto* comps = t->get("component")) {
            auto* arr = comps->as_array();
            if (!arr) b.fail(lineOf(*comps), "component must be a list of tables ([[object.component]])");
            for (auto& cn : *arr) {
                auto* ct = cn.as_table();
                if (!ct) b.fail(lineOf(cn), "a component must be a table");
                auto* typeNode = ct->get("type");
                if (!typeNode) b.fail(lineOf(*ct), "component without a type");
                std::string typeName = b.text(*typeNode, "type");
                const TypeInfo* type = rt_.registry().find(typeName);
                if (!type) b.fail(lineOf(*typeNode), "unknown component type '" + typeName + "'");
                auto c = Component::create(*type, *o);
                for (auto&& [fk, fv] : *ct) {
                    if (fk.str() == "type") continue;
                    const FieldInfo* f = type->field(fk.str());
                    int line = static_cast<int>(fk.source().begin.line);
                    if (!f) b.fail(line, "unknown field '" + std::string(fk.str()) + "' of " + typeName);
                    fields.push_back({c.get(), f, &fv, line});
                }
                o->components_.push_back(std::move(c));
            }
        }
    }
    // Pass 3: field values, now that every object and component exists.
    for (auto& pf : fields) {
        FieldValue v = b.convert(pf);
        pf.field->assign(*pf.component, v);
    }
    return staged;
}

} // namespace engine
