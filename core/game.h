#pragma once
// The game's registration: every component type, field and operation of every layer.

namespace engine {
class Registry;
}

namespace game {

void registerGame(engine::Registry& r);

// One per layer, each in its folder's register.cpp.
void registerCore(engine::Registry& r);
void registerAudio(engine::Registry& r);
void registerAds(engine::Registry& r);
void registerRoom(engine::Registry& r);
void registerScenes(engine::Registry& r);
void registerUi(engine::Registry& r);

} // namespace game
