// One frame of the room as it ships (content/room1.toml, every object and component of it, with
// many flags set), quiet and right after a flag change, against the same flag reads and object
// writes done over plain arrays; and how many game seconds the headless room runs in one second
// of wall time. The frame checks run both sides in alternating rounds, take the best of each and
// allow 10 % for a busy machine (bench/checks.h).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "backends/headless/simulated_ads.h"
#include "bench/checks.h"
#include "core/flag_store.h"
#include "core/game.h"
#include "engine/registry.h"
#include "engine/runtime.h"
#include "tests/common/content.h"
#include "tests/common/room_setup.h"

namespace {

constexpr double kFrameGoal = 4.0;          // times the plain arrays, quiet or after a change
constexpr double kGameSecondsGoal = 10'000; // game seconds per wall second, headless
constexpr double kTolerance = 0.10;

using testsupport::manyRoomFlags;

// The room scene as a new game enters it: the title first (the game's persistent objects), then
// the room, with many flags set so that every per-frame rule has work.
class RealRoom {
  public:
    RealRoom() {
        game::registerGame(registry_, testsupport::gameContent());
        flags_ = registry_.flagSet("flags");
        engine::RuntimeConfig config;
        config.contentDirs = {testsupport::kGeneratedDir, testsupport::kContentDir};
        rt_ = std::make_unique<engine::Runtime>(registry_, config);
        backends::installSimulatedAds(*rt_);
        rt_->loadScene("title");
        setFlag(147, true); // the consent asked and given
        setFlag(148, true);
        rt_->loadScene("room1");
        rt_->frame(); // start hooks
        for (int n : manyRoomFlags())
            setFlag(n, true);
        for (int i = 0; i < 10; ++i)
            rt_->frame(); // the flags' changes are made; the frame is steady
    }

    void frame() { rt_->frame(); }
    void setFlag(int n, bool on) { flags_->set(*rt_, n, on); }
    engine::Runtime& runtime() { return *rt_; }

  private:
    engine::Registry registry_;
    const engine::FlagSetHooks* flags_ = nullptr; // looked up once: the driver's flag command
    std::unique_ptr<engine::Runtime> rt_;
};

// The same per-frame work written straight over arrays: the bar icons, the icon variants and
// the 21 room-object rules, every flag read from a bool array and every write an object's
// setActive through an array of pointers; no flag store, no rules, no runtime dispatch.
// Objects: icons 0-9, variants 10-19, Kesi n at 19 + n.
constexpr std::uint8_t kesi(int n) {
    return static_cast<std::uint8_t>(19 + n);
}

struct PlainVariant {
    std::uint8_t flag, object;
};
constexpr PlainVariant kPlainVariants[] = {{79, 10}, {80, 11}, {104, 12}, {105, 13}, {83, 14},
                                           {87, 15}, {89, 16}, {107, 17}, {91, 18},  {108, 19}};

struct PlainRule {
    std::uint8_t flag;
    bool show;
    int count;
    std::array<std::uint8_t, 4> objects;
};
constexpr PlainRule kPlainRules[] = {
    {106, true, 2, {kesi(1), kesi(2)}},
    {109, false, 1, {kesi(3)}},
    {110, false, 2, {kesi(4), kesi(9)}},
    {111, false, 3, {kesi(5), kesi(6), kesi(8)}},
    {82, false, 1, {kesi(7)}},
    {84, false, 1, {kesi(10)}},
    {118, false, 1, {kesi(11)}},
    {120, false, 2, {kesi(12), kesi(14)}},
    {113, false, 2, {kesi(13), kesi(16)}},
    {122, false, 1, {kesi(15)}},
    {90, false, 1, {kesi(17)}},
    {131, false, 1, {kesi(18)}},
    {132, false, 1, {kesi(19)}},
    {139, false, 1, {kesi(20)}},
    {138, false, 1, {kesi(21)}},
    {128, false, 2, {kesi(22), kesi(24)}},
    {135, false, 1, {kesi(23)}},
    {140, false, 2, {kesi(25), kesi(27)}},
    {141, false, 4, {kesi(26), kesi(28), kesi(29), kesi(32)}},
    {146, false, 1, {kesi(30)}},
    {145, false, 1, {kesi(31)}},
};

class PlainRoom {
  public:
    explicit PlainRoom(engine::Runtime& rt) {
        for (int n : manyRoomFlags())
            flags_[static_cast<std::size_t>(n)] = true;
        for (std::size_t i = 0; i < objects_.size(); ++i)
            objects_[i] = &rt.createObject("Plain" + std::to_string(i));
    }

