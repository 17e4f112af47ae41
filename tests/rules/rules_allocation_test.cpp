// The per-frame rules run every frame, so running any handler must not allocate.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/common/allocation_counter.h"
#include "tests/rules/room_world.h"

namespace room::test {
namespace {

// Holds flags and counts calls; allocates nothing itself.
class CountingHost : public RuleHost {
  public:
    bool flags[kFlagCount] = {};
    long calls = 0;
    bool flag(int n) override { return flags[n]; }
    // Really stores the flag, so handlers later in the same pass see what earlier ones wrote.
    void setFlag(int n, bool set) override { flags[n] = set, ++calls; }
    void sound(int) override { ++calls; }
    void stage(int) override { ++calls; }
    void view(int) override { ++calls; }
    void closeItems() override { ++calls; }
    void setActive(int, bool) override { ++calls; }
    void after(double, std::string_view) override { ++calls; }
    void fade(std::string_view, double) override { ++calls; }
    void ask(std::string_view, std::string_view) override { ++calls; }
    void destroySelf() override { ++calls; }
};

TEST(RulesAllocation, RunningHandlersAllocatesNothing) {
    const RuleProgram& p = roomRules();
    // Collected before counting starts, because growing this vector allocates.
    std::vector<HandlerId> everything;
    for (const RuleOwner& owner : p.owners())
        everything.insert(everything.end(), owner.handlers.begin(), owner.handlers.end());
    std::vector<int> dials(12, 0);
    const LockId lock5 = *p.findOwner("Braskbox5Answer")->lock;
    CountingHost host;

    // Starting once with every flag clear and once with every flag set brings rows with negated
    // tests and rows with plain tests into play. The flags shift during a pass as handlers write
    // them.
    for (bool on : {false, true}) {
        std::fill(std::begin(host.flags), std::end(host.flags), on);
        // Only the work inside the lambda is counted: every handler, one dial press and one lock
        // answer.
        const long allocations = testsupport::allocationsDuring([&] {
            for (HandlerId id : everything)
                p.run(id, host);
            p.pressDial(lock5, dials, 3, host);
            p.answer(lock5, dials, host);
        });
        EXPECT_EQ(allocations, 0) << "flags all " << on;
    }
    // Guards against a hollow pass: if few or no effects ran, zero allocations would prove little.
    EXPECT_GT(host.calls, 1000);
}

} // namespace
} // namespace room::test
