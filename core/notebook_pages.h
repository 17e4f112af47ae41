#pragma once
// What the notebook has kept in the game now being played: the names of the clues found, in the
// order found. It lives as long as the runtime (across scene loads), goes into the preference
// store with the game's save, under keys of its own ("note.NAME" = its place, 1 for the first
// found), never in the game flags, comes back with Continue and is forgotten by a new game.

#include <string>
#include <vector>

namespace engine {
class Runtime;
}

namespace game {

inline constexpr const char* kNoteKeyPrefix = "note.";

struct NotebookPages {
    std::vector<std::string> found; // clue names, first found first
};

NotebookPages& notebookPages(engine::Runtime& rt);
// Puts the pages in the preference store (the save commits them); a clue kept there that the
// pages no longer hold is cleared.
void keepNotebook(engine::Runtime& rt);
// The pages as the preference store holds them.
void loadNotebook(engine::Runtime& rt);
// Empty pages, for a new game; the store keeps the saved ones until the next save.
void forgetNotebook(engine::Runtime& rt);

} // namespace game
