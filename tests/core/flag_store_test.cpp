/*
 * Exercises two sets of on/off flags held by scene objects, 256 for the game and 2 for consent,
 * and their way to and from the runtime's preferences. Tests load a scene, reach the stores
 * through the runtime, and compare what these hold with the preference keys, the trace or the
 * watchers' records. A derived fixture puts a real file behind the preferences. GoogleTest builds
 * a new fixture for each test, so no flags carry over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <vector>

#include "backends/posix/posix_platform.h"
#include "core/fade_manager.h"
#include "core/flag_store.h"
#include "core/save_data.h"
#include "tests/common/files.h"
#include "tests/core/game_runtime.h"

namespace game::test {
namespace {

class FlagStoreTest : public ::testing::Test {
  protected:
    // Must stay above `rt`, a reference into it: members are initialised in the order of
    // declaration.
    GameRuntime game{ESCAPE_TEST_DIR "/core/scenes"};
    engine::Runtime& rt = game.rt;

    // Looks the store up on each call instead of holding a reference, so a test can keep using it
    // across scene loads.
    FlagManager& flags() { return FlagManager::Get(rt); }
    GdManager& consentStore() { return GdManager::Get(rt); }
};

TEST_F(FlagStoreTest, SaveWritesEvery256GameFlagsUnderItsOwnKeyAndConsentUnderTheOther) {
    game.load("stores");
    for (int n : {0, 7, 42, 150, 255})
        flags().set(n, true);
    consentStore().set(1, true);

    saveGameFlags(rt);
    const auto& values = rt.prefs().values();
    ASSERT_EQ(values.size(), 256u);
    for (int n = 0; n < 256; ++n) {
        const bool set = n == 0 || n == 7 || n == 42 || n == 150 || n == 255;
        EXPECT_EQ(rt.prefs().get(flagKey(n)), set ? 1 : 0) << flagKey(n);
    }
    EXPECT_EQ(flagKey(7), "flag007");
    EXPECT_EQ(flagKey(150), "flag150");

    saveConsent(rt);
    ASSERT_EQ(values.size(), 258u);
    EXPECT_EQ(rt.prefs().get("gd000"), 0); // game flag 0 is set, consent flag 0 is not
    EXPECT_EQ(rt.prefs().get("gd001"), 1);
    EXPECT_EQ(rt.prefs().get("flag001"), 0); // consent flag 1 is set, game flag 1 is not

    // Each key is a prefix and exactly three digits, the prefix telling the two sets apart.
    auto digits = [](const std::string& key, std::size_t from) {
        // The length test comes first because it keeps `begin() + from` inside a shorter key. For
        // "flag007" and 4 the size is 7 and the digits looked at are 0, 0 and 7.
        return key.size() == from + 3 &&
               std::all_of(key.begin() + static_cast<std::ptrdiff_t>(from), key.end(), ::isdigit);
    };
    // From here on `game` is this counter and hides the fixture's runtime.
    int game = 0, consent = 0;
    for (auto& [key, value] : values) {
        // `stoi` is reached only once the three digits are confirmed, so it cannot throw; 255
        // passes and 256 would not.
        const bool isGame = key.rfind("flag", 0) == 0 && digits(key, 4) && std::stoi(key.substr(4)) < 256;
        const bool isConsent = (key == "gd000" || key == "gd001");
        EXPECT_TRUE(isGame || isConsent) << key;
        game += isGame;
        consent += isConsent;
        EXPECT_TRUE(value == 0 || value == 1) << key;
    }
    EXPECT_EQ(game, 256);
    EXPECT_EQ(consent, 2);
}

TEST_F(FlagStoreTest, LoadSetsAFlagForAnyNonZeroValueAndClearsItForZeroOrNoKey) {
    game.load("stores");
    struct Case {
        const char* what;
        std::optional<int> stored;
        bool loaded;
    };
    for (const Case& c : {Case{"1", 1, true}, Case{"2", 2, true}, Case{"-1", -1, true}, Case{"0", 0, false},
                          Case{"missing", std::nullopt, false}}) {
        engine::PreferenceStore fresh;
        // Each case starts without keys; otherwise "missing" would still find the 0 written by the
        // case before it.
        rt.prefs() = std::move(fresh);
        if (c.stored) rt.prefs().set("flag042", *c.stored);
        // Starts from the opposite of the expected result, so the load itself has to change the
        // flag: stored as 2, it goes from off to on.
        flags().set(42, !c.loaded);
        flags().set(7, true); // held before the load, absent from the store

        loadGameFlags(rt);
        EXPECT_EQ(flags().get(42), c.loaded) << "flag042 stored as " << c.what;
        EXPECT_FALSE(flags().get(7)) << "a load leaves nothing of the flags held before";
    }
}

TEST_F(FlagStoreTest, GameAndConsentFlagsLoadOnlyFromTheirOwnKeys) {
    game.load("stores");
    // Only consent keys exist at this point, both at 1, so a game load that read them would turn
    // flags 0 and 1 on.
    rt.prefs().set("gd000", 1);
    rt.prefs().set("gd001", 1);
    loadGameFlags(rt);
    EXPECT_FALSE(flags().get(0));
    EXPECT_FALSE(flags().get(1));

    rt.prefs().set("flag000", 1);
    rt.prefs().set("gd001", 0);
    loadConsent(rt);
    EXPECT_TRUE(consentStore().get(0));
    EXPECT_FALSE(consentStore().get(1));
}

TEST_F(FlagStoreTest, ContinueWithAnEmptyStoreGivesTheSameFlagsAsANewGame) {
    game.load("stores");
    for (int n = 0; n < 256; n += 3)
        flags().set(n, true);
    flags().ResetFlags();
    loadGameFlags(rt);
    for (int n = 0; n < 256; ++n)
        EXPECT_FALSE(flags().get(n)) << n;
}

// The saved file as a second process would find it after the game was killed.
class CommittedSaveTest : public FlagStoreTest {
  protected:
    void SetUp() override {
        ASSERT_FALSE(rt.prefs().attach(std::make_unique<backends::PosixPrefsFile>(path_)));
    }

    // Opens the path through a second store while the first is still attached, so it sees what
    // reached the file and nothing held in memory. The check is an EXPECT because ASSERT macros
    // return without a value, which a function returning one does not allow.
    engine::PreferenceStore reread() {
        engine::PreferenceStore other;
        EXPECT_FALSE(other.attach(std::make_unique<backends::PosixPrefsFile>(path_)));
        return other;
    }

    testsupport::TempDir dir_;
    std::string path_ = dir_.file("prefs.txt");
};

TEST_F(CommittedSaveTest, ASaveIsInTheFileWhenItReturns) {
    game.load("stores");
    flags().set(42, true);
    flags().set(150, true);
    saveGameFlags(rt);

    auto other = reread();
    EXPECT_EQ(other.values().size(), 256u);
    EXPECT_EQ(other.get("flag042"), 1);
    EXPECT_EQ(other.get("flag150"), 1);
    EXPECT_EQ(other.get("flag041"), 0);
    EXPECT_TRUE(other.has("flag255"));

    consentStore().set(0, true);
    saveConsent(rt);
    auto again = reread();
    EXPECT_EQ(again.values().size(), 258u);
    EXPECT_EQ(again.get("gd000"), 1);
    EXPECT_EQ(again.get("flag042"), 1);
}

TEST_F(FlagStoreTest, ALaterScenesStoresLoseTheirWholeObjectAndTheFirstKeepItsFlags) {
    game.load("stores");
    flags().set(42, true);
    consentStore().set(1, true);
    FlagManager* firstFlags = &flags();
    GdManager* firstConsent = &consentStore();

    game.load("stores_again");
    game.frames(1);
    EXPECT_EQ(rt.find("FlagStoreCopy"), nullptr);
    EXPECT_EQ(rt.find("ConsentStoreCopy"), nullptr);
    EXPECT_EQ(&flags(), firstFlags);
    EXPECT_EQ(&consentStore(), firstConsent);
    EXPECT_TRUE(flags().get(42));
    EXPECT_TRUE(consentStore().get(1));
    for (int n = 0; n < 256; ++n) {
        if (n == 42) continue;
        EXPECT_FALSE(flags().get(n)) << n;
    }
}

TEST_F(FlagStoreTest, ALaterScenesFaderLosesOnlyItsComponent) {
    game.load("stores");
    FadeManager* first = FadeManager::Instance(rt);
    game.load("stores_again");
    game.frames(1);

    // Fetched as an object that must still exist, unlike the store copies in the test above, which
    // are gone entirely.
    engine::Object& copy = game.object("FaderCopy");
    EXPECT_EQ(copy.get<FadeManager>(), nullptr);
    ASSERT_NE(copy.get<engine::Text>(), nullptr);
    EXPECT_EQ(copy.get<engine::Text>()->text, "fader");
    EXPECT_EQ(FadeManager::Instance(rt), first);
    EXPECT_NE(rt.find("Fader"), nullptr);
}

TEST_F(FlagStoreTest, TheStoresSurviveEverySceneLoad) {
    game.load("stores");
    flags().set(3, true);
    game.load("plain");
    game.load("plain_too");
    EXPECT_NE(rt.find("FlagStore"), nullptr);
    EXPECT_NE(rt.find("ConsentStore"), nullptr);
    EXPECT_TRUE(flags().get(3));
}

TEST_F(FlagStoreTest, ALookupThatFindsNothingLogsEveryTimeAndEndsTheHandler) {
    game.load("plain");
    game.take();
    EXPECT_EQ(FlagManager::Instance(rt), nullptr);
    EXPECT_EQ(GdManager::Instance(rt), nullptr);
    EXPECT_EQ(FlagManager::Instance(rt), nullptr);
    EXPECT_EQ(game.take(),
              (Lines{"log FlagManageris nothing", "log GdManageris nothing", "log FlagManageris nothing"}));

    // A handler that needs the store ends at the lookup; nothing after it runs.
    bool reachedEnd = false;
    // The handler runs inside the next frame, where the runtime ends it and carries on, so
    // `frames` returns normally. Called directly, as `saveGameFlags` is below, the same miss
    // reaches the caller as `HandlerAbort`.
    auto& probe = game.probeNextFrame([&] {
        setFlag(rt, 5, true);
        reachedEnd = true;
    });
    (void)probe;
    game.frames(1);
    EXPECT_FALSE(reachedEnd);
    EXPECT_EQ(game.take(), Lines{"log FlagManageris nothing"});

    EXPECT_THROW(saveGameFlags(rt), engine::HandlerAbort);
    // The lookup comes before the first write, so a failed save leaves no partial set of keys.
    EXPECT_TRUE(rt.prefs().values().empty());
}

TEST_F(FlagStoreTest, ALookupCachesTheStoreAndSearchesAgainOnceItIsGone) {
    game.load("stores");
    game.take();
    FlagManager* store = FlagManager::Instance(rt);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(FlagManager::Instance(rt), store);
    EXPECT_TRUE(game.take().empty());

    // What the lookup remembered must not outlive the object: after the frame the next call has to
    // search, miss and log.
    rt.destroy(game.object("FlagStore"));
    game.frames(1);
    EXPECT_EQ(FlagManager::Instance(rt), nullptr);
    EXPECT_EQ(game.take(), Lines{"log FlagManageris nothing"});
}

TEST_F(FlagStoreTest, FlagChangesAreTracedOnlyWhenTheyChange) {
    game.load("stores");
    game.take();
    flags().set(12, true);
    flags().set(12, true);
    consentStore().set(0, true);
    flags().ResetFlags();
    // The repeated set adds no line, and the reset reports flag 12 alone, since the other 255 were
    // already off. It leaves the consent flag on.
    EXPECT_EQ(game.take(), (Lines{"flag 12 on", "consent 0 on", "flag 12 off"}));
    EXPECT_EQ(flags().length(), 256);
    EXPECT_EQ(consentStore().length(), 2);
}

// A watcher hears of its own flag as it changes and of nothing else; whichever of a watcher and
// the store goes first, the other forgets it (the sanitized build sees any use after it went).
// The packed words and the runtime's change count follow every change too.
TEST_F(FlagStoreTest, AWatcherHearsItsFlagAtOnceAndTheStoreOrTheWatcherMayGoFirst) {
    game.load("stores");
    std::vector<int> order; // which watcher heard, in turn
    struct Heard : FlagManager::Watcher {
        Heard(std::vector<int>& order, int id) : order(order), id(id) {}
        std::vector<int>& order;
        int id;
        std::vector<bool> values;
        void flagChanged(bool value) override {
            values.push_back(value);
            order.push_back(id);
        }
    };
    // On the heap so that each can be destroyed at a chosen moment, while `late` stays until the
    // test ends.
    auto early = std::make_unique<Heard>(order, 1);
    auto middle = std::make_unique<Heard>(order, 2);
    Heard late(order, 3);
    early->watch(flags(), 70);
    middle->watch(flags(), 70);
    late.watch(flags(), 70);
    // Changes are counted from here: flags 70 and 71 each add one and the repeated set adds none.
    const std::uint64_t before = rt.changes();
    flags().set(70, true);
    flags().set(71, true);
    flags().set(70, true); // no change
    EXPECT_EQ(late.values, std::vector<bool>{true});
    EXPECT_EQ(early->values, std::vector<bool>{true});
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3})); // in the order they came
    EXPECT_EQ(rt.changes(), before + 2);
    // Words hold 64 flags each, so 70 = 64 + 6 is bit 6 of word 1 and 71 is bit 7.
    EXPECT_EQ(flags().word(1), (std::uint64_t{1} << 6) | (std::uint64_t{1} << 7));
    EXPECT_EQ(flags().word(0) | flags().word(2) | flags().word(3), 0u);

    middle.reset(); // the store forgets it, and the watchers on either side stay
    flags().set(70, false);
    early.reset();
    flags().set(70, true);
    // After 1, 2, 3, switching off reaches 1 and 3, and switching on again reaches 3 alone.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1, 3, 3}));
    EXPECT_EQ(late.values, (std::vector<bool>{true, false, true}));
    flags().set(70, false);
    EXPECT_EQ(flags().word(1), std::uint64_t{1} << 7);

    rt.destroy(game.object("FlagStore"));
    game.frames(1); // the store is freed first; `late` goes at the end of the test
}

} // namespace
} // namespace game::test
