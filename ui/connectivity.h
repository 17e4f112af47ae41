#pragma once
// The no-connection rule shared by the opening, title, room-menu and ending controllers: run
// once a frame, it follows the device's reachability without delay or smoothing.

namespace engine {
class Object;
class Runtime;
} // namespace engine

namespace game {

// Reachable by any means: hide the overlay and clear flag 0. Otherwise show it and set flag 0.
void checkConnectivity(engine::Runtime& rt, engine::Object* networkWindow);

} // namespace game
