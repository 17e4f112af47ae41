#pragma once
// The endings the player has reached, kept in the preference store under keys of their own
// ("ending.SCENE" = 1) as the ending shows, never in the game flags: an ending writes no save of
// the game, yet the hints must know, after Continue, that one way out is behind the player. The
// store holds them at once and the game's next save commits them; a new game forgets them.

#include <string>

namespace engine {
class Runtime;
}

namespace game {

void noteEndingSeen(engine::Runtime& rt, const std::string& scene);
bool endingSeen(engine::Runtime& rt, const std::string& scene);
void forgetEndingsSeen(engine::Runtime& rt);

} // namespace game
