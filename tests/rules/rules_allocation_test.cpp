// The per-frame rules run every frame, so running any handler must not allocate.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "tests/rules/room_world.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace room::test {
namespace {

// Holds flags and counts calls; allocates nothing itself.
class CountingHost : public RuleHost {
  public:
    bool flags[kFlagCount] = {};
    long calls = 0;
    bool flag(int n) override { return flags[n]; }
    void setFlag(int n, bool set) override { flags[n] = set, ++calls; }
    void sound(int) override { ++calls; }
    void stage(int) override { ++calls; }
    void view(int) override { ++calls; }
    void closeItems() override { ++calls; }
    void setActive(int, bool) override { ++calls; }
    void after(double, std::string_view) override { ++calls; }
    void fade(std::string_view, double) override { ++calls; }
    void hideBanners() override { ++calls; }
    void destroySelf() override { ++calls; }
};

TEST(RulesAllocation, RunningHandlersAllocatesNothing) {
    const RuleProgram& p = roomRules();
    std::vector<HandlerId> everything;
    for (const RuleOwner& owner : p.owners())
        everything.insert(everything.end(), owner.handlers.begin(), owner.handlers.end());
    std::vector<int> dials(12, 0);
    const LockId lock5 = *p.findOwner("Braskbox5Answer")->lock;
    CountingHost host;

    for (bool on : {false, true}) {
        std::fill(std::begin(host.flags), std::end(host.flags), on);
        long before = allocations.load();
        for (HandlerId id : everything)
            p.run(id, host);
        p.pressDial(lock5, dials, 3, host);
        p.answer(lock5, dials, host);
        EXPECT_EQ(allocations.load() - before, 0) << "flags all " << on;
    }
    EXPECT_GT(host.calls, 1000);
}

} // namespace
} // namespace room::test
