// The preference store over the POSIX file: what survives a crash, a corrupt file, a restart.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// What the reader must leave where it is: not a preference file, or one it may not read.
// Nothing is moved aside, nothing is written over it, and saving reports failure.
TEST_F(Prefs, AFileThatIsNoPreferenceFileOrMayNotBeReadIsLeftAloneAndNeverOverwritten) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"a folder", [](const std::string& p) { std::filesystem::create_directories(p); },
         "not a regular file"},
        {"a FIFO, which must not hang the start",
         [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
        {"a link to an endless device",
         [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }, "not a regular file"},
        {"a file over 1 MiB",
         [](const std::string& p) { std::ofstream(p) << "escape-prefs 1\n"
                                                     << std::string(1 << 20, 'x'); },
         "larger than 1 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(path);
        c.make(path);
        const auto before = std::filesystem::symlink_status(path).type();
        engine::PreferenceStore store;
        auto error = start(store);
        ASSERT_TRUE(error.has_value());
        EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
        EXPECT_NE(error->find("left as it is"), std::string::npos) << *error;
        store.set("flag001", 1);
        EXPECT_FALSE(store.commit());
        EXPECT_NE(store.lastError().find("saving is off"), std::string::npos) << store.lastError();
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), before);
        EXPECT_FALSE(dir.exists("prefs.txt.unreadable-1"));
    }
    EXPECT_EQ(std::filesystem::file_size(path), 15u + (1u << 20)); // the large file, kept whole
}

// Root reads every file, so the check runs as an unprivileged user where the test has root.
TEST_F(Prefs, AFileThatMayNotBeReadIsCalledSoAndKeptNotCalledCorrupt) {
    const std::string saved = "escape-prefs 1\nflag001 1\n";
    dir.write("prefs.txt", saved);
    ::chmod(path.c_str(), 0200);
    ::chmod(dir.path().c_str(), 0777);
    auto check = [&] {
        engine::PreferenceStore store;
        auto error = start(store);
        bool ok = error && error->find("cannot be read (permission denied)") != std::string::npos &&
                  error->find("corrupt") == std::string::npos &&
                  error->find("unreadable") == std::string::npos;
        store.set("flag001", 0);
        ok = ok && !store.commit();
        if (!ok) ADD_FAILURE() << error.value_or("no error") << " / " << store.lastError();
        return ok;
    };
    if (::geteuid() == 0) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) _exit(::setgid(65534) == 0 && ::setuid(65534) == 0 && check() ? 0 : 1);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    } else {
        EXPECT_TRUE(check());
    }
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(dir.read("prefs.txt"), saved);
    EXPECT_FALSE(dir.exists("prefs.txt.unreadable-1"));
}

TEST_F(Prefs, ALinkIsReadAndWrittenThroughAndStaysALink) {
    std::filesystem::create_directories(dir.file("real"));
    const std::string real = dir.file("real/prefs.txt");
    dir.write("real/prefs.txt", "escape-prefs 1\nflag001 1\n");
    std::filesystem::create_symlink("real/prefs.txt", path);
    engine::PreferenceStore store;
    EXPECT_EQ(start(store), std::nullopt);
    EXPECT_EQ(store.get("flag001"), 1);
    store.set("flag002", 1);
    ASSERT_TRUE(store.commit());
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(testsupport::readFile(real), "escape-prefs 1\nflag001 1\nflag002 1\n");
}

TEST_F(Prefs, ASecondCopyIsToldAnotherHoldsTheSaveAndTakesItOnceThatOneEnds) {
    auto first = std::make_unique<engine::PreferenceStore>();
    start(*first);
    engine::PreferenceStore second;
    start(second);
    first->set("flag001", 1);
    EXPECT_TRUE(first->commit());
    second.set("flag002", 1);
    EXPECT_FALSE(second.commit());
    EXPECT_NE(second.lastError().find("another copy of the game holds the save (" + path + ".lock)"),
              std::string::npos)
        << second.lastError();
    EXPECT_EQ(dir.read("prefs.txt"), "escape-prefs 1\nflag001 1\n"); // the holder's save, whole
    first.reset();                                                   // that copy quits
    EXPECT_TRUE(second.commit());
    EXPECT_EQ(dir.read("prefs.txt"), "escape-prefs 1\nflag002 1\n");
}

