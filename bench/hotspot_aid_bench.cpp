// A steady frame of the room with the show-hotspots aid's work (which buttons show, and where
// their tags go) against the same frame without it, in alternating rounds, best of each, with
// 10 % allowed for a busy machine (bench/checks.h). The labels are measured at a fixed advance
// a character, as cheap as the window's cached texts; the drawing itself is not timed.

#if ESCAPE_HAS_SDL

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backends/headless/driver.h"
#include "backends/headless/simulated_ads.h"
#include "backends/sdl/hotspot_tags.h"
#include "backends/sdl/overlays.h"
#include "bench/checks.h"
#include "core/game.h"
#include "engine/registry.h"
#include "engine/runtime.h"
#include "tests/common/content.h"

namespace {

constexpr double kAidGoal = 2.0; // times the frame without the aid
constexpr double kTolerance = 0.10;

// The room as a new game shows it, its greeting windows closed, on a view of many hotspots.
class RoomView {
  public:
    RoomView() {
        game::registerGame(registry_, testsupport::gameContent());
        engine::RuntimeConfig config;
        config.contentDirs = {testsupport::kGeneratedDir, testsupport::kContentDir};
        rt_ = std::make_unique<engine::Runtime>(registry_, config);
        backends::installSimulatedAds(*rt_);
        rt_->loadScene("title");
        rt_->loadScene("room1");
        std::istringstream script("frames 2\ncall MovesWindow.CloseStory\ncall MovesWindow.CloseHowtoplay\n"
                                  "call Moves.STAGE141\nframes 60\n");
        std::ostringstream trace;
        if (backends::runScript(*rt_, script, trace, "bench").exitCode != 0)
            std::fprintf(stderr, "the room's view could not be set up\n");
    }
    engine::Runtime& runtime() { return *rt_; }
    // Between the banners, as the room shows them.
    engine::Rect bounds() const {
        const engine::Vec2 canvas = rt_->canvasSize();
        const float top = backends::ad_layout::topBanner(canvas).h;
        return {0, top, canvas.x, backends::ad_layout::bottomBanner(canvas).y - top};
    }

  private:
    engine::Registry registry_;
    std::unique_ptr<engine::Runtime> rt_;
};

engine::Vec2 fixedAdvance(const std::string& label, int size, float wrap) {
    const float width = 0.55f * static_cast<float>(size * static_cast<int>(label.size()));
    const float lines = wrap > 0 ? std::max(1.f, std::ceil(width / wrap)) : 1.f;
    return {wrap > 0 ? std::min(width, wrap) : width, lines * 1.3f * static_cast<float>(size)};
}

template <class F> double bestSecondsPerFrame(F&& f, int repetitions, int frames) {
    double best = 1e9;
    for (int r = 0; r < repetitions; ++r) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i)
            f();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / frames);
    }
    return best;
}

void BM_HotspotAidSteadyFrame(benchmark::State& state) {
    RoomView room;
    engine::Runtime& rt = room.runtime();
    rt.setOutlineButtons(true);
    const engine::Vec2 canvas = rt.canvasSize();
    const engine::Rect bounds = room.bounds();
    backends::HotspotLayout layout(rt);
    long laidOut = 0, calls = 0;
    const auto aid = [&] {
        laidOut += layout.update(canvas, bounds, 1.f, fixedAdvance);
        ++calls;
        benchmark::DoNotOptimize(layout.tags().data());
        benchmark::ClobberMemory();
    };
    aid();
    std::printf("  %zu hotspots shown\n", layout.tags().size());
    for (auto _ : state) {
        double withAid = 1e9, without = 1e9;
        for (int round = 0; round < 5; ++round) {
            withAid = std::min(withAid, bestSecondsPerFrame(
                                            [&] {
                                                rt.frame();
                                                aid();
                                            },
                                            5, 400));
            without = std::min(without, bestSecondsPerFrame([&] { rt.frame(); }, 5, 400));
        }
        std::printf("  room frame with the aid %.0f ns (laid out %ld times in %ld), without %.0f ns\n",
                    withAid * 1e9, laidOut, calls, without * 1e9);
        bench::check(
            {"room frame with the show-hotspots aid / without", withAid / without, kAidGoal, kTolerance});
    }
}
BENCHMARK(BM_HotspotAidSteadyFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

#endif
