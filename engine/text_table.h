#pragma once
// The localisation table: every text a player reads, keyed by its English words as the scenes
// and the room's data write them, with its translation for each language the table lists
// (by the device's language names: Japanese, Korean, ChineseTraditional, ...). A text or a
// language the table lacks stays as written.
//
// The file is TOML, one line a text:
//   "Look up" = { Japanese = "見上げる", Korean = "위를 본다", ChineseTraditional = "往上看" }

#include <map>
#include <string>
#include <string_view>

namespace engine {

class TextTable {
  public:
    // Reads the table; a TOML error or a value that is not text throws SceneError at its line.
    static TextTable load(const std::string& path);

    // The text in `language`, or null when the table has none for it.
    const std::string* find(std::string_view english, std::string_view language) const;
    // English, then language to text.
    using Entries = std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>>;
    const Entries& entries() const { return entries_; }

  private:
    Entries entries_;
};

} // namespace engine
