#pragma once
// What the room tests and the room benchmark build their room from: the room's component types,
// a registry with them and the types they work with, the sound player's clips, and a set of
// flags that gives every per-frame rule work. Headers only: the benchmark links no test sources.

#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "tests/common/content.h"

namespace testsupport {

// Every room component type, by name.
inline const std::vector<std::string> kRoomTypes = {
    "Moves",           "ItemWaku",        "IconShowDel",     "ItemIcon",        "MoveAboutItems",
    "ImageDel",        "Braskbox1Answer", "Braskbox2Answer", "Braskbox3Answer", "Braskbox4Answer",
    "Braskbox5Answer", "BraskAmime1",     "BraskAnime2",     "BraskAnime3",     "BraskAnime4",
    "BraskAnime5",     "BraskAnime6",     "BraskAnime7",
};

// The toolkit, the flag store and fader, audio, and the room types with the room's rule file.
inline std::unique_ptr<engine::Registry> makeRoomRegistry() {
    auto r = std::make_unique<engine::Registry>();
    engine::registerEngineTypes(*r);
    game::registerCore(*r);
    game::registerAudio(*r);
    game::registerRoom(*r, gameContent());
    return r;
}

// The sound-effect player's 37 clips, "se0" to "se36".
inline std::vector<std::string> roomSoundClips() {
    std::vector<std::string> clips;
    for (int n = 0; n < 37; ++n)
        clips.push_back("se" + std::to_string(n));
    return clips;
}

// Held and used-up items, every form flag and every room event: each per-frame rule has work.
inline std::vector<int> manyRoomFlags() {
    std::vector<int> flags;
    for (int n = 1; n <= 10; ++n)
        flags.push_back(n);
    for (int n : {21, 24, 27, 30})
        flags.push_back(n);
    for (int n = 78; n <= 146; ++n)
        flags.push_back(n);
    return flags;
}

} // namespace testsupport
