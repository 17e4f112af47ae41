#pragma once
// A headless room for the wiring tests: the real runtime, the real room types registered with
// the real rule file, and a test scene that holds every room component with every object its
// fields name, the flag store, the fader and a sound-effect player with 37 clips. Every trace
// line is recorded with the time at which it happened.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/runtime.h"
#include "room/rules.h"
#include "tests/common/room_setup.h"

namespace room::test {

using testsupport::kRoomTypes;

// Registered once for the whole test program.
const engine::Registry& roomRegistry();
// The room's rule file, compiled for reading lock solutions.
const RuleProgram& roomProgram();

// The scene names: the room with everything in it, an unrelated scene, and the two endings.
inline constexpr const char* kRoomScene = "room_test";
inline constexpr const char* kOtherScene = "elsewhere";

// The scene object that field `field` of component type `type` refers to in the test room:
// named after the field, or Type_Field where types share a field name for different objects.
std::string objectFor(std::string_view type, std::string_view field);

// Dial pictures of the test locks: value v shows "digitV".
std::string dialPicture(int value);
// The button object of dial `dial` (from 0) of a lock.
std::string dialButton(std::string_view lock, int dial);

class RoomScene : public ::testing::Test {
  protected:
    struct Line {
        double time;
        std::string text;
    };

    RoomScene() : RoomScene(roomRegistry()) {}
    // With other registered room types (rules of a test's own); the test room fits any that
    // have the room's types and fields.
    explicit RoomScene(const engine::Registry& registry);

    // Runs Type.Operation on the active component of that type, as the driver's `call` does.
    void call(std::string_view binding);
    void setFlags(const std::vector<int>& flags, bool on = true);
    bool flag(int n);
    // Loads the room scene again: the persistent stores keep their flags (a continued game).
    void reload();
    // All flags clear, then the room scene afresh.
    void newGame();
    void frames(int n = 1);
    // Runs frames until `seconds` more have passed.
    void wait(double seconds);

    engine::Object& object(std::string_view name);
    bool visible(std::string_view name) { return object(name).activeSelf(); }
    float x(std::string_view name) { return object(name).localPosition().x; }

    // The recorded lines' texts since the last take, and forgets them.
    std::vector<std::string> take();

    engine::Runtime rt;
    std::vector<Line> lines;
};

} // namespace room::test
