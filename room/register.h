#pragma once
// Registration of the room's component types. The rule file is read and compiled once, here;
// every instance of every room type shares the compiled program, which nothing changes after.

#include <memory>
#include <string>

namespace engine {
class Registry;
}

namespace room {

class RuleProgram;

// The room scene's rule file, by its name in the content folders.
inline constexpr const char* kRoomRulesFile = "room1.rules";

// Loads and compiles the rule file, then registers the room types with its handlers. Throws
// RuleError ("FILE:LINE: message") when the file cannot be read or compiled, or when its rules
// and the room types do not fit (a rule for no room type, an object field a type lacks, a
// handler named like one of the type's own operations).
void registerRoomTypes(engine::Registry& r, const std::string& rulesPath);
// The same with a program already compiled; fileName labels the errors.
void registerRoomTypes(engine::Registry& r, std::shared_ptr<const RuleProgram> program,
                       const std::string& fileName);

} // namespace room
