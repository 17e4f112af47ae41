// The preference store over the POSIX file: what survives a crash, a corrupt file, a restart.

#include <gtest/gtest.h>

#include <stdexcept>

#include "backends/posix/posix_platform.h"
#include "engine/prefs.h"
#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

struct Prefs : ::testing::Test {
    TempDir dir;
    std::string path = dir.file("prefs.txt");

    // A store attached to the file as a fresh start of the game would; `file` stays reachable.
    std::optional<std::string> start(engine::PreferenceStore& store,
                                     backends::PosixPrefsFile** file = nullptr) {
        auto f = std::make_unique<backends::PosixPrefsFile>(path);
        if (file) *file = f.get();
        return store.attach(std::move(f));
    }
};

struct SimulatedCrash {};

TEST_F(Prefs, ASecondStartReadsWhatTheFirstCommitted) {
    {
        engine::PreferenceStore first;
        EXPECT_EQ(start(first), std::nullopt); // nothing saved yet is no error
        EXPECT_EQ(first.get("flag001"), 0);
        first.set("flag001", 1);
        first.set("flag255", 0);
        first.set("gd000", -7);
        EXPECT_TRUE(first.commit());
        first.set("flag002", 1); // set after the commit: not saved
    }
    engine::PreferenceStore second;
    EXPECT_EQ(start(second), std::nullopt);
    EXPECT_EQ(second.values(), (std::map<std::string, int>{{"flag001", 1}, {"flag255", 0}, {"gd000", -7}}));
    EXPECT_TRUE(second.has("flag255"));
    EXPECT_FALSE(second.has("flag002"));
}

TEST_F(Prefs, ACrashBetweenWriteAndRenameLeavesTheOldFileWholeAndACrashAfterItTheNewOne) {
    engine::PreferenceStore store;
    backends::PosixPrefsFile* file = nullptr;
    start(store, &file);
    store.set("flag001", 1);
    ASSERT_TRUE(store.commit());
    const std::string committed = dir.read("prefs.txt");

    store.set("flag001", 0);
    store.set("flag002", 1);
    file->onStep = [](const char* step) {
        if (std::string(step) == "written") throw SimulatedCrash{};
    };
    EXPECT_THROW(store.commit(), SimulatedCrash);
    EXPECT_EQ(dir.read("prefs.txt"), committed);
    {
        engine::PreferenceStore restarted;
        EXPECT_EQ(start(restarted), std::nullopt);
        EXPECT_EQ(restarted.values(), (std::map<std::string, int>{{"flag001", 1}}));
    }

    file->onStep = [](const char* step) {
        if (std::string(step) == "renamed") throw SimulatedCrash{};
    };
    EXPECT_THROW(store.commit(), SimulatedCrash);
    engine::PreferenceStore restarted;
    EXPECT_EQ(start(restarted), std::nullopt);
    EXPECT_EQ(restarted.values(), (std::map<std::string, int>{{"flag001", 0}, {"flag002", 1}}));
}

TEST_F(Prefs, ACorruptOrCutOffFileIsMovedAsideReportedOnceAndTheGameStartsAfresh) {
    const std::string broken[] = {
        "",                                     // emptied by a crash
        "escape-prefs 1\nflag001 1\nflag00",    // cut off in the middle of a line
        "escape-prefs 1\nflag001 1\nflag002 1", // cut off before the last newline
        "escape-prefs 1\nflag001 one\n",
        "escape-prefs 1\nflag001\n",
        "escape-prefs 1\nflag001 99999999999\n",
        "escape-prefs 2\nflag001 1\n",
        "flag001 1\n",
        std::string("escape-prefs 1\n\0\xff\n", 18),
    };
    int aside = 0;
    for (const std::string& contents : broken) {
        dir.write("prefs.txt", contents);
        ++aside;
        const std::string kept = "prefs.txt.unreadable-" + std::to_string(aside);
        {
            engine::PreferenceStore store;
            auto error = start(store);
            ASSERT_TRUE(error.has_value()) << contents;
            EXPECT_NE(error->find(path), std::string::npos) << *error;
            EXPECT_NE(error->find(dir.file(kept)), std::string::npos) << *error;
            EXPECT_TRUE(store.values().empty());
            EXPECT_EQ(store.get("flag001"), 0);
            EXPECT_EQ(dir.read(kept), contents); // kept byte for byte
            EXPECT_FALSE(dir.exists("prefs.txt"));

            store.set("flag003", 1);
            EXPECT_TRUE(store.commit());
        }
        for (int earlier = 1; earlier < aside; ++earlier) // earlier keepsakes are never overwritten
            EXPECT_EQ(dir.read("prefs.txt.unreadable-" + std::to_string(earlier)), broken[earlier - 1]);

        engine::PreferenceStore restarted; // the next start: no second report, the new save is there
        EXPECT_EQ(start(restarted), std::nullopt);
        EXPECT_EQ(restarted.get("flag003"), 1);
    }
}

TEST_F(Prefs, AnUnreadableFileIsMovedAsideToo) {
    std::filesystem::create_directories(path); // a folder where the file should be: reading fails
    engine::PreferenceStore store;
    auto error = start(store);
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("prefs.txt.unreadable-1")));
    EXPECT_TRUE(store.commit());
    engine::PreferenceStore restarted;
    EXPECT_EQ(start(restarted), std::nullopt);
}

// A file that cannot be moved aside: the store must not pretend that saving works.
class StuckFile : public engine::PrefsFile {
  public:
    std::string describe() const override { return "stuck"; }
    std::optional<std::string> read() override { return std::string("garbage"); }
    bool replace(const std::string&) override {
        ++replaced;
        return true;
    }
    std::string moveAside() override { throw std::runtime_error("read-only folder"); }
    int& replaced;
    explicit StuckFile(int& r) : replaced(r) {}
};

TEST(PrefsStore, AFileThatCannotBeMovedAsideIsNeverOverwrittenAndSavingReportsFailure) {
    int replaced = 0;
    engine::PreferenceStore store;
    auto error = store.attach(std::make_unique<StuckFile>(replaced));
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("read-only folder"), std::string::npos) << *error;
    store.set("flag001", 1);
    EXPECT_FALSE(store.commit());
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(store.get("flag001"), 1); // the run goes on in memory
}

TEST(PrefsStore, WithoutAFileTheStoreLivesInMemory) {
    engine::PreferenceStore store;
    store.set("flag001", 1);
    EXPECT_TRUE(store.commit());
    EXPECT_EQ(store.get("flag001"), 1);
    EXPECT_EQ(store.get("flag002"), 0);
}

TEST(PrefsStore, KeysThatTheFileCannotHoldAreRefused) {
    // Such a key would make the whole file unreadable at the next start.
    engine::PreferenceStore store;
    for (const char* key : {"", "two words", "line\nbreak", "tab\there", "cr\r"})
        EXPECT_THROW(store.set(key, 1), std::invalid_argument) << key;
    EXPECT_TRUE(store.values().empty());
    store.set("flag000", 1);
    auto text = engine::PreferenceStore::serialize(store.values());
    EXPECT_EQ(engine::PreferenceStore::parse(text), store.values());
}

} // namespace
} // namespace enginetest
