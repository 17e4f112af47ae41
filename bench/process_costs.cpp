// What a player's machine pays outside the frame: a durable save against one synced write of
// the same bytes; and, in a window on the display (run under xvfb-run -a), the CPU an idle
// screen takes, the time from start to the first frame shown and the peak memory, each against
// the least SDL2 program that opens the same window (backends/measure/minimal_window.cpp).
//
// Tolerances (bench/checks.h): none for the save; start and memory 10 %. Each side is the best
// of alternating runs.
// The idle check allows one clock tick over the measured span on top of 1.2 times the minimal
// program, since both sit at the tick's resolution.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backends/measure/measure.h"
#include "backends/posix/posix_platform.h"
#include "bench/checks.h"
#include "core/game.h"
#include "core/save_data.h"
#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/runtime.h"
#include "tests/common/content.h"

namespace {

namespace fs = std::filesystem;

constexpr double kSaveGoal = 2.0;
constexpr double kWindowGoal = 1.5;
constexpr double kIdleGoal = 1.2;
constexpr double kIdleCoreShare = 0.02;

// A folder of its own under the system's temporary folder, removed afterwards.
class Scratch {
  public:
    Scratch() : dir_(fs::temp_directory_path() / ("escape-bench-" + std::to_string(std::rand()))) {
        fs::create_directories(dir_);
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }

