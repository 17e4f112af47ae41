// Fuzzes the rule-file compiler against the shipped room model: any bytes compile or give a
// RuleError, never a crash.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "room/room_model.h"
#include "room/rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = (room::setShippedRoomDir(ESCAPE_CONTENT_DIR "/room1"), true);
    (void)ready;
    try {
        room::RuleProgram::compile(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.rules");
    } catch (const room::RuleError&) {
    }
    return 0;
}
