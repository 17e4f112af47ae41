// Every test program reads the shipped room model from this tree's content folder, as the game
// reads it from the content folders main sets, also where a test compiles rules of its own.
#include "room/room_model.h"
#include "tests/common/content.h"

namespace {
const bool kShippedRoomPlaced = [] {
    room::setShippedRoomDir(testsupport::kContentDir + "/" + room::kRoomModelFolder);
    return true;
}();
} // namespace
