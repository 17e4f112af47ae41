// The per-frame rules: a warm frame allocates nothing, however many flags are set, and a frame
// that skips rules whose inputs did not change still ends with every rule applied.

#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "core/game.h"
#include "engine/ui.h"
#include "room/register.h"
#include "tests/common/allocation_counter.h"
#include "tests/common/content.h"
#include "tests/common/files.h"
#include "tests/room/room_scene.h"

namespace room::test {
namespace {

class RoomFrame : public RoomScene {};

TEST_F(RoomFrame, AWarmFrameAllocatesNothing) {
    for (bool many : {false, true}) {
        SCOPED_TRACE(many ? "many flags set" : "new game");
        if (many) setFlags(testsupport::manyRoomFlags());
        frames(3); // the changes of the first frames are traced; then the frame is steady
        take();
        EXPECT_EQ(testsupport::allocationsDuring([&] { frames(100); }), 0);
        EXPECT_EQ(take(), std::vector<std::string>{});
    }
}

TEST_F(RoomFrame, AnObjectChangedByAnyoneElseIsPutBackOnTheNextFrame) {
    setFlags({109, 3});
    frames(2);
    ASSERT_FALSE(visible("Kesi3"));
    ASSERT_TRUE(visible("Item3"));
    object("Kesi3").setActive(true);
    object("Item3").setActive(false);
    frames();
    EXPECT_FALSE(visible("Kesi3"));
    EXPECT_TRUE(visible("Item3"));
}

TEST_F(RoomFrame, AFlagSetAndClearedBetweenFramesChangesNothing) {
    frames(2);
    setFlags({3});
    setFlags({3}, false);
    take();
    frames();
    EXPECT_EQ(take(), std::vector<std::string>{});
    setFlags({3});
    take();
    frames();
    EXPECT_EQ(take(), std::vector<std::string>{"show Item3"});
}

// The room's rules with `row` of the rule file written as `rows`.
std::unique_ptr<engine::Registry> registryWithRows(const std::string& row, const std::string& rows) {
    std::string rules = testsupport::readFile(testsupport::kRoomRulesPath);
    rules.replace(rules.find(row), row.size(), rows);
    auto r = std::make_unique<engine::Registry>();
    engine::registerEngineTypes(*r);
    game::registerCore(*r);
    game::registerAudio(*r);
    registerRoomTypes(*r, std::make_shared<const RuleProgram>(RuleProgram::compile(rules, "sounding.rules")),
                      "sounding.rules");
    return r;
}

// In the bar icons' per-frame handler itself, so in every frame.
const engine::Registry& soundingIconsRegistry() {
    static const std::unique_ptr<engine::Registry> registry =
        registryWithRows("call Icon10SD", "call Icon10SD, sound 2");
    return *registry;
}

class SoundingIcons : public RoomScene {
  protected:
    SoundingIcons() : RoomScene(soundingIconsRegistry()) {}
};

TEST_F(SoundingIcons, APerFrameHandlerThatDoesMoreThanShowAndHideRunsEveryFrame) {
    frames(3);
    int sounds = 0;
    for (const auto& line : take())
        sounds += line == "sound 2";
    EXPECT_EQ(sounds, 3);
}

// In one call of it, and only while flag 200 (read by no other rule) is set with item 10 held:
// the row shows what is already shown, so only the sound tells that the call ran.
const engine::Registry& soundingIconTenRegistry() {
    static const std::unique_ptr<engine::Registry> registry =
        registryWithRows("    10 !30      : show Item10",
                         "    10 !30 200  : show Item10, sound 2\n    10 !30      : show Item10");
    return *registry;
}

class SoundingIconTen : public RoomScene {
  protected:
    SoundingIconTen() : RoomScene(soundingIconTenRegistry()) {}
    int sounds() {
        int n = 0;
        for (const auto& line : take())
            n += line == "sound 2";
        return n;
    }
};

// The frames before flag 200 is set are quiet, so the calls are skipped by the flags they read;
// the call that sounds must still run in every frame once it is set, and stop once it is clear.
TEST_F(SoundingIconTen, ACallThatSoundsOnceItsFlagIsSetRunsEveryFrameFromThen) {
    setFlags({10});
    frames(3);
    EXPECT_TRUE(visible("Item10"));
    EXPECT_EQ(sounds(), 0);
    setFlags({200});
    frames(3);
    EXPECT_EQ(sounds(), 3);
    setFlags({200}, false);
    frames(3);
    EXPECT_EQ(sounds(), 0);
    setFlags({200});
    frames(2);
    EXPECT_EQ(sounds(), 2);
}

} // namespace
} // namespace room::test