TEST_F(Prefs, TemporaryFilesOfACopyKilledMidSaveAreClearedByTheNextHolder) {
    {
        engine::PreferenceStore store;
        backends::PosixPrefsFile* file = nullptr;
        start(store, &file);
        file->onStep = [](const char* step) {
            if (std::string(step) == "written") throw SimulatedCrash{};
        };
        store.set("flag001", 1);
        EXPECT_THROW(store.commit(), SimulatedCrash);
    }
    auto temporaries = [&] {
        int n = 0;
        for (auto& e : std::filesystem::directory_iterator(dir.path()))
            n += e.path().filename().string().rfind("prefs.txt.tmp", 0) == 0;
        return n;
    };
    EXPECT_EQ(temporaries(), 1);
    engine::PreferenceStore restarted;
    start(restarted);
    EXPECT_EQ(temporaries(), 0);
    EXPECT_FALSE(dir.exists("prefs.txt")); // the killed save never landed
}

// A save writes into the file the one before swapped out; one that has become a link, to
// another file or from another name, is left alone and a fresh file takes its place.
TEST_F(Prefs, ASaveReusesTheFileTheLastOneSwappedOutOnlyWhileItIsTheGamesAlone) {
    auto temporaries = [&] {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind("prefs.txt.tmp", 0) == 0)
                names.push_back(e.path().string());
        return names;
    };
    const std::string keepsake = "escape-prefs 1\nflag200 1\n";
    dir.write("keepsake.txt", keepsake);
    dir.write("other.txt", keepsake);
    auto store = std::make_unique<engine::PreferenceStore>();
    start(*store);
    for (int n = 1; n <= 4; ++n) {
        store->set("flag001", n);
        ASSERT_TRUE(store->commit()) << store->lastError();
        EXPECT_EQ(dir.read("prefs.txt"), "escape-prefs 1\nflag001 " + std::to_string(n) + "\n");
        const auto spare = temporaries();
        // The first save had nothing to swap with; each later one leaves a spare, and the two
        // planted names below stay besides.
        ASSERT_EQ(spare.size(), static_cast<std::size_t>(n - 1));
        if (n == 2) { // the spare made a second name of another file
            std::filesystem::remove(spare[0]);
            std::filesystem::create_hard_link(dir.file("keepsake.txt"), spare[0]);
        }
        if (n == 3) // the fresh spare made a link to another file
            for (const std::string& name : spare)
                if (std::filesystem::hard_link_count(name) == 1) {
                    std::filesystem::remove(name);
                    std::filesystem::create_symlink(dir.file("other.txt"), name);
                }
    }
    EXPECT_EQ(dir.read("keepsake.txt"), keepsake);
    EXPECT_EQ(dir.read("other.txt"), keepsake);
    EXPECT_EQ(std::filesystem::hard_link_count(dir.file("keepsake.txt")), 2u);
    store.reset(); // the game ends: its own spare goes, the two planted names stay
    EXPECT_EQ(temporaries().size(), 2u);
    engine::PreferenceStore restarted;
    EXPECT_EQ(start(restarted), std::nullopt);
    EXPECT_EQ(restarted.get("flag001"), 4);
    EXPECT_TRUE(temporaries().empty());
    EXPECT_EQ(dir.read("keepsake.txt"), keepsake);
    EXPECT_EQ(dir.read("other.txt"), keepsake);
}

// A file that cannot be moved aside: the store must not pretend that saving works.
class StuckFile : public engine::PrefsFile {
  public:
    std::string describe() const override { return "stuck"; }
    std::optional<std::string> read() override { return std::string("garbage"); }
    Written replace(const std::string&) override {
        ++replaced;
        return {};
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
