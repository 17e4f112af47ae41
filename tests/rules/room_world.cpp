/*
 * Loads and compiles the room's rule file on the first roomRules() call and returns that same
 * program to every later caller.
 */
#include "tests/rules/room_world.h"

#if defined(ESCAPE_CONTENT_DIR)
#define ROOM_RULES_PATH ESCAPE_CONTENT_DIR "/room1.rules"
#elif defined(ESCAPE_TEST_DIR)
#define ROOM_RULES_PATH ESCAPE_TEST_DIR "/../content/room1.rules"
#else
#error "build with ESCAPE_CONTENT_DIR set to the content folder"
#endif

namespace room::test {

const RuleProgram& roomRules() {
    static const RuleProgram program = loadRuleFile(ROOM_RULES_PATH);
    return program;
}

} // namespace room::test
