/*
 * Parses a TOML hint file into ordered steps and picks the one to show for the current flags.
 * Loading is strict: Reader checks each value as it converts it, and the first mistake throws a
 * HintError carrying the file and line, so a returned book is complete. Choosing a step changes
 * nothing in the book; flags and seen endings are asked for through the caller's callbacks, and
 * file order decides between open steps.
 */
#include "ui/hint_book.h"

#include <algorithm>

#include <toml++/toml.h>

namespace game {

namespace {

constexpr int kFlagCount = 256;

int lineOf(const toml::node& n) {
    return static_cast<int>(n.source().begin.line);
}

class Reader {
  public:
    explicit Reader(std::string file) : file_(std::move(file)) {}

    // Never returns, which lets the callers use a pointer right after the check that would have
    // failed on it.
    [[noreturn]] void fail(int line, const std::string& message) const {
        throw HintError(file_ + ":" + std::to_string(line) + ": " + message);
    }

    // A missing node has no position of its own, so the error then falls back to `line`, the place
    // of the enclosing item.
    int flag(const toml::node* n, std::string_view what, int line) const {
        const auto* v = n ? n->as_integer() : nullptr;
        if (!v) fail(n ? lineOf(*n) : line, std::string(what) + " must be a flag number");
        // The range is checked on the parser's 64-bit value, before narrowing to int could wrap a
        // huge number into range: 255 passes, 256 fails.
        if (v->get() < 0 || v->get() >= kFlagCount)
            fail(lineOf(*v), std::string(what) + " is not a flag (0 to 255)");
        return static_cast<int>(v->get());
    }

    // A list of flag numbers; none when the key is missing.
    std::vector<int> flags(const toml::node* n, std::string_view what, std::string_view each) const {
        std::vector<int> out;
        if (!n) return out;
        const auto* list = n->as_array();
        if (!list) fail(lineOf(*n), std::string(what) + " must be a list of flag numbers");
        for (const toml::node& f : *list)
            out.push_back(flag(&f, each, lineOf(*n)));
        return out;
    }

    // One text in every language, none of them empty.
    HintText text(const toml::node* n, std::string_view what, int line) const {
        const auto* t = n ? n->as_table() : nullptr;
        if (!t) fail(n ? lineOf(*n) : line, std::string(what) + " must be a table of texts by language");
        HintText out;
        for (std::size_t l = 0; l < kHintLanguages.size(); ++l) {
            const auto* s = t->get(kHintLanguages[l]);
            if (!s || !s->as_string() || s->as_string()->get().empty())
                fail(s ? lineOf(*s) : lineOf(*t),
                     std::string(what) + " has no " + std::string(kHintLanguages[l]) + " text");
            out[l] = s->as_string()->get();
        }
        // The loop above proves that each known language is there; this one rejects extra keys,
        // such as a misspelled language name.
        for (auto&& [key, value] : *t)
            if (std::find(kHintLanguages.begin(), kHintLanguages.end(), key.str()) == kHintLanguages.end())
                fail(lineOf(value),
                     std::string(what) + ": unknown language '" + std::string(key.str()) + "'");
        return out;
    }

  private:
    std::string file_;
};

} // namespace

int hintLanguage(std::string_view deviceLanguage) {
    // Starts at 1 because index 0, English, is also the answer for no match: "Korean" gives 2,
    // "French" gives 0.
    for (std::size_t l = 1; l < kHintLanguages.size(); ++l)
        if (kHintLanguages[l] == deviceLanguage) return static_cast<int>(l);
    return 0;
}

HintBook HintBook::load(const std::string& path) {
    Reader r(path);
    toml::table doc;
    try {
        doc = toml::parse_file(path);
    } catch (const toml::parse_error& e) {
        // Rethrows syntax errors as HintError, so they read like the errors found by the checks
        // below.
        r.fail(static_cast<int>(e.source().begin.line), std::string(e.description()));
    }
    HintBook book;
    book.file_ = path;
    book.none_ = r.text(doc.get("none_left"), "none_left", 1);
    const auto* steps = doc.get("step") ? doc.get("step")->as_array() : nullptr;
    if (!steps || steps->empty()) r.fail(1, "no [[step]] tables");
    for (const toml::node& n : *steps) {
        const auto* t = n.as_table();
        if (!t) r.fail(lineOf(n), "a step must be a table");
        HintStep step;
        step.line = lineOf(n);
        for (auto&& [key, value] : *t) {
            const std::string_view k = key.str();
            if (k != "done" && k != "needs" && k != "past" && k != "ending" &&
                std::find(kHintTierNames.begin(), kHintTierNames.end(), k) == kHintTierNames.end())
                r.fail(lineOf(value), "unknown key '" + std::string(k) + "' in a step");
        }
        // Checked for presence first because flag() fails on a missing node, while a step without
        // the key must keep done at -1.
        if (t->contains("done")) step.done = r.flag(t->get("done"), "done", step.line);
        step.needs = r.flags(t->get("needs"), "needs", "a needed flag");
        if (const toml::node* e = t->get("ending")) {
            if (!e->as_string() || e->as_string()->get().empty())
                r.fail(lineOf(*e), "ending must be the name of an ending scene");
            // Relies on done having been read above; keep this order.
            if (step.done >= 0) r.fail(lineOf(*e), "only a last step (no done flag) leads to an ending");
            step.ending = e->as_string()->get();
        }
        step.past = r.flags(t->get("past"), "past", "a flag of past");
        for (int tier = 0; tier < kHintTiers; ++tier)
            step.tiers[static_cast<std::size_t>(tier)] =
                r.text(t->get(kHintTierNames[static_cast<std::size_t>(tier)]),
                       std::string(kHintTierNames[static_cast<std::size_t>(tier)]), step.line);
        book.steps_.push_back(std::move(step));
    }
    return book;
}

// The test of done keeps -1 from reaching the callback as a flag number. An empty past list adds
// nothing, since any_of over no elements is false.
bool HintStep::taken(const std::function<bool(int)>& flag) const {
    return (done >= 0 && flag(done)) || std::any_of(past.begin(), past.end(), flag);
}

// The result points into steps_, so it must not outlive the book.
const HintStep* HintBook::next(const std::function<bool(int)>& flag,
                               const std::function<bool(const std::string&)>& seen) const {
    const HintStep* afterAll = nullptr; // the first open step whose ending the player has seen
    for (const HintStep& s : steps_) {
        // A step with no needs passes at once, as all_of over no elements is true.
        if (s.taken(flag) || !std::all_of(s.needs.begin(), s.needs.end(), flag)) continue;
        // Without a `seen` callback the first open step wins. With it, if open step A's ending was
        // seen and a later open step B names no ending, B is returned; if no such step follows,
        // the loop ends and A is.
        if (s.ending.empty() || !seen || !seen(s.ending)) return &s;
        if (!afterAll) afterAll = &s;
    }
    return afterAll;
}

} // namespace game
