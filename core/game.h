#pragma once
// The game's registration: every component type, field and operation of every layer.

namespace engine {
class ContentFolders;
class Registry;
} // namespace engine

namespace game {

// The room's rule file is read from the content folders.
void registerGame(engine::Registry& r, const engine::ContentFolders& content);

// One per layer, each in its folder's register.cpp.
void registerCore(engine::Registry& r);
void registerAudio(engine::Registry& r);
void registerAds(engine::Registry& r);
void registerRoom(engine::Registry& r, const engine::ContentFolders& content);
void registerScenes(engine::Registry& r);
void registerUi(engine::Registry& r);

} // namespace game
