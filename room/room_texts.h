#pragma once
// The room's own words (room1/texts.toml) in the device's language: the lines a tap says when
// it changes nothing, the inventory bar's line for the item in hand, the notebook's words. Each
// entry is a table of columns: en (also every language without a column), ja, ko, zh
// (Traditional Chinese), the languages the game's texts are written in.

#include <map>
#include <string>
#include <string_view>

namespace engine {
class Runtime;
}

namespace room {

inline constexpr const char* kRoomTextsFile = "room1/texts.toml";

class RoomTexts {
  public:
    // Reads the file for one system language ("Japanese", "Korean", "ChineseTraditional", any
    // other: English); throws RoomModelError naming the file and line of a fault.
    static RoomTexts load(const std::string& path, std::string_view language);

    // The words at "section.key" ("answer.locked", "bar.inHand"), or "" when there are none.
    const std::string& text(std::string_view key) const;
    bool has(std::string_view key) const { return lines_.find(key) != lines_.end(); }

  private:
    std::map<std::string, std::string, std::less<>> lines_;
};

// The room's texts for the device's language now, read once from the content folders (again
// when the language changes). A file that is missing or broken is logged once, naming where,
// and reads as empty: the room then shows no words of its own.
const RoomTexts& roomTexts(engine::Runtime& rt);

} // namespace room
