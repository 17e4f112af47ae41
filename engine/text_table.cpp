/*
 * Turns the localisation file into a two-level map, English text to language to translation, and
 * answers lookups in it. The table is built whole before it is returned, so a bad entry gives the
 * caller an exception and never a half-filled table.
 */
#include "engine/text_table.h"

#include <toml++/toml.h>

#include "engine/runtime.h"

namespace engine {

TextTable TextTable::load(const std::string& path) {
    toml::table doc;
    try {
        doc = toml::parse_file(path);
    } catch (const toml::parse_error& e) {
        throw SceneError(path, static_cast<int>(e.source().begin.line), std::string(e.description()));
    }
    TextTable t;
    for (auto& [english, node] : doc) {
        const int line = static_cast<int>(node.source().begin.line);
        const toml::table* languages = node.as_table();
        if (!languages)
            throw SceneError(path, line, "'" + std::string(english.str()) + "' is not a table of languages");
        // This creates the row even when the language table is empty; entries() then lists the
        // text, while find returns null for it in every language.
        auto& row = t.entries_[std::string(english.str())];
        for (auto& [language, text] : *languages) {
            const auto* s = text.as_string();
            if (!s)
                throw SceneError(path, line,
                                 "'" + std::string(english.str()) + "' in " + std::string(language.str()) +
                                     " is not text");
            row[std::string(language.str())] = s->get();
        }
    }
    return t;
}

// The result points into the table, so it must not outlive it. Both maps compare with std::less<>,
// which lets a string_view search them without building a std::string.
const std::string* TextTable::find(std::string_view english, std::string_view language) const {
    auto row = entries_.find(english);
    if (row == entries_.end()) return nullptr;
    auto text = row->second.find(language);
    return text == row->second.end() ? nullptr : &text->second;
}

} // namespace engine
