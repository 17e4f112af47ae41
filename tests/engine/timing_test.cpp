// Delayed calls, routines and move tweens: when each runs, in which order, and how often.

#include <cmath>

#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

struct Timing : EngineTest {
    // Runs frames until `line` shows up in the trace; returns the frame it showed up in (0: never).
    std::uint64_t frameOf(const std::string& line, int limit = 1000) {
        take();
        for (int i = 0; i < limit; ++i) {
            rt->frame();
            for (auto& l : take())
                if (l == line) return rt->frameCount();
        }
        return 0;
    }
};

TEST_F(Timing, DueCallsRunByDueTimeThenByPostOrder) {
    reset({}, 1.0f); // one frame covers every delay below
    auto& a = spawn("A");
    auto& b = spawn("B");
    auto& c = spawn("C");
    auto& d = spawn("D");
    rt->frame(); // their start hooks
    a.invoke("Ping", 0.5);
    b.invoke("Ping", 0.25);
    d.invoke("Ping", 0.5);
    c.invoke("Ping", 0.25);
    a.invoke("Ping", 0.75);
    take();
    rt->frame();
    EXPECT_EQ(take("hook "),
              (Lines{"hook B ping", "hook C ping", "hook A ping", "hook D ping", "hook A ping"}));
    rt->frame();
    EXPECT_EQ(take("hook "), Lines{});
}

TEST_F(Timing, ACallPostedWhileCallsAreDeliveredWaitsForTheNextFrame) {
    auto& p = spawn("P");
    rt->frame();
    p.invoke("Chain", 0); // Chain posts Ping with no delay
    take();
    rt->frame();
    EXPECT_EQ(take("hook "), (Lines{"hook P chain"}));
    rt->frame();
    EXPECT_EQ(take("hook "), (Lines{"hook P ping"}));
}

TEST_F(Timing, ADelayIsCountedFromTheCall) {
    auto& p = spawn("P");
    frames(30); // 0.5 s
    p.invoke("Ping", 1.0);
    take();
    EXPECT_EQ(frameOf("hook P ping"), 90u);

    auto& q = spawn("Q");
    q.delay = 0.5;
    q.invoke("Post", 0.25); // Post schedules Ping 0.5 s after it runs, not after this call
    EXPECT_EQ(frameOf("hook Q ping"), 90u + 15 + 30);
}

TEST_F(Timing, NoCallRunsOnceItsComponentIsDestroyed) {
    auto& killer = spawn("Killer");
    auto& victim = spawn("Victim");
    auto& gone = spawn("Gone");
    auto& goneObject = spawn("GoneObject");
    killer.target = &victim.object();
    killer.invoke("KillTarget", 0.1);
    victim.invoke("Ping", 0.1); // due in the same frame, after the call that ends it
    gone.invoke("Ping", 0.1);
    gone.destroySelf();
    goneObject.invoke("Ping", 0.1);
    rt->destroy(goneObject.object(), 0.05);
    take();
    frames(20);
    EXPECT_EQ(take("hook "), (Lines{"hook Killer start", "hook Victim start", "hook GoneObject start"}));
}

TEST_F(Timing, AnUnknownOperationNameIsRefusedWhenPosted) {
    auto& p = spawn("P");
    EXPECT_THROW(p.invoke("Nope", 1), std::logic_error);
}

TEST_F(Timing, ARoutineTakesItsFirstStepInsideTheCallAndOneStepAFrameAfter) {
    frames(4);
    // Started between frames: the next frame draws its first step, the one after resumes it.
    rt->startRoutine(spawn("Owner").object(), std::make_unique<StepRoutine>(*rt, "r", 3));
    EXPECT_EQ(take("routine "), (Lines{"routine r 1 4"}));
    frames(4);
    EXPECT_EQ(take("routine "), (Lines{"routine r 2 6", "routine r 3 7"}));
}

// Starts a routine from inside another routine's step.
class Starter : public engine::Routine {
  public:
    Starter(engine::Runtime& rt, engine::Object& owner) : rt_(rt), owner_(owner) {}
    bool step() override {
        if (++steps_ == 2) rt_.startRoutine(owner_, std::make_unique<StepRoutine>(rt_, "inner", 3));
        return steps_ < 4;
    }