  private:
    fs::path dir_;
};

template <class F> double seconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The game's save of its flags, through the preference store and the durable file, against
// writing and syncing the very bytes it writes.
void BM_DurableSaveAgainstOneSyncedWrite(benchmark::State& state) {
    Scratch scratch;
    engine::Registry registry;
    game::registerGame(registry, testsupport::gameContent());
    engine::RuntimeConfig config;
    config.contentDirs = {testsupport::kGeneratedDir, testsupport::kContentDir};
    engine::Runtime rt(registry, config);
    rt.loadScene("title"); // the flag store
    for (int n = 1; n < 150; n += 2)
        registry.flagSet("flags")->set(rt, n, true);
    rt.prefs().attach(std::make_unique<backends::PosixPrefsFile>(scratch.file("prefs.txt")));
    game::saveGameFlags(rt);
    const std::string bytes = engine::PreferenceStore::serialize(rt.prefs().values());
    for (auto _ : state) {
        // Alternating, the best of each side, as the frame benchmarks do: a busy disk only slows.
        double save = 1e9, plain = 1e9;
        for (int i = 0; i < 20; ++i) {
            save = std::min(save, seconds([&] { game::saveGameFlags(rt); }));
            plain =
                std::min(plain, seconds([&] { backends::writeSynced(scratch.file("plain.txt"), bytes); }));
        }
        std::printf("  save %.2f ms, one synced write %.2f ms (best of 20, %zu bytes)\n", save * 1e3,
                    plain * 1e3, bytes.size());
        // The save syncs twice (its file, then the folder that takes it in), but the file is the
        // spare the last save swapped out, written over in place: no block changes hands.
        bench::check({"durable save / one synced write", save / plain, kSaveGoal, 0});
    }
}
BENCHMARK(BM_DurableSaveAgainstOneSyncedWrite)->Iterations(1)->Unit(benchmark::kMillisecond);

#ifdef ESCAPE_MINIMAL_WINDOW

bool haveDisplay() {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return true;
    std::printf("  no display: the window benchmarks run under xvfb-run -a (skipped, not checked)\n");
    return false;
}

// The game without a sound device, as the minimal program has none: mixing music is the sound
// card's work, not the screen's. Its preferences go to the scratch folder.
std::vector<std::string> game(const Scratch& scratch, const std::string& scene, bool oneFrame) {
    std::vector<std::string> argv = {ESCAPE_GAME_BINARY, "--prefs", scratch.file("window-prefs.txt"),
                                     "--scene", scene};
    if (oneFrame) argv.insert(argv.end(), {"--frames", "1"});
    return argv;
}
const std::vector<std::string> kQuiet = {"SDL_AUDIODRIVER=none"};

void BM_WindowIdleCpu(benchmark::State& state) {
    for (auto _ : state) {
        if (!haveDisplay()) continue;
        Scratch scratch;
        // Side by side, so a busy moment of the machine touches all three alike.
        backends::ChildProcess minimal({ESCAPE_MINIMAL_WINDOW}, kQuiet);
        backends::ChildProcess title(game(scratch, "title", false), kQuiet);
        backends::ChildProcess room(game(scratch, "room1", false), kQuiet);
        std::this_thread::sleep_for(std::chrono::seconds(3)); // started and settled
        const double m0 = minimal.cpuSeconds(), t0 = title.cpuSeconds(), r0 = room.cpuSeconds();
        constexpr double kSpan = 5;
        std::this_thread::sleep_for(std::chrono::duration<double>(kSpan));
        const double m = (minimal.cpuSeconds() - m0) / kSpan, t = (title.cpuSeconds() - t0) / kSpan,
                     r = (room.cpuSeconds() - r0) / kSpan;
        const double tick = 0.01 / kSpan; // one clock tick over the span, as a share of a core
        std::printf("  idle CPU, share of a core: minimal %.4f, title %.4f, room %.4f\n", m, t, r);
        // As a ratio the check reads: the game's share over what 1.2 times the minimal one allows.
        bench::check({"window idle on the title: CPU over 1.2 x minimal's (+1 tick)",
                      t / (kIdleGoal * m + tick), 1.0, 0});
        bench::check({"window idle in the room: CPU over 1.2 x minimal's (+1 tick)",
                      r / (kIdleGoal * m + tick), 1.0, 0});
        bench::check({"window idle, title and room: share of a core", std::max(t, r), kIdleCoreShare, 0});
    }
}
BENCHMARK(BM_WindowIdleCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

// The room started with --frames 1 and the minimal program drawing one frame, alternately,
// `runs` times: the best wall time and the least peak memory of each.
struct StartCosts {
    double gameWall = 1e9, minimalWall = 1e9;
    long gamePeak = 0, minimalPeak = 0;
};
StartCosts startCosts(int runs) {
    Scratch scratch;
    StartCosts c;
    for (int i = 0; i < runs; ++i) { // a busy machine only slows: the best of each side
        backends::ProcessCost m =
            backends::ChildProcess({ESCAPE_MINIMAL_WINDOW, "--frames", "1"}, kQuiet).wait();
        backends::ProcessCost g = backends::ChildProcess(game(scratch, "room1", true), kQuiet).wait();
        c.minimalWall = std::min(c.minimalWall, m.wallSeconds);
        c.gameWall = std::min(c.gameWall, g.wallSeconds);
        c.minimalPeak = c.minimalPeak ? std::min(c.minimalPeak, m.peakKilobytes) : m.peakKilobytes;
        c.gamePeak = c.gamePeak ? std::min(c.gamePeak, g.peakKilobytes) : g.peakKilobytes;
    }
    return c;
}

void BM_WindowPeakMemory(benchmark::State& state) {
    for (auto _ : state) {
        if (!haveDisplay()) continue;
        const StartCosts c = startCosts(3);
        std::printf("  peak memory: room %.1f MB, minimal %.1f MB\n", static_cast<double>(c.gamePeak) / 1024,
                    static_cast<double>(c.minimalPeak) / 1024);
        bench::check({"window peak memory, room / minimal",
                      static_cast<double>(c.gamePeak) / static_cast<double>(std::max(1L, c.minimalPeak)),
                      kWindowGoal, 0.10});
    }
}
BENCHMARK(BM_WindowPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// Whole programs' wall times, which other programs on the machine stretch: ctest leaves this
// one out (its tests run side by side); the benchmark command runs it.
void BM_WindowStartTime(benchmark::State& state) {
    for (auto _ : state) {
        if (!haveDisplay()) continue;
        const StartCosts c = startCosts(9);
        std::printf("  start to first frame (and out): room %.0f ms, minimal %.0f ms\n", c.gameWall * 1e3,
                    c.minimalWall * 1e3);
        bench::check(
            {"window start to first frame, room / minimal", c.gameWall / c.minimalWall, kWindowGoal, 0.10});
    }
}
BENCHMARK(BM_WindowStartTime)->Iterations(1)->Unit(benchmark::kMillisecond);

#endif

} // namespace
