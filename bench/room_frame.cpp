// One frame of the room scene (every room component, the flag store, the fader and the sound
// player, with many flags set) against the same flag reads and object writes done over plain
// arrays. The check runs both in turn, several times, takes the best of each, and fails the
// program when the room frame costs more than kTargetRatio plain frames.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/flag_store.h"
#include "core/game.h"
#include "engine/registry.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "tests/common/room_setup.h"

namespace {

constexpr double kTargetRatio = 4.0;

using testsupport::kRoomTypes;
using testsupport::manyRoomFlags;

// The room built in code from the registered types: one object per component, one object for
// every object field, dial buttons with images for the locks.
class BenchRoom {
  public:
    BenchRoom()
        : registry_(testsupport::makeRoomRegistry()), rt_(std::make_unique<engine::Runtime>(*registry_)) {
        engine::Runtime& rt = *rt_;
        add(rt.createObject("Flags"), "FlagManager");
        add(rt.createObject("Fader"), "FadeManager");
        engine::Object& sound = rt.createObject("Sound");
        add(sound, "AudioSource");
        engine::Component& player = add(sound, "AudioManager");
        assign(player, "AudioSource_SE", &sound);
        assign(player, "clip", testsupport::roomSoundClips());

        for (const std::string& typeName : kRoomTypes) {
            const engine::TypeInfo& type = *registry_->find(typeName);
            engine::Component& c = add(rt.createObject(typeName), typeName);
            for (const engine::FieldInfo& field : type.fields) {
                if (field.kind == engine::FieldKind::ObjectRef) {
                    field.assign(c, &objectNamed(typeName + "_" + field.name));
                } else if (field.kind == engine::FieldKind::ObjectList) {
                    std::vector<engine::Object*> buttons;
                    for (int d = 0; d < dials(type); ++d) {
                        buttons.push_back(&rt.createObject(typeName + "_Dial" + std::to_string(d)));
                        add(*buttons.back(), "Image");
                    }
                    field.assign(c, buttons);
                } else if (field.kind == engine::FieldKind::TextList) {
                    field.assign(c, std::vector<std::string>(10, "digit"));
                }
            }
        }
        rt.frame(); // start hooks
        for (int n : manyRoomFlags())
            game::FlagManager::Get(rt).set(n, true);
        for (int i = 0; i < 10; ++i)
            rt.frame(); // the flags' changes are made; the frame is steady
    }

    void frame() { rt_->frame(); }
    engine::Runtime& runtime() { return *rt_; }

  private:
    static int dials(const engine::TypeInfo& type) {
        return static_cast<int>(std::count_if(type.ops.begin(), type.ops.end(), [](const engine::OpInfo& op) {
            return op.name.starts_with("PushBotton");
        }));
    }
    engine::Component& add(engine::Object& o, std::string_view type) {
        return rt_->addComponent(o, *registry_->find(type));
    }
    void assign(engine::Component& c, const char* field, engine::FieldValue v) {
        c.type().field(field)->assign(c, v);
    }
    engine::Object& objectNamed(const std::string& name) {
        if (engine::Object* o = rt_->find(name)) return *o;
        return rt_->createObject(name);
    }

    std::unique_ptr<engine::Registry> registry_;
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

  private:
    std::array<bool, 256> flags_{};
    std::array<engine::Object*, 52> objects_{};
};

void BM_RoomFrame(benchmark::State& state) {
    BenchRoom room;
    for (auto _ : state)
        room.frame();
}
BENCHMARK(BM_RoomFrame);

// For comparison only: a frame after flags that the per-frame rules read have changed, so the
// icon variants and the room objects run their rules again (their outcome stays the same).
void BM_RoomFrameAfterFlagChanges(benchmark::State& state) {
    BenchRoom room;
    game::FlagManager& flags = game::FlagManager::Get(room.runtime());
    bool on = false;
    for (auto _ : state) {
        flags.set(79, on);
        flags.set(106, on);
        on = !on;
        room.frame();
    }
}
BENCHMARK(BM_RoomFrameAfterFlagChanges);

void BM_RoomFramePlainArrays(benchmark::State& state) {
    BenchRoom room;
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

void BM_RoomFrameRatio(benchmark::State& state) {
    BenchRoom room;
    PlainRoom plain(room.runtime());
    double ratio = 0;
    for (auto _ : state) {
        // Alternating rounds, so that a slow moment of the machine hits both sides alike.
        double roomBest = 1e9, plainBest = 1e9;
        for (int round = 0; round < 5; ++round) {
            roomBest = std::min(roomBest, bestSecondsPerFrame([&] { room.frame(); }, 5, 2000));
            plainBest = std::min(plainBest, bestSecondsPerFrame(
                                                [&] {
                                                    plain.frame();
                                                    benchmark::DoNotOptimize(plain.flags());
                                                    benchmark::ClobberMemory();
                                                },
                                                5, 2000));
        }
        ratio = roomBest / plainBest;
        state.counters["room_ns"] = roomBest * 1e9;
        state.counters["plain_ns"] = plainBest * 1e9;
    }
    state.counters["ratio"] = ratio;
    state.counters["target"] = kTargetRatio;
    std::printf("room frame / the same over plain arrays: %.2f (target at most %.1f)\n", ratio, kTargetRatio);
    if (ratio > kTargetRatio) {
        std::fprintf(stderr, "room frame: %.2f times the plain arrays, above the target of %.1f\n", ratio,
                     kTargetRatio);
        std::exit(1);
    }
}
BENCHMARK(BM_RoomFrameRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