  private:
    engine::Runtime& rt_;
    engine::Object& owner_;
    int steps_ = 0;
};

TEST_F(Timing, ARoutineStartedDuringAFrameIsNotResumedAgainInThatFrame) {
    auto& owner = spawn("Owner");
    rt->startRoutine(owner.object(), std::make_unique<Starter>(*rt, owner.object()));
    take();
    frames(4); // the starter takes its second step in frame 2
    EXPECT_EQ(take("routine "), (Lines{"routine inner 1 2", "routine inner 2 3", "routine inner 3 4"}));
}

TEST_F(Timing, ARoutineEndsWithItsOwner) {
    auto& owner = spawn("Owner");
    rt->startRoutine(owner.object(), std::make_unique<StepRoutine>(*rt, "r", 100));
    rt->frame();
    rt->destroy(owner.object());
    take();
    frames(3);
    EXPECT_EQ(take("routine "), Lines{});
}

TEST_F(Timing, ATweenEasesOutQuadraticallyAndLandsExactly) {
    reset({}, 0.125f);
    auto& w = rt->createObject("Window");
    w.setLocalPosition({-800, 40, 0});
    take();
    rt->tween(w, {0, 0, 0}, 1.0f);
    EXPECT_EQ(take(), (Lines{"tween Window 0 0 0 1"}));
    EXPECT_EQ(w.localPosition(), (engine::Vec3{-800, 40, 0})); // at 0: where it was

    frames(4); // midway: 1 - (1 - 0.5)^2 = 0.75 of the way
    EXPECT_FLOAT_EQ(w.localPosition().x, -200);
    EXPECT_FLOAT_EQ(w.localPosition().y, 10);
    frames(3); // 7/8 of the time: 1 - (1/8)^2 = 63/64
    EXPECT_FLOAT_EQ(w.localPosition().x, -800.f / 64);
    frames(1);
    EXPECT_EQ(w.localPosition(), (engine::Vec3{0, 0, 0}));
    frames(2);
    EXPECT_EQ(w.localPosition(), (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(take(), Lines{}); // steps place quietly: no move lines
}

TEST_F(Timing, ATweenEndsInTheFrameItsDurationIsUp) {
    auto& w = rt->createObject("Window");
    w.placeQuietly({-900, 0, 0});
    rt->tween(w, {0.3f, 0.1f, 0}, 0.8f); // 48 frames at 60 a second
    frames(47);
    EXPECT_NE(w.localPosition().x, 0.3f);
    frames(1);
    EXPECT_EQ(w.localPosition(), (engine::Vec3{0.3f, 0.1f, 0}));
}

TEST_F(Timing, ATweenOfNoDurationPlacesAtOnceAndANewTweenReplacesARunningOne) {
    reset({}, 0.125f);
    auto& w = rt->createObject("Window");
    rt->tween(w, {0, 0, 0}, 1.0f);
    rt->tween(w, {-800, 0, 0}, 0); // replaces the running tween and places at once
    EXPECT_EQ(w.localPosition().x, -800);
    frames(8);
    EXPECT_EQ(w.localPosition().x, -800);

    rt->tween(w, {0, 0, 0}, 1.0f);
    frames(4);
    ASSERT_FLOAT_EQ(w.localPosition().x, -200);
    rt->tween(w, {-1000, 0, 0}, 1.0f); // from where it is now
    frames(4);
    EXPECT_FLOAT_EQ(w.localPosition().x, -200 + (-1000 + 200) * 0.75f);
    frames(4);
    EXPECT_EQ(w.localPosition().x, -1000);
}

TEST_F(Timing, ATweenEndsWithItsObject) {
    auto& w = rt->createObject("Window");
    rt->tween(w, {100, 0, 0}, 1.0f);
    rt->frame();
    rt->destroy(w);
    frames(3); // nothing steps a freed object (the sanitizer build watches)
    EXPECT_EQ(rt->find("Window"), nullptr);
}

} // namespace
} // namespace enginetest
