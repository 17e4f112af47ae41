/*
 * Turns the TOML text of a scene into a staged list of owned objects, or throws a SceneError that
 * carries a file and a line. The text is parsed into a table, an Expander replaces template
 * entries with plain object tables, and three passes then create the objects, set properties,
 * parents and components, and convert field values. Values come last because a field may name an
 * object that stands later in the list. The passes work on pointers into the parsed tables, so the
 * documents and expanders stay alive and unmoved until loading ends. Error positions depend on
 * shared state: the builder's current file and madeFromLine are set before an entry is worked on.
 */
#include "engine/scene_loader.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <sstream>

#include <toml++/toml.h>

#include "engine/content.h"
#include "engine/runtime.h"
#include "engine/toml_guard.h"

namespace engine {

namespace {

// The line a node came from. Nodes made from a template carry no source of their own; they
// report the line of the template entry they were made from.
thread_local int madeFromLine = 0;

// toml++ counts lines from 1, so 0 means that the node was built in memory. The fallback is right
// only while madeFromLine belongs to the entry being handled, which is why the passes of loadText
// set it first.
int lineOf(const toml::node& n) {
    int line = static_cast<int>(n.source().begin.line);
    return line ? line : madeFromLine;
}

// A TOML document, or the line and message of what is wrong with it. Bytes toml++ cannot take
// safely are refused first (engine/toml_guard.h).
struct Parsed {
    // Empty means failure, and then line and message are filled in. Test it before taking the
    // table.
    std::optional<toml::table> doc;
    int line = 0;
    std::string message;
};

// Syntax errors come back as data rather than as an exception, so that the caller can attach its
// own file name. The byte check has to run before toml::parse sees the text.
Parsed parseToml(const std::string& text, const std::string& file) {
    if (auto stray = strayTomlByte(text)) return {std::nullopt, stray->line, stray->message};
    try {
        return {toml::parse(text, file), 0, {}};
    } catch (const toml::parse_error& e) {
        return {std::nullopt, static_cast<int>(e.source().begin.line), std::string(e.description())};
    }
}

// The document in a file, or a SceneError naming the file.
toml::table parseTomlFile(const std::string& path) {
    // Binary mode hands the bytes to the parser as they are on disk, without line ending
    // translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SceneError(path, 0, "cannot open scene file");
    std::stringstream ss;
    ss << in.rdbuf();
    Parsed p = parseToml(ss.str(), path);
    if (!p.doc) throw SceneError(path, p.line, p.message);
    return std::move(*p.doc);
}

// A field value put off until pass 3. It owns nothing: the component belongs to a staged object,
// and the value lies in a parsed document or in an expander's made tables, which must outlive the
// list.
struct PendingField {
    Component* component;
    const FieldInfo* field;
    const toml::node* value;
    int line;
    const std::string* file;
};

// State shared by the whole load. One byName map serves the main file and its includes, so object
// names must be unique across all of them, and fields in one file can refer to objects of another.
struct Builder {
    Runtime& rt;
    std::string file;
    std::map<std::string, Object*, std::less<>> byName;

    [[noreturn]] void fail(int line, const std::string& message) { throw SceneError(file, line, message); }

    // Does not return null: an unknown name throws. Names of this load are tried first, so they
    // win over a persistent object with the same name. Among the runtime's objects only living
    // persistent roots are considered, not their children.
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

    // Finite, and within a float's range: positions, sizes and fields are floats at run time,
    // where nan or inf would spread through every layout and draw.
    double number(const toml::node& n, std::string_view what) {
        auto v = n.value<double>();
        // The explicit type test keeps the accepted nodes to integers and floats, whatever other
        // conversions value<double>() might permit.
        if (!v || !(n.is_integer() || n.is_floating_point()))
            fail(lineOf(n), std::string(what) + " must be a number");
        // Finite as a double is not enough: 1e39 passes isfinite but is beyond a float's range, so
        // the second test refuses it.
        if (!std::isfinite(*v) || std::fabs(*v) > std::numeric_limits<float>::max())
            fail(lineOf(n), std::string(what) + " must be a finite number");
        return *v;
    }

