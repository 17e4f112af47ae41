/*
 * Moves the found clue names between the runtime's class state and the preference store, numbering
 * them from 1 so that sorting by number restores their order.
 */
#include "core/notebook_pages.h"

#include <algorithm>
#include <utility>

#include "engine/runtime.h"

namespace game {

NotebookPages& notebookPages(engine::Runtime& rt) {
    return rt.classState<NotebookPages>();
}

void keepNotebook(engine::Runtime& rt) {
    const NotebookPages& pages = notebookPages(rt);
    const std::string prefix = kNoteKeyPrefix;
    std::vector<std::string> stale;
    // Keys are collected first, so the store is not written while its values are being iterated.
    for (const auto& [key, value] : rt.prefs().values())
        if (key.starts_with(prefix) && value != 0) stale.push_back(key);
    // A zeroed key counts as absent, since loading takes only values above 0.
    for (const std::string& key : stale)
        rt.prefs().set(key, 0);
    for (std::size_t i = 0; i < pages.found.size(); ++i)
        rt.prefs().set(prefix + pages.found[i], static_cast<int>(i + 1));
}

void loadNotebook(engine::Runtime& rt) {
    const std::string prefix = kNoteKeyPrefix;
    std::vector<std::pair<int, std::string>> kept;
    for (const auto& [key, value] : rt.prefs().values())
        if (key.starts_with(prefix) && value > 0) kept.emplace_back(value, key.substr(prefix.size()));
    // Sorts by place, then by name: (2, "b"), (1, "a") loads as a, b.
    std::sort(kept.begin(), kept.end());
    NotebookPages& pages = notebookPages(rt);
    pages.found.clear();
    for (auto& [place, name] : kept)
        pages.found.push_back(std::move(name));
}

void forgetNotebook(engine::Runtime& rt) {
    notebookPages(rt).found.clear();
}

} // namespace game
