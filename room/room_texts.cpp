/*
 * Loads the room's lines for one language and keeps them until the device language changes. Each
 * line is stored under "section.key", and roomTexts is the cached way in. load throws on a
 * malformed file, while roomTexts logs that error and carries on with no lines.
 */
#include "room/room_texts.h"

#include <optional>

#include <toml++/toml.h>

#include "engine/runtime.h"
#include "room/room_model.h"

namespace room {

namespace {

// Any language not listed, including an empty name, reads the English column.
std::string_view column(std::string_view language) {
    if (language == "Japanese") return "ja";
    if (language == "Korean") return "ko";
    if (language == "ChineseTraditional") return "zh";
    return "en";
}

[[noreturn]] void fail(const std::string& file, const toml::node& n, const std::string& message) {
    throw RoomModelError(file + ":" + std::to_string(n.source().begin.line) + ": " + message);
}

// Remembers the language beside the lines, so that a change can be noticed.
struct Cached {
    std::string language;
    std::optional<RoomTexts> texts;
};

} // namespace

RoomTexts RoomTexts::load(const std::string& path, std::string_view language) {
    toml::table doc;
    try {
        doc = toml::parse_file(path);
    } catch (const toml::parse_error& e) {
        throw RoomModelError(path + ":" + std::to_string(e.source().begin.line) + ": " +
                             std::string(e.description()));
    }
    const std::string_view wanted = column(language);
    RoomTexts out;
    for (const auto& [section, sectionNode] : doc) {
        const toml::table* entries = sectionNode.as_table();
        if (!entries) fail(path, sectionNode, std::string(section.str()) + " must be a table");
        for (const auto& [key, entryNode] : *entries) {
            const toml::table* entry = entryNode.as_table();
            const std::string name = std::string(section.str()) + "." + std::string(key.str());
            if (!entry) fail(path, entryNode, name + " must be a table of languages");
            // English is required even when another column is wanted, so the fallback below always
            // has a line.
            const toml::node* english = entry->get("en");
            if (!english || !english->is_string()) fail(path, entryNode, name + " has no English line (en)");
            const toml::node* own = entry->get(wanted);
            if (own && !own->is_string())
                fail(path, *own, name + "." + std::string(wanted) + " must be text");
            // Only an absent translation falls back to English; one that is present but empty
            // stays empty.
            out.lines_[name] = (own ? own : english)->value_or(std::string());
        }
    }
    return out;
}

const std::string& RoomTexts::text(std::string_view key) const {
    // An unknown key yields this shared empty line, so the returned reference stays valid.
    static const std::string none;
    auto it = lines_.find(key);
    return it == lines_.end() ? none : it->second;
}

const RoomTexts& roomTexts(engine::Runtime& rt) {
    Cached& cached = rt.classState<Cached>();
    const std::string& language = rt.device().language;
    if (cached.texts && cached.language == language) return *cached.texts;
    cached.language = language;
    // Empty lines are stored before loading, so a failure is cached too and logged once per
    // language change rather than on every call. A change replaces the lines, so references from
    // text() should not be kept across it.
    cached.texts = RoomTexts();
    const std::string path = rt.assetPath(kRoomTextsFile);
    if (path.empty()) {
        rt.log(std::string(kRoomTextsFile) + ": not in the content folders");
        return *cached.texts;
    }
    try {
        cached.texts = RoomTexts::load(path, language);
    } catch (const RoomModelError& e) {
        rt.log(e.what());
    }
    return *cached.texts;
}

} // namespace room
