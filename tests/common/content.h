#pragma once
// The content folders of this tree, as main sets them by default: what the tests and the
// benchmarks hand to the runtime and the game's registration.

#include <string>

#include "engine/content.h"

namespace testsupport {

inline const std::string kContentDir = ESCAPE_CONTENT_DIR;
inline const std::string kGeneratedDir = ESCAPE_GENERATED_DIR;
inline const std::string kRoomRulesPath = kContentDir + "/room1.rules";
inline const std::string kCountryTablePath = kGeneratedDir + "/countries.tsv";

inline engine::ContentFolders gameContent() {
    return engine::ContentFolders({kGeneratedDir, kContentDir});
}

} // namespace testsupport
