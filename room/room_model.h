#pragma once
// The room's facts that code needs, read from the room model under content/room1/ (stages.toml,
// items.toml, objects.toml), where the designer states them once: how many stages there are and
// how far apart they sit on the strip, the item views in strip order, the items' forms (hence
// the icon variants), the objects that ImageDel keeps and the timed sequences' object fields and
// stage setters. The scene is built from the same files.

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace room {

// A model file that cannot be used; what() is "FILE:LINE: message".
class RoomModelError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct RoomModel {
    struct Sequence {
        std::string name;                // BraskAmime1, BraskAnime2, ...
        std::vector<std::string> fields; // its object fields, in order
        std::vector<int> stages;         // its public stage setters
    };

    int stageCount = 0;                    // stages 1..stageCount, each one present
    int stripStep = 0;                     // stage n at x = -(n - 1) * stripStep
    std::vector<std::string> itemViews;    // ITEM1_1 ..., in strip order
    std::vector<int> formCounts;           // forms of item k at [k - 1]
    std::vector<std::string> iconVariants; // IconK_F for every earlier form F of item K, in order
    int kesiCount = 0;                     // Kesi1..kesiCount
    std::vector<Sequence> sequences;

    int itemCount() const { return static_cast<int>(formCounts.size()); }
    const Sequence* sequence(std::string_view name) const;

    // Reads DIR/stages.toml, DIR/items.toml and DIR/objects.toml; throws RoomModelError.
    static RoomModel load(const std::string& dir);
};

// The model the game ships, read once on first use from the folder that registering the room's
// types found in the content folders (room1/ beside the rule file).
inline constexpr const char* kRoomModelFolder = "room1";
void setShippedRoomDir(std::string dir);
bool shippedRoomKnown();
const RoomModel& shippedRoom();

} // namespace room
