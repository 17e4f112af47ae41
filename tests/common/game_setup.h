#pragma once
// The game as main builds it, for the suites that run the whole game: a registry with every
// layer's types (the room's rules read from this tree's content), and runtimes on it that read
// this tree's content folders.

#include <memory>

#include "core/game.h"
#include "engine/registry.h"
#include "engine/runtime.h"
#include "tests/common/content.h"

namespace testsupport {

inline engine::Registry& registerGameTypes(engine::Registry& r) {
    game::registerGame(r, gameContent());
    return r;
}

// The registry must outlive the runtime.
inline std::unique_ptr<engine::Runtime> makeGameRuntime(const engine::Registry& r) {
    return std::make_unique<engine::Runtime>(r, engine::RuntimeConfig{gameContent().dirs()});
}

} // namespace testsupport
