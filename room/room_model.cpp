/*
 * Reads the three model files into one RoomModel and checks them strictly, so that code using the
 * model can rely on complete numbering and ordered views. Each file goes through a Reader, which
 * turns a wrong or absent value into a RoomModelError with file and line. load takes the stages
 * first, because the sequences are checked against their count. The shipped model is loaded on the
 * first call of shippedRoom, from a folder that must have been set by then.
 */
#include "room/room_model.h"

#include <algorithm>
#include <map>

#include <toml++/toml.h>

namespace room {

namespace {

struct Reader {
    std::string file;
    toml::table doc;

    explicit Reader(const std::string& path) : file(path) {
        try {
            doc = toml::parse_file(path);
        } catch (const toml::parse_error& e) {
            fail(static_cast<int>(e.source().begin.line), std::string(e.description()));
        }
    }

    [[noreturn]] void fail(int line, const std::string& message) const {
        throw RoomModelError(file + ":" + std::to_string(line) + ": " + message);
    }
    [[noreturn]] void fail(const toml::node& n, const std::string& message) const {
        fail(static_cast<int>(n.source().begin.line), message);
    }

    const toml::table& table(const toml::node* n, std::string_view what) const {
        if (!n || !n->is_table())
            fail(n ? static_cast<int>(n->source().begin.line) : 0, std::string(what) + " must be a table");
        return *n->as_table();
    }
    const toml::array& array(const toml::node* n, std::string_view what, int line) const {
        if (!n || !n->is_array())
            fail(n ? static_cast<int>(n->source().begin.line) : line, std::string(what) + " must be a list");
        return *n->as_array();
    }
    std::string text(const toml::node* n, std::string_view what, int line) const {
        if (!n || !n->is_string())
            fail(n ? static_cast<int>(n->source().begin.line) : line, std::string(what) + " must be a text");
        return n->as_string()->get();
    }
    int whole(const toml::node* n, std::string_view what, int line) const {
        if (!n || !n->is_integer())
            fail(n ? static_cast<int>(n->source().begin.line) : line,
                 std::string(what) + " must be a whole number");
        return static_cast<int>(n->as_integer()->get());
    }
    // A table keyed by whole numbers 1..N, each present; returns N.
    int numberedCount(const toml::table& t, std::string_view what) const {
        // Keys are gathered as numbers and sorted, because the table orders them as text, with 10
        // before 2. After sorting, position i must hold i + 1: keys 1, 2, 4 fail at i = 2 with "3
        // is missing". A number written twice, as 1 and 01, fails the same way, and an empty table
        // returns 0.
        std::vector<int> keys;
        for (auto&& [key, value] : t) {
            int n = 0;
            auto s = key.str();
            if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
                (n = std::stoi(std::string(s))) < 1)
                fail(value, std::string(what) + " '" + std::string(s) + "' is not a number from 1");
            keys.push_back(n);
        }
        std::sort(keys.begin(), keys.end());
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i] != static_cast<int>(i) + 1)
                fail(static_cast<int>(t.source().begin.line),
                     std::string(what) + " " + std::to_string(i + 1) + " is missing");
        return static_cast<int>(keys.size());
    }
};

} // namespace

const RoomModel::Sequence* RoomModel::sequence(std::string_view name) const {
    // The pointer leads into the sequences list, so it holds only while that list is unchanged;
    // null means no such name.
    for (const Sequence& s : sequences)
        if (s.name == name) return &s;
    return nullptr;
}

