// Once a scene is warm, the frame allocates nothing: the tests count every operator new made
// while they measure.

#include "tests/common/allocation_counter.h"
#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

// Does what game components do every frame: moves, reads the device, looks up a singleton
// through the runtime's cache, draws in the GUI pass, and optionally reschedules itself.
class Worker : public engine::Component {
  public:
    bool ticking = false;
    long ticks = 0, updates = 0;
    engine::Texture texture{4, 4};

    void onUpdate() override {
        ++updates;
        auto p = object().localPosition();
        p.x += 1;
        object().placeQuietly(p);
        if (runtime().device().reachability == engine::Reachability::None) object().setActive(false);
        if (runtime().device().backKeyDown()) ++ticks;
        engine::Component*& slot = runtime().instanceSlot(engine::TypeSlot<Worker>::index);
        if (!slot) slot = runtime().findActive<Worker>();
    }
    void onGui(engine::Gui& gui) override {
        gui.setColor({0, 0, 0, 0.5f});
        gui.drawTexture({0, 0, 10, 10}, texture);
    }
    void Tick() {
        ++ticks;
        if (ticking) invoke("Tick", 0);
    }
};

// Runs for ever and counts its steps.
class Forever : public engine::Routine {
  public:
    long steps = 0;
    bool step() override { return ++steps > 0; }
};

using testsupport::allocationsDuring;

struct FrameAllocation : EngineTest {
    std::shared_ptr<engine::BannerView> banner;
    std::shared_ptr<engine::InterstitialAd> interstitial;

    FrameAllocation() {
        registry.add<Worker>("Worker").op("Tick", &Worker::Tick);
        rt->loadScene("busy");
        // Work in flight: a routine, a long tween, calls and a destroy far in the future, ads.
        rt->startRoutine(object("Worker1"), std::make_unique<Forever>());
        rt->tween(object("Button1"), {0, -300, 0}, 1000);
        probe("Worker1").invoke("Ping", 1000);
        rt->destroy(object("Worker2"), 1000);
        banner = rt->ads().createBanner("unit", engine::AdSize::SmartBanner, engine::AdPosition::Top);
        banner->loadAd({});
        interstitial = rt->ads().createInterstitial("unit2");
        interstitial->loadAd({});
        frames(10);
        take();
    }
};

TEST_F(FrameAllocation, FramesOfAWarmSceneAllocateNothing) {
    rt->trace().attach([](std::string_view) {}); // the driver always has a sink
    auto& worker = *object("Worker1").get<Worker>();
    long before = worker.updates;
    EXPECT_EQ(allocationsDuring([&] { frames(300); }), 0);
    EXPECT_EQ(worker.updates - before, 300); // the frames did run the scene
}

TEST_F(FrameAllocation, TimedStepsDeliveredEveryFrameAllocateNothingOnceWarm) {
    auto& worker = *object("Worker1").get<Worker>();
    worker.ticking = true;
    worker.invoke("Tick", 0);
    frames(10);
    long before = worker.ticks;
    EXPECT_EQ(allocationsDuring([&] { frames(300); }), 0);
    EXPECT_EQ(worker.ticks - before, 300);
}

TEST_F(FrameAllocation, PausingAndResumingAllocatesNothing) {
    rt->trace().attach({}); // the probe traces its pause hooks; formatting those lines may allocate
    rt->setPaused(true);
    rt->setPaused(false);
    EXPECT_EQ(allocationsDuring([&] {
                  for (int i = 0; i < 20; ++i) {
                      rt->setPaused(true);
                      rt->setPaused(false);
                      rt->frame();
                  }
              }),
              0);
}

TEST_F(FrameAllocation, TheCounterSeesAllocations) {
    EXPECT_GT(allocationsDuring([&] { spawn("Extra"); }), 0);
}

} // namespace
} // namespace enginetest