    // Both bounds are inclusive, and a maxCount of size_t(-1) means no upper limit. With 2 and 3,
    // as for a position, a list of four fails with "must be a list of 2 to 3 numbers".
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
    // A single text counts as a list of one, and an empty list gives an empty result. The lines
    // are kept per element so that a bad name in a long list is reported where it stands.
    std::vector<LineText> texts(const toml::node& n, std::string_view what) {
        if (n.is_string()) return {{text(n, what), lineOf(n)}};
        auto* arr = n.as_array();
        if (!arr) fail(lineOf(n), std::string(what) + " must be a list of texts");
        std::vector<LineText> out;
        for (auto& e : *arr)
            out.push_back({text(e, what), lineOf(e)});
        return out;
    }

    // The declared kind of the field, not the type of the TOML node, decides the conversion. Each
    // case returns or ends in fail, which does not return, so no case runs on into the next.
    // Object and component references need the finished name map and component lists.
    FieldValue convert(const PendingField& pf) {
        const toml::node& n = *pf.value;
        const std::string& name = pf.field->name;
        switch (pf.field->kind) {
        case FieldKind::Number: {
            double v = number(n, name);
            // 3.0 is accepted as whole and 2.5 is not. The second test keeps the value between
            // -2147483647 and 2147483647, so it fits a 32-bit signed integer.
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
        // The value handed on is the object, not the component. One component that the field
        // accepts is enough.
        case FieldKind::ComponentRef: {
            Object* o = objectNamed(text(n, name), lineOf(n));
            for (auto& c : o->components())
                if (pf.field->accepts(*c)) return o;
            // Looked up for the message alone. The type may be missing from the registry, and the
            // text then says "matching".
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
                // parseBinding knows nothing of files, so its exception is turned into a
                // SceneError at the line of the text that caused it.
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

// Templates: an object entry with `use` makes the named template's objects, once or once per row
// of a list of tables, with "{key}" in their texts replaced by the row's values.
class Expander {
  public:
    // Keeps references to the builder and the file name and a pointer into doc, so all three must
    // outlive the expander. Templates are looked up in this one document, which means that a file
    // cannot use the templates of another.
    Expander(Builder& b, const toml::table& doc, const std::string& file) : b_(b), file_(file) {
        if (auto* t = doc.get("template")) {
            templates_ = t->as_table();
            if (!templates_) b_.fail(lineOf(*t), "template must be a table of templates ([[template.NAME]])");
        }
    }

    struct Made {
        const toml::table* table;
        int line; // of the template entry it was made from, or of the object itself
        const std::string* file;
    };

    // The document's objects with every template entry replaced by what it makes.
    std::vector<Made> expand(const toml::array& list) {
        std::vector<Made> out;
        for (auto& node : list) {
            auto* t = node.as_table();
            if (!t) b_.fail(lineOf(node), "an object must be a table");
            if (t->contains("use"))
                use(*t, nullptr, out, 0);
            else
                out.push_back({t, lineOf(*t), &file_});
        }
        return out;
    }

  private:
    // One link of a chain that runs from the innermost template entry outwards. The links live on
    // the stack of the recursive use calls and must not be kept after them.
    struct Scope {
        const toml::table* row;
        const toml::node* owner; // the name of the first object of the template that made this row
        const Scope* outer;
    };

    // Entries in the scene have depth 0 and the test is depth > 16, so sixteen levels of nesting
    // below such an entry pass and the seventeenth fails. This stops a template that reaches
    // itself.
    static constexpr int kMaxDepth = 16;

    // Inner scopes hide outer ones. While a template's first object is being made its owner is
    // still null, so "{owner}" there falls through to a row key of that name or to the enclosing
    // template's owner. Returns null if no scope has the key.
    const toml::node* lookup(const Scope* s, std::string_view key) const {
        for (; s; s = s->outer) {
            if (key == "owner" && s->owner) return s->owner;
            if (s->row)
                if (auto* n = s->row->get(key)) return n;
        }
        return nullptr;
    }

    // Parses a data file once per expander and caches it by name. The rows taken from it are used
    // as pointers, which stay valid because a std::map does not move its elements when others are
    // added.
    const toml::table& dataFile(const std::string& name, int line) {
        if (auto it = data_.find(name); it != data_.end()) return it->second;
        if (!isContentName(name))
            b_.fail(line, "'" + name + "' is not a data file name in the content folders");
        std::string path = b_.rt.assetPath(name);
        if (path.empty()) b_.fail(line, "no data file '" + name + "'");
        try {
            return data_.emplace(name, parseTomlFile(path)).first->second;
        } catch (const SceneError& e) {
            // Cuts the full path and the one character after it from the message and puts the
            // short name in front. The error is placed at the entry that asked for the data.
            b_.fail(line, name + ":" + std::string(e.what()).substr(path.size() + 1));
        }
    }

    // Makes every object of the template for the first row, then for the next, calling itself for
    // nested entries. Three rows and a template of two plain objects append six tables to out.
    // Both callers have checked that "use" is present, so reading it below needs no null test.
    void use(const toml::table& entry, const Scope* scope, std::vector<Made>& out, int depth) {
        const int line = lineOf(entry);
        if (depth > kMaxDepth) b_.fail(line, "templates nest too deep (a template that uses itself?)");
        for (auto&& [key, value] : entry)
            if (key.str() != "use" && key.str() != "each" && key.str() != "with")
                b_.fail(lineOf(value), "unknown key '" + std::string(key.str()) + "' of a template entry");
        std::string name = b_.text(*entry.get("use"), "use");
        const toml::node* found = templates_ ? templates_->get(name) : nullptr;
        if (!found) b_.fail(line, "unknown template '" + name + "'");
        const toml::array* objects = found->as_array();
        if (!objects)
            b_.fail(lineOf(*found),
                    "template '" + name + "' must be a list of tables ([[template." + name + "]])");

        // The number of rows decides how often the template is made: one per table for `each`,
        // possibly none, and one for `with`. With neither there is a single null row, so the
        // template is still made once. If both keys are given, `each` wins.
        std::vector<const toml::table*> rows;
        if (auto* each = entry.get("each")) {
            std::string where = b_.text(*each, "each");
            const toml::node* list = nullptr;
            // With a '#', the part before it names a data file and the rest a top-level key in it,
            // as in "items.toml#shop". Without one, the text is a key looked up in the enclosing
            // scopes.
            if (auto hash = where.find('#'); hash != std::string::npos)
                list = dataFile(where.substr(0, hash), lineOf(*each)).get(where.substr(hash + 1));
            else
                list = lookup(scope, where); // a list of the row itself; none makes nothing
            if (list && !list->is_array()) b_.fail(lineOf(*each), where + " is not a list of tables");
            if (list)
                for (auto& r : *list->as_array()) {
                    if (!r.is_table()) b_.fail(lineOf(*each), where + " is not a list of tables");
                    rows.push_back(r.as_table());
                }
        } else if (auto* with = entry.get("with")) {
            if (!with->is_table()) b_.fail(lineOf(*with), "with must be a table");
            rows.push_back(with->as_table());
        } else {
            rows.push_back(nullptr);
        }

        for (const toml::table* row : rows) {
            // Starts empty for each row, so that the objects of one row do not take the name made
            // for the row before.
            const toml::node* owner = nullptr;
            for (auto& node : *objects) {
                auto* t = node.as_table();
                if (!t) b_.fail(lineOf(node), "a template object must be a table");
                // Built anew for each object because owner changes once the first named one has
                // been made.
                Scope here{row, owner, scope};
                if (t->contains("use")) {
                    use(*t, &here, out, depth + 1);
                    continue;
                }
                Holder h = substitute(*t, here);
                // The table moves into the deque before its address is taken. Adding to the end of
                // a deque leaves earlier elements in place, so the pointers in out and the owner
                // node remain valid.
                made_.push_back(std::move(*h.as_table()));
                out.push_back({&made_.back(), lineOf(*t), &file_});
                // Takes the name after substitution, so "{owner}" gives the final text. Objects
                // made by a nested entry do not set the owner of this level.
                if (!owner)
                    if (auto* n = made_.back().get("name")) owner = n;
            }
        }
    }

    // A copy of n with every "{key}" replaced from the scope.
    std::unique_ptr<toml::node> copyOf(const toml::node& n) const {
        // visit supplies the concrete node type, which the copy needs: a toml::node cannot be
        // copied through its base class.
        return n.visit([](auto& v) -> std::unique_ptr<toml::node> {
            return std::make_unique<std::remove_cvref_t<decltype(v)>>(v);
        });
    }

    // A freshly made node, never a reference into the template or the data.
    struct Holder {
        std::unique_ptr<toml::node> node;
        toml::table* as_table() { return node ? node->as_table() : nullptr; }
    };

    // Rebuilds arrays and tables recursively, so texts inside nested component tables are replaced
    // too. Table keys are copied as written, and values other than texts are copied unchanged.
    Holder substitute(const toml::node& n, const Scope& scope) {
        if (auto* s = n.as_string()) return {text(*s, scope)};
        if (auto* a = n.as_array()) {
            auto out = std::make_unique<toml::array>();
            for (auto& e : *a) {
                Holder h = substitute(e, scope);
                out->push_back(std::move(*h.node));
            }
            return {std::move(out)};
        }
        if (auto* t = n.as_table()) {
            auto out = std::make_unique<toml::table>();
            for (auto&& [k, v] : *t) {
                Holder h = substitute(v, scope);
                out->insert(k, std::move(*h.node));
            }
            return {std::move(out)};
        }
        return {copyOf(n)};
    }

    // Inserted values are not scanned again, so braces inside a row's text stay as they are. A key
    // without a value is an error rather than an empty text.
    std::unique_ptr<toml::node> text(const toml::value<std::string>& s, const Scope& scope) {
        const std::string& in = s.get();
        const int line = lineOf(s);
        // "{key}" alone takes the value itself, whatever its type.
        if (in.size() > 2 && in.front() == '{' && in.back() == '}' && in.find('{', 1) == std::string::npos &&
            in.find(':') == std::string::npos) {
            std::string key = in.substr(1, in.size() - 2);
            const toml::node* v = lookup(&scope, key);
            if (!v) b_.fail(line, "no value for {" + key + "}");
            auto out = copyOf(*v);
            return out;
        }
        std::string out;
        for (std::size_t i = 0; i < in.size();) {
            if (in[i] != '{') {
                out += in[i++];
                continue;
            }
            std::size_t close = in.find('}', i);
            if (close == std::string::npos) b_.fail(line, "unclosed { in '" + in + "'");
            std::string key = in.substr(i + 1, close - i - 1);
            std::size_t width = 0;
            // A width may follow the key: "{n:3}" with n = 7 gives "007". The key is cut at the
            // colon after the width is read, since lookup needs the bare name. Without digits atoi
            // gives 0, which means no padding.
            if (auto colon = key.find(':'); colon != std::string::npos) {
                width = static_cast<std::size_t>(std::atoi(key.c_str() + colon + 1));
                key.resize(colon);
            }
            const toml::node* v = lookup(&scope, key);
            if (!v) b_.fail(line, "no value for {" + key + "}");
            std::string piece;
            if (auto* str = v->as_string())
                piece = str->get();
            else if (auto* i64 = v->as_integer())
                piece = std::to_string(i64->get());
            else if (auto* f = v->as_floating_point()) {
                // Default stream formatting writes 0.5 as "0.5", where std::to_string would write
                // "0.500000". It keeps six significant digits.
                std::ostringstream os;
                os << f->get();
                piece = os.str();
            } else
                b_.fail(line, "{" + key + "} is not a text or a number");
            // Pads on the left and does not shorten: 1234 with width 3 stays "1234".
            if (piece.size() < width) piece.insert(0, width - piece.size(), '0');
            out += piece;
            i = close + 1;
        }
        return std::make_unique<toml::value<std::string>>(std::move(out));
    }

    Builder& b_;
    const std::string& file_;
    const toml::table* templates_ = nullptr;
    // Owns the tables made from templates. Pending fields point into them, so the expander has to
    // live until the field values have been assigned.
    std::deque<toml::table> made_;
    std::map<std::string, toml::table, std::less<>> data_;
};

} // namespace

SceneLoader::Staged SceneLoader::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SceneError(path, 0, "cannot open scene file");
    std::stringstream ss;
    ss << in.rdbuf();
    return loadText(ss.str(), path);
}

// The result owns the new objects. When anything fails, the exception leaves through here and the
// unique_ptrs destroy what was built so far, so a caller gets a complete scene or none. A document
// without objects gives an empty result.
SceneLoader::Staged SceneLoader::loadText(const std::string& textIn, const std::string& fileName) {
    Builder b{rt_, fileName, {}};
    Parsed parsed = parseToml(textIn, fileName);
    if (!parsed.doc) throw SceneError(fileName, parsed.line, parsed.message);
    toml::table doc = std::move(*parsed.doc);
    Staged staged;
    // This file's objects, then those of each file it includes (found like pictures), in order.
    std::vector<Expander::Made> made;
    // Deques rather than vectors: expanders, made entries and pending fields refer to elements of
    // these while more are appended, and growth at the end of a deque does not move them.
    std::deque<toml::table> includedDocs;
    std::deque<std::string> includedNames;
    std::deque<Expander> expanders;
    // Checks one document's sections and appends its expanded objects to made. "include" is
    // accepted in the main file alone, so includes do not nest and cannot form a loop.
    auto take = [&](const toml::table& d, const std::string& name, bool main) {
        for (auto&& [key, value] : d)
            if (key.str() != "object" && key.str() != "template" && !(main && key.str() == "include"))
                b.fail(static_cast<int>(key.source().begin.line),
                       "unknown section '" + std::string(key.str()) + "'");
        Expander& e = expanders.emplace_back(b, d, name);
        if (auto* list = d.get("object")) {
            if (!list->is_array()) b.fail(lineOf(*list), "object must be a list of tables ([[object]])");
            auto objects = e.expand(*list->as_array());
            made.insert(made.end(), objects.begin(), objects.end());
        }
    };
    take(doc, includedNames.emplace_back(fileName), true);
    if (auto* inc = doc.get("include"))
        for (auto& [name, line] : b.texts(*inc, "include")) {
            if (!isContentName(name))
                b.fail(line, "'" + name + "' is not a scene file name in the content folders");
            std::string path = rt_.assetPath(name);
            if (path.empty()) b.fail(line, "no scene file '" + name + "' to include");
            includedDocs.push_back(parseTomlFile(path));
            const std::string& included = includedNames.emplace_back(path);
            // Errors inside the included document must name that file, and the next entry of the
            // include list belongs to the main file again, hence the switch and the restore.
            const std::string saved = b.file;
            b.file = included;
            take(includedDocs.back(), included, false);
            b.file = saved;
        }
    if (made.empty()) return staged;

    struct Entry {
        const toml::table* table;
        Object* object;
        int line; // of the entry, or of the template entry it was made from
        const std::string* file;
    };
    std::vector<Entry> entries;
    // Pass 1: objects and their names, templates made into objects.
    for (auto [t, madeLine, madeFile] : made) {
        madeFromLine = madeLine;
        b.file = *madeFile;
        auto* nameNode = t->get("name");
        if (!nameNode) b.fail(lineOf(*t), "object without a name");
        std::string name = b.text(*nameNode, "name");
        if (name.empty()) b.fail(lineOf(*nameNode), "empty object name");
        if (b.byName.count(name)) b.fail(lineOf(*nameNode), "object '" + name + "' defined twice");
        auto o = std::make_unique<Object>(rt_, name);
        // The raw pointer stays good after the unique_ptr moves into staged, because the object
        // itself does not move.
        b.byName[name] = o.get();
        entries.push_back({t, o.get(), madeLine, madeFile});
        staged.objects.push_back(std::move(o));
    }

    // Pass 2: properties, hierarchy and components.
    std::vector<PendingField> fields;
    // Areas are collected first and worked out after this pass, since the parent or its size may
    // be set by an entry that comes later.
    struct Area {
        std::array<double, 4> box;
        int line;
        const std::string* file;
    };
    std::map<Object*, Area> areas;
    struct ParentLine {
        int line;
        const std::string* file;
    };
    std::map<Object*, ParentLine> parentLines;
    for (auto& [t, o, madeLine, madeFile] : entries) {
        madeFromLine = madeLine;
        b.file = *madeFile;
        for (auto&& [key, value] : *t) {
            std::string_view k = key.str();
            int line = lineOf(value);
            if (k == "name" || k == "component") continue;
            if (k == "parent") {
                Object* p = b.objectNamed(b.text(value, "parent"), line);
                // objectNamed can return a persistent object of an earlier scene, which fields may
                // refer to but which cannot be a parent. The check keeps parent chains within this
                // load, as the order and parentLines lookups below require.
                if (p->persistent()) b.fail(line, "parent '" + p->name() + "' belongs to another scene");
                // Both directions of the link are set together. Children end up in the order of
                // their entries.
                o->parent_ = p;
                p->children_.push_back(o);
                parentLines[o] = {line, madeFile};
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
            } else if (k == "area") {
                auto v = b.numbers(value, "area", 4, 4);
                areas[o] = {{v[0], v[1], v[2], v[3]}, line, madeFile};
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
                    int line = lineOf(fv);
                    if (!f) b.fail(line, "unknown field '" + std::string(fk.str()) + "' of " + typeName);
                    // The component's address survives the move into components_ below, and fv
                    // lies in a table that outlives the list, so both pointers can wait for pass
                    // 3.
                    fields.push_back({c.get(), f, &fv, line, madeFile});
                }
                o->components_.push_back(std::move(c));
            }
        }
    }
    // Parent loops and depth, in one pass over each chain: a walk that meets an object of its
    // own walk has found a loop, and one that meets an object already measured stops there. A
    // loop is reported at the member whose parent line comes last, where the loop closes. The
    // runtime walks hierarchies recursively, so a file may not nest deeper than kMaxDepth.
    {
        constexpr int kMaxDepth = 256;
        constexpr int kWalking = -1;
        std::map<Object*, int> depth; // levels below a root (a root is 1); absent: not walked yet
        std::map<Object*, std::size_t> order;
        for (std::size_t i = 0; i < entries.size(); ++i)
            order[entries[i].object] = i;
        std::vector<Object*> walk;
        for (auto& entry : entries) {
            Object* o = entry.object;
            // Climbs until it runs past a root, meets a measured object or meets one marked as
            // walking. Marks left by earlier walks have been replaced by depths, so a walking mark
            // always belongs to this walk.
            for (; o && !depth.count(o); o = o->parent()) {
                walk.push_back(o);
                depth[o] = kWalking;
            }
            if (o && depth[o] == kWalking) {
                // Goes once round the loop and picks the member with the highest entry index. If A
                // (entry 0) has parent B (entry 1) and B has parent A, B is reported. Every member
                // of a loop has a parent line, so at() finds one.
                Object* closing = o;
                for (Object* m = o->parent(); m != o; m = m->parent())
                    if (order[m] > order[closing]) closing = m;
                const ParentLine& at = parentLines.at(closing);
                b.file = *at.file;
                b.fail(at.line, "object '" + closing->name() + "' would be its own ancestor");
            }
            // Continues from the depth of the measured ancestor, or from 0 above a root. The walk
            // is read backwards, topmost first: for C under B under A it holds C, B, A and gives A
            // 1, B 2 and C 3.
            int below = o ? depth[o] : 0;
            for (auto w = walk.rbegin(); w != walk.rend(); ++w) {
                depth[*w] = ++below;
                if (below > kMaxDepth) {
                    const ParentLine& at = parentLines.at(*w);
                    b.file = *at.file;
                    b.fail(at.line, "object '" + (*w)->name() + "' is nested deeper than " +
                                        std::to_string(kMaxDepth) + " levels");
                }
            }
            walk.clear();
        }
    }
    // Relative layout: an area is [x, y, width, height] in fractions of the parent's rectangle,
    // from its top left corner; it sets the object's size and its position (z stays).
    // Parents first, without recursion: a chain of areas may be as long as the file.
    std::map<Object*, bool> placed;
    // The parent's size must be final here. A parent without an area brings the size from its own
    // entry. The result replaces any size and x, y position that the object's entry gave.
    auto placeOne = [&](Object* o) {
        placed[o] = true;
        Object* p = o->parent_;
        const auto& [a, line, file] = areas[o];
        b.file = *file;
        if (!p || p->size_.x <= 0 || p->size_.y <= 0)
            b.fail(line, "object '" + o->name() + "' has an area but no parent with a size");
        // Thousandths of a pixel, so that a centred area sits at exactly 0.
        auto px = [](double v) { return float(std::round(v * 1000) / 1000); };
        o->size_ = {px(a[2] * p->size_.x), px(a[3] * p->size_.y)};
        // Position is the offset between the centres of object and parent. In a parent of 200 by
        // 100, the area [0, 0, 0.5, 0.5] gives size 100 by 50, x = (0 + 0.25 - 0.5) * 200 = -50
        // and y = (0 + 0.25 - 0.5) * 100 = -25.
        o->position_ = {px((a[0] + a[2] / 2 - 0.5) * p->size_.x), px((a[1] + a[3] / 2 - 0.5) * p->size_.y),
                        o->position_.z};
    };
    std::vector<Object*> chain;
    // Collects unplaced ancestors with areas, then places them from the top down. The loop check
    // must have passed before this: placed is set in placeOne and not during the climb, so a
    // parent loop made of areas would keep it climbing without end.
    auto place = [&](Object* start) {
        for (Object* o = start; o && areas.count(o) && !placed[o]; o = o->parent_)
            chain.push_back(o);
        for (; !chain.empty(); chain.pop_back())
            placeOne(chain.back());
    };
    for (auto& entry : areas)
        place(entry.first);
    // Pass 3: field values, now that every object and component exists.
    for (auto& pf : fields) {
        // Nodes made from a template have no line, so errors raised in convert fall back to the
        // line recorded with the field.
        madeFromLine = pf.line;
        b.file = *pf.file;
        FieldValue v = b.convert(pf);
        pf.field->assign(*pf.component, v);
    }
    return staged;
}

} // namespace engine
