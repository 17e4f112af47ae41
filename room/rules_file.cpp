#include <fstream>
#include <sstream>

#include "room/rules.h"

namespace room {

RuleProgram loadRuleFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw RuleError(path + ": cannot read rule file");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw RuleError(path + ": cannot read rule file");
    return RuleProgram::compile(text.str(), path);
}

} // namespace room
