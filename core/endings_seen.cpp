/*
 * Records each ending under its scene's name as a preference value, where anything but 0 counts as
 * seen.
 */
#include "core/endings_seen.h"

#include <vector>

#include "engine/runtime.h"

namespace game {

namespace {

constexpr const char* kEndingKeyPrefix = "ending.";

} // namespace

void noteEndingSeen(engine::Runtime& rt, const std::string& scene) {
    rt.prefs().set(kEndingKeyPrefix + scene, 1);
}

bool endingSeen(engine::Runtime& rt, const std::string& scene) {
    return rt.prefs().get(kEndingKeyPrefix + scene) != 0;
}

void forgetEndingsSeen(engine::Runtime& rt) {
    const std::string prefix = kEndingKeyPrefix;
    // The keys are copied out first so that no set() runs while values() is being walked; entries
    // already 0 are left alone.
    std::vector<std::string> seen;
    for (const auto& [key, value] : rt.prefs().values())
        if (key.starts_with(prefix) && value != 0) seen.push_back(key);
    for (const std::string& key : seen)
        rt.prefs().set(key, 0);
}

} // namespace game
