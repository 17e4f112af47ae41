// A flag read through the flag store's cached lookup, against a read from a plain array in
// the same run. Handlers and the per-frame mirrors read dozens of flags a frame, each through
// the lookup, so it must stay within a small factor of a plain read.
//
// The ratio of the best store time to the best array time is checked (bench/checks.h) with the
// other benchmarks' verdicts at the end. Rounds of the two alternate, so a busy machine slows both
// alike. This file holds the program's main.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <map>
#include <string>

#include "bench/checks.h"
#include "core/flag_store.h"
#include "core/game.h"
#include "engine/registry.h"
#include "engine/runtime.h"

namespace {

constexpr double kTargetRatio = 3.0;
constexpr int kRounds = 7;
// The indexes a frame's mirrors read, spread over the whole set.
constexpr std::array<int, 64> kIndexes = [] {
    std::array<int, 64> a{};
    for (int i = 0; i < 64; ++i)
        a[static_cast<std::size_t>(i)] = (i * 37 + 11) % 256;
    return a;
}();

struct World {
    engine::Registry registry;
    std::unique_ptr<engine::Runtime> rt;
    World() {
        game::registerCore(registry); // the flag store is all this needs
        rt = std::make_unique<engine::Runtime>(registry);
        auto& store = rt->addComponent<game::FlagManager>(rt->createObject("FlagStore"));
        for (int n = 0; n < 256; n += 3)
            store.set(n, true);
        game::flag(*rt, 0); // cached from here on
    }
};

World& world() {
    static World w;
    return w;
}

void FlagThroughStore(benchmark::State& state) {
    engine::Runtime& rt = *world().rt;
    for (auto _ : state)
        for (int n : kIndexes) {
            bool v = game::flag(rt, n);
            benchmark::DoNotOptimize(v); // also a compiler barrier: every read does the lookup again
        }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(kIndexes.size()));
}

void FlagFromPlainArray(benchmark::State& state) {
    std::array<bool, 256> flags{};
    for (int n = 0; n < 256; n += 3)
        flags[static_cast<std::size_t>(n)] = true;
    benchmark::DoNotOptimize(flags);
    for (auto _ : state)
        for (int n : kIndexes) {
            bool v = flags[static_cast<std::size_t>(n)];
            benchmark::DoNotOptimize(v);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(kIndexes.size()));
}

// Keeps the best time per benchmark family while printing as usual.
class BestOfReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> best; // family name -> nanoseconds per iteration
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
            std::string name = r.run_name.function_name;
            double t = r.GetAdjustedCPUTime();
            auto [it, fresh] = best.emplace(name, t);
            if (!fresh) it->second = std::min(it->second, t);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    for (int round = 0; round < kRounds; ++round) {
        benchmark::RegisterBenchmark("FlagFromPlainArray", FlagFromPlainArray);
        benchmark::RegisterBenchmark("FlagThroughStore", FlagThroughStore);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    BestOfReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto array = reporter.best.find("FlagFromPlainArray");
    auto store = reporter.best.find("FlagThroughStore");
    if (array == reporter.best.end() || store == reporter.best.end()) {
        std::fprintf(stderr, "flag read ratio: both benchmarks must run (check --benchmark_filter)\n");
        return 1;
    }
    const double ratio = store->second / std::max(array->second, std::numeric_limits<double>::min());
    bench::check({"flag read through the store / plain array", ratio, kTargetRatio, 0});
    return bench::summary();
}