    void frame() {
        for (int k = 1; k <= 10; ++k)
            objects_[static_cast<std::size_t>(k - 1)]->setActive(flags_[k] && !flags_[20 + k]);
        for (const PlainVariant& v : kPlainVariants)
            if (flags_[v.flag]) objects_[v.object]->setActive(false);
        for (const PlainRule& r : kPlainRules)
            if (flags_[r.flag])
                for (int i = 0; i < r.count; ++i)
                    objects_[r.objects[static_cast<std::size_t>(i)]]->setActive(r.show);
    }

    const bool* flags() const { return flags_.data(); }
    void setFlag(int n, bool on) { flags_[static_cast<std::size_t>(n)] = on; }

  private:
    std::array<bool, 256> flags_{};
    std::array<engine::Object*, 52> objects_{};
};

// The flags the after-a-change frames toggle: an icon variant's and a room object rule's.
constexpr int kToggled[] = {79, 106};

void BM_RoomFrame(benchmark::State& state) {
    RealRoom room;
    for (auto _ : state)
        room.frame();
}
BENCHMARK(BM_RoomFrame);

void BM_RoomFrameAfterFlagChanges(benchmark::State& state) {
    RealRoom room;
    bool on = false;
    for (auto _ : state) {
        for (int n : kToggled)
            room.setFlag(n, on);
        on = !on;
        room.frame();
    }
}
BENCHMARK(BM_RoomFrameAfterFlagChanges);

void BM_RoomFramePlainArrays(benchmark::State& state) {
    RealRoom room;
    PlainRoom plain(room.runtime());
    for (auto _ : state) {
        plain.frame();
        benchmark::DoNotOptimize(plain.flags());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RoomFramePlainArrays);

// Seconds per frame of `f`, the best of `repetitions` runs of `frames` frames each.
template <class F> double bestSecondsPerFrame(F&& f, int repetitions, int frames) {
    double best = 1e9;
    for (int r = 0; r < repetitions; ++r) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i)
            f();
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / frames);
    }
    return best;
}

// Room against plain arrays, in alternating rounds so that a slow moment hits both alike.
template <class Room, class Plain> double frameRatio(Room&& room, Plain&& plain) {
    double roomBest = 1e9, plainBest = 1e9;
    for (int round = 0; round < 5; ++round) {
        roomBest = std::min(roomBest, bestSecondsPerFrame(room, 5, 2000));
        plainBest = std::min(plainBest, bestSecondsPerFrame(plain, 5, 2000));
    }
    std::printf("  room %.0f ns, plain arrays %.0f ns a frame\n", roomBest * 1e9, plainBest * 1e9);
    return roomBest / plainBest;
}

void BM_RoomFrameRatio(benchmark::State& state) {
    RealRoom room;
    PlainRoom plain(room.runtime());
    bool roomOn = false, plainOn = false;
    for (auto _ : state) {
        const double quiet = frameRatio([&] { room.frame(); },
                                        [&] {
                                            plain.frame();
                                            benchmark::DoNotOptimize(plain.flags());
                                            benchmark::ClobberMemory();
                                        });
        bench::check({"room frame, quiet / plain arrays", quiet, kFrameGoal, kTolerance});
        const double changed = frameRatio(
            [&] {
                for (int n : kToggled)
                    room.setFlag(n, roomOn);
                roomOn = !roomOn;
                room.frame();
            },
            [&] {
                for (int n : kToggled)
                    plain.setFlag(n, plainOn);
                plainOn = !plainOn;
                plain.frame();
                benchmark::DoNotOptimize(plain.flags());
                benchmark::ClobberMemory();
            });
        bench::check({"room frame, after a flag change / plain arrays", changed, kFrameGoal, kTolerance});
    }
}
BENCHMARK(BM_RoomFrameRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

// Ten minutes of the room at 60 frames a second, as the headless driver's `wait` runs them.
void BM_HeadlessGameSecondsPerWallSecond(benchmark::State& state) {
    RealRoom room;
    constexpr int kFrames = 600 * 60;
    for (auto _ : state) {
        const double start = room.runtime().time();
        const auto wallStart = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i)
            room.frame();
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
        const double rate = (room.runtime().time() - start) / wall.count();
        bench::check(
            {"headless room: game seconds per wall second", rate, kGameSecondsGoal, kTolerance, false});
    }
}
BENCHMARK(BM_HeadlessGameSecondsPerWallSecond)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