RoomModel RoomModel::load(const std::string& dir) {
    RoomModel m;

    Reader stages(dir + "/stages.toml");
    m.stripStep = stages.whole(stages.doc.get("strip_step"), "strip_step", 1);
    if (m.stripStep <= 0) stages.fail(*stages.doc.get("strip_step"), "strip_step must be above 0");
    m.stageCount = stages.numberedCount(stages.table(stages.doc.get("stage"), "stage"), "stage");

    Reader items(dir + "/items.toml");
    const toml::table& itemTable = items.table(items.doc.get("item"), "item");
    const int itemCount = items.numberedCount(itemTable, "item");
    // Walks the items by number rather than in table order, so that formCounts[k - 1] belongs to
    // item k.
    for (int k = 1; k <= itemCount; ++k) {
        const toml::node* item = itemTable.get(std::to_string(k));
        const toml::array& forms = items.array(items.table(item, "item").get("forms"), "forms",
                                               static_cast<int>(item->source().begin.line));
        if (forms.empty()) items.fail(forms, "item " + std::to_string(k) + " has no form");
        m.formCounts.push_back(static_cast<int>(forms.size()));
        // Starts at 1 and stops below the count, so the last form gets no variant. Three forms of
        // item 2 give Icon2_1 and Icon2_2, and a single form gives none.
        for (int f = 1; f < static_cast<int>(forms.size()); ++f)
            m.iconVariants.push_back("Icon" + std::to_string(k) + "_" + std::to_string(f));
    }
    const toml::array& views = items.array(items.doc.get("view"), "view", 1);
    std::map<int, int> viewsOfItem;
    for (const toml::node& v : views) {
        const toml::table& t = items.table(&v, "view");
        int line = static_cast<int>(t.source().begin.line);
        std::string name = items.text(t.get("name"), "name", line);
        int item = 0, number = 0;
        // sscanf alone would accept ITEM2_1x or ITEM02_1, so the name is rebuilt from the two
        // numbers and must match exactly.
        if (std::sscanf(name.c_str(), "ITEM%d_%d", &item, &number) != 2 || item < 1 || item > itemCount ||
            name != "ITEM" + std::to_string(item) + "_" + std::to_string(number))
            items.fail(line, "view name " + name + " is not ITEMk_v for an item k");
        // Views of one item must count 1, 2, 3 without gaps, and items may not go backwards:
        // ITEM1_1, ITEM1_2, ITEM3_1 passes, but ITEM2_1 after that fails. substr(4) drops "ITEM",
        // and stoi stops at the underscore.
        if (number != ++viewsOfItem[item] ||
            (!m.itemViews.empty() && item < std::stoi(m.itemViews.back().substr(4))))
            items.fail(line, "view " + name + " is out of strip order");
        m.itemViews.push_back(name);
    }

    Reader objects(dir + "/objects.toml");
    m.kesiCount = objects.numberedCount(objects.table(objects.doc.get("kesi"), "kesi"), "kesi");
    // The table yields sequences sorted by name, not in file order, while fields and stages keep
    // the order of their lists.
    for (auto&& [key, value] : objects.table(objects.doc.get("sequence"), "sequence")) {
        const toml::table& t = objects.table(&value, "sequence");
        int line = static_cast<int>(t.source().begin.line);
        Sequence s{std::string(key.str()), {}, {}};
        for (const toml::node& o : objects.array(t.get("objects"), "objects", line)) {
            const toml::table& ot = objects.table(&o, "sequence object");
            s.fields.push_back(
                objects.text(ot.get("field"), "field", static_cast<int>(ot.source().begin.line)));
        }
        for (const toml::node& n : objects.array(t.get("stages"), "stages", line)) {
            int stage = objects.whole(&n, "stage", line);
            // Needs stageCount from the first file, so a setter can never be registered for a
            // stage that does not exist.
            if (stage < 1 || stage > m.stageCount) objects.fail(n, "no stage " + std::to_string(stage));
            s.stages.push_back(stage);
        }
        m.sequences.push_back(std::move(s));
    }
    return m;
}

namespace {
// A static inside a function is built on first use, so the folder can be set even while other
// globals are still being built.
std::string& shippedRoomDir() {
    static std::string dir;
    return dir;
}
} // namespace

bool shippedRoomKnown() {
    return !shippedRoomDir().empty();
}

// Has no effect on a model already loaded, since shippedRoom keeps the first one it reads.
void setShippedRoomDir(std::string dir) {
    shippedRoomDir() = std::move(dir);
}

const RoomModel& shippedRoom() {
    // If loading throws, the static stays unset and the next call tries again. Once loaded, the
    // model stays at the same address until the program ends.
    static const RoomModel model = [] {
        if (shippedRoomDir().empty())
            throw RoomModelError(std::string(kRoomModelFolder) +
                                 ": the room's folder is not known yet; "
                                 "register the room's types from the content folders first");
        return RoomModel::load(shippedRoomDir());
    }();
    return model;
}

} // namespace room
