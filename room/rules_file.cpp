#include <filesystem>
#include <fstream>
#include <sstream>

#include "room/room_model.h"
#include "room/rules.h"

namespace room {

RuleProgram loadRuleFile(const std::string& path) {
    // The rules name the room's stages and views; its model lies beside the rule file unless the
    // content folders placed it already.
    if (!shippedRoomKnown())
        setShippedRoomDir((std::filesystem::path(path).parent_path() / kRoomModelFolder).string());
    std::ifstream in(path, std::ios::binary);
    if (!in) throw RuleError(path + ": cannot read rule file");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw RuleError(path + ": cannot read rule file");
    return RuleProgram::compile(text.str(), path);
}

} // namespace room
