// Hook order across scene loads, persistence, late activation and destruction.

#include <algorithm>
#include <functional>
#include <future>

#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

using Lifecycle = EngineTest;

TEST_F(Lifecycle, NewSceneCreatesEverythingBeforeStartingAnythingAndLeavesPersistentObjectsAlone) {
    rt->loadScene("order_a");
    EXPECT_EQ(take("hook "), (Lines{"hook Keeper create", "hook KeeperChild create", "hook A1 create",
                                    "hook Keeper start", "hook KeeperChild start", "hook A1 start"}));
    frames(2);
    take();

    rt->loadScene("order_b");
    EXPECT_EQ(take(), (Lines{"load order_b", "hook B1 create", "hook B1.second create", "hook B2 create",
                             "hook B1 start", "hook B1.second start", "hook B2 start"}));
    EXPECT_EQ(rt->sceneName(), "order_b");
    EXPECT_EQ(rt->find("A1"), nullptr);
    ASSERT_NE(rt->find("Keeper"), nullptr);
    ASSERT_NE(rt->find("KeeperChild"), nullptr); // children go along
    EXPECT_EQ(rt->find("KeeperChild")->parent(), rt->find("Keeper"));
    EXPECT_EQ(probe("B1").target, rt->find("Keeper")); // a scene may name a persistent object

    rt->frame(); // the old scene is gone, the persistent one goes on, the inactive one waits
    EXPECT_EQ(take("hook "), (Lines{"hook Keeper update"}));
}

// Staged on another thread, as a window's start does: nothing of it is live, no hook has run
// and the old scene plays on until it is loaded; a bad file throws from the staging.
TEST_F(Lifecycle, AStagedSceneChangesNothingUntilItIsLoadedAndThenLoadsAsAtOnce) {
    rt->loadScene("order_a");
    take();
    auto staged = std::async(std::launch::async, [&] { return rt->stageScene("order_b"); }).get();
    EXPECT_THROW(rt->stageScene("no_such_scene"), engine::SceneError);
    EXPECT_EQ(take(), Lines{});
    EXPECT_EQ(rt->sceneName(), "order_a");
    EXPECT_EQ(rt->find("B1"), nullptr);
    ASSERT_NE(rt->find("A1"), nullptr);
    rt->frame();
    take();

    rt->loadScene(std::move(staged));
    EXPECT_EQ(take(), (Lines{"load order_b", "hook B1 create", "hook B1.second create", "hook B2 create",
                             "hook B1 start", "hook B1.second start", "hook B2 start"}));
    EXPECT_EQ(rt->find("A1"), nullptr);
    EXPECT_EQ(probe("B1").target, rt->find("Keeper"));
}

TEST_F(Lifecycle, ComponentsOfAnInactiveBranchAreCreatedWhenFirstActivatedAndStartedBeforeTheirNextFrame) {
    rt->loadScene("order_a");
    rt->loadScene("order_b");
    frames(3);
    take();

    object("Sleeper").setActive(true);
    EXPECT_EQ(take(), (Lines{"show Sleeper", "hook Sleeper create", "hook SleeperChild create"}));
    rt->frame();
    EXPECT_EQ(take("hook "), (Lines{"hook Sleeper start", "hook SleeperChild start", "hook Keeper update",
                                    "hook Sleeper update"}));

    object("Sleeper").setActive(false); // hidden and shown again: no second created or started hook
    rt->frame();
    object("Sleeper").setActive(true);
    rt->frame();
    EXPECT_EQ(take("hook "), (Lines{"hook Keeper update", "hook Keeper update", "hook Sleeper update"}));
}

TEST_F(Lifecycle, AComponentHiddenBeforeItsStartedHookIsStartedOnceShownAgain) {
    rt->loadScene("late_start");
    EXPECT_EQ(take(), (Lines{"load late_start", "hook Shy create", "hook Hider create", "hide Shy",
                             "hook Hider start"}));
    frames(2);
    EXPECT_EQ(take("hook "), Lines{});

    object("Shy").setActive(true);
    rt->frame();
    EXPECT_EQ(take("hook "), (Lines{"hook Shy start", "hook Shy update"}));
    rt->frame();
    EXPECT_EQ(take("hook "), (Lines{"hook Shy update"}));
}

TEST_F(Lifecycle, ASceneLoadedFromInsideAFrameHookEndsTheOldSceneSafely) {
    rt->loadScene("load_inside");
    take();
    rt->frame();
    EXPECT_EQ(take(), (Lines{"load plain", "hook P1 create", "hook P1 start", "hook Loader after-load"}));
    EXPECT_EQ(rt->find("Later"), nullptr);
    rt->frame();
    EXPECT_EQ(take("hook "), (Lines{"hook P1 update"}));
}

TEST_F(Lifecycle, ASceneLoadedFromADelayedCallEndsTheRestOfThatFramesCalls) {
    rt->loadScene("order_a");
    auto& loader = probe("A1");
    loader.next = "plain";
    loader.invoke("LoadNow", 0);
    probe("A1").invoke("Ping", 0); // same due time, posted later: its scene has ended by then
    take();
    rt->frame();
    // The new scene is started by then, so it takes part in this frame's hooks.
    EXPECT_EQ(take("hook "),
              (Lines{"hook P1 create", "hook P1 start", "hook Keeper update", "hook P1 update"}));
}

TEST_F(Lifecycle, ADropdownListenerThatLoadsASceneOrThrowsEndsOnlyItself) {
    rt->loadScene("driver");
    auto* menu = object("Menu").get<engine::Dropdown>();
    menu->listeners.push_back([this](int) { rt->loadScene("plain"); });
    menu->listeners.push_back([](int) { throw std::runtime_error("listener broke"); });
    take();
    menu->select(2); // its scene ends inside; the select must finish on memory still there
    EXPECT_EQ(take("log "), (Lines{"log error: listener broke"}));
    EXPECT_EQ(rt->sceneName(), "plain");
    rt->frame();
    EXPECT_EQ(rt->find("Menu"), nullptr);
}

TEST_F(Lifecycle, PendingWorkOfPersistentObjectsSurvivesALoadAndTheOldScenesWorkDoesNot) {
    rt->loadScene("order_a");
    probe("Keeper").invoke("Ping", 0.1);
    probe("A1").invoke("Ping", 0.1);
    probe("KeeperChild").invoke("Ping", 0.1);
    rt->startRoutine(object("Keeper"), std::make_unique<StepRoutine>(*rt, "kept", 100));
    rt->startRoutine(object("A1"), std::make_unique<StepRoutine>(*rt, "dropped", 100));
    rt->destroy(object("A1"), 0.05); // a delayed destroy of an object its scene takes first
    rt->loadScene("order_b");
    take();

    frames(6); // 0.1 s
    auto got = take();
    EXPECT_EQ(std::count(got.begin(), got.end(), "hook Keeper ping"), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), "hook KeeperChild ping"), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), "hook A1 ping"), 0);
    // Started between frames, it first resumes in the second frame: five steps in six frames.
    EXPECT_EQ(std::count_if(got.begin(), got.end(), [](auto& l) { return l.rfind("routine kept", 0) == 0; }),
              5);
    EXPECT_EQ(
        std::count_if(got.begin(), got.end(), [](auto& l) { return l.rfind("routine dropped", 0) == 0; }), 0);
}

TEST_F(Lifecycle, ObjectsMadeFromCodeUnderAPersistentObjectGoAlong) {
    rt->loadScene("order_a");
    spawn("Extra", &object("Keeper"));
    spawn("Loose");
    rt->loadScene("plain");
    EXPECT_NE(rt->find("Extra"), nullptr);
    EXPECT_EQ(rt->find("Loose"), nullptr);
}

TEST_F(Lifecycle, KeepingAChildMakesItARootThatOutlivesItsParent) {
    rt->loadScene("order_a");
    rt->loadScene("order_b");
    rt->keepAcrossLoads(object("B2"));
    EXPECT_EQ(object("B2").parent(), nullptr);
    EXPECT_TRUE(object("B1").children().empty());
    rt->loadScene("plain");
    EXPECT_EQ(rt->find("B1"), nullptr);
    ASSERT_NE(rt->find("B2"), nullptr);
    EXPECT_TRUE(rt->find("B2")->persistent());
}

// Activity is kept on each object rather than asked of its parents: every switch, new child and
// change of parent must reach the whole branch below it, and the frame hooks follow it.
TEST_F(Lifecycle, ActivityFollowsEverySwitchNewChildAndChangeOfParent) {
    Probe& a = spawn("A");
    Probe& b = spawn("B", &a.object());
    Probe& c = spawn("C", &b.object());
    for (Probe* p : {&a, &b, &c})
        p->updates = true;
    frames(1);
    take();
    auto active = [&] {
        std::string out;
        for (const char* n : {"A", "B", "C"})
            out += object(n).activeInHierarchy() ? '1' : '0';
        return out;
    };
    a.object().setActive(false);
    EXPECT_EQ(active(), "000");
    Probe& d = spawn("D", &c.object()); // born under a hidden branch
    EXPECT_FALSE(d.object().activeInHierarchy());
    b.object().setActive(false);
    a.object().setActive(true);
    EXPECT_EQ(active(), "100");
    frames(1);
    EXPECT_EQ(take("hook "), (Lines{"hook A update"}));
    rt->keepAcrossLoads(c.object()); // out from under the hidden B: shown at once
    EXPECT_EQ(active(), "101");
    EXPECT_TRUE(d.object().activeInHierarchy());
    frames(1);
    EXPECT_EQ(take("hook "), (Lines{"hook A update", "hook C update"}));
}

// A frame hook that follows only state is visited in the frames after something it could follow
// changed (an object shown, hidden, made or destroyed, or a change noted), and in no other.
TEST_F(Lifecycle, AFrameHookThatFollowsStateRunsOnceAfterEachChangeAndNeverInAQuietFrame) {
    Probe& p = spawn("P");
    p.updates = p.onChange = true;
    Probe& other = spawn("Other");
    frames(3);
    EXPECT_EQ(take("hook P"), (Lines{"hook P create", "hook P start", "hook P update"}));
    struct Case {
        const char* what;
        std::function<void()> change;
        int updates; // in the two frames after it
    };
    const Case cases[] = {
        {"a change noted", [&] { rt->noteChange(); }, 1},
        {"an object hidden", [&] { other.object().setActive(false); }, 1},
        {"and shown", [&] { other.object().setActive(true); }, 1},
        {"an object made", [&] { spawn("Made"); }, 1},
        {"an object moved",
         [&] {
             other.object().placeQuietly({5, 5, 0});
         },
         0},
        {"an object destroyed", [&] { rt->destroy(object("Made")); }, 1},
        {"a change while its own object is hidden",
         [&] {
             p.object().setActive(false);
             frames(2);
             rt->noteChange();
             frames(2);
             p.object().setActive(true);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        frames(2);
        EXPECT_EQ(static_cast<int>(take("hook P update").size()), c.updates);
        take();
    }
}

// The hooks a type has are read from the class it is registered as, so a factory that makes
// something else would run hooks the frame does not know of.
TEST_F(Lifecycle, AFactoryMustMakeTheTypeItIsRegisteredAs) {
    struct Derived : Probe {};
    engine::Registry r;
    r.add<Probe>("Probe", [] { return std::make_unique<Derived>(); });
    EXPECT_THROW(r.find("Probe")->make(), std::logic_error);
}

TEST_F(Lifecycle, DestroyingAnObjectAtOnceEndsItsHooksAndLookupsInTheSameFrame) {
    auto& first = spawn("First");
    auto& second = spawn("Second");
    second.updates = true;
    first.target = &second.object();
    rt->frame();
    take();

    first.invoke("KillTarget", 0); // runs in the delayed-call phase, before the frame hooks
    rt->frame();
    EXPECT_EQ(take("hook "), Lines{});
    EXPECT_EQ(rt->find("Second"), nullptr);
    EXPECT_EQ(rt->findActive<Probe>(), &first);
}

TEST_F(Lifecycle, ADelayedDestroyHappensAtItsDueFrameAndNotBefore) {
    auto& doomed = spawn("Doomed");
    doomed.updates = true;
    auto& partial = spawn("Partial");
    partial.updates = true;
    auto& leaver = rt->addComponent<Probe>(partial.object());
    leaver.label = "Leaver";
    leaver.updates = true;
    rt->destroy(doomed.object(), 0.5);
    leaver.destroySelf(0.25);
    rt->frame();
    take();

    frames(13); // 14 frames: just under 0.25 s
    EXPECT_NE(rt->find("Doomed"), nullptr);
    take();
    frames(1); // 15 frames = 0.25 s: the component goes, its object stays
    EXPECT_EQ(take("hook "), (Lines{"hook Doomed update", "hook Partial update"}));
    frames(14); // 29 frames
    ASSERT_NE(rt->find("Doomed"), nullptr);
    take();
    frames(1); // 30 frames = 0.5 s
    EXPECT_EQ(rt->find("Doomed"), nullptr);
    EXPECT_EQ(take("hook "), (Lines{"hook Partial update"}));
    ASSERT_NE(rt->find("Partial"), nullptr);
    EXPECT_EQ(rt->find("Partial")->components().size(), 1u);
}

TEST_F(Lifecycle, DestroyingAParentEndsItsChildrenAndTheirPendingCalls) {
    auto& parent = spawn("Parent");
    auto& child = spawn("Child", &parent.object());
    child.invoke("Ping", 0.1);
    rt->startRoutine(child.object(), std::make_unique<StepRoutine>(*rt, "child", 10));
    take();
    rt->destroy(parent.object());
    EXPECT_EQ(rt->find("Child"), nullptr);
    frames(10);
    EXPECT_EQ(take(), Lines{});
}

TEST_F(Lifecycle, AReferenceToADestroyedObjectOrComponentReadsAsMissing) {
    auto& holder = spawn("Holder");
    auto& soon = spawn("Soon");
    auto& later = spawn("Later");
    auto& stays = spawn("Stays");
    holder.target = &soon.object();
    holder.group = {&soon.object(), &stays.object(), &later.object()};
    rt->destroy(soon.object()); // at once: the fields forget it before any further handler runs
    EXPECT_EQ(holder.target, nullptr);
    EXPECT_EQ(holder.group, (std::vector<engine::Object*>{nullptr, &stays.object(), &later.object()}));

    holder.target = &later.object();
    rt->destroy(later.object(), 0.5);
    frames(29);
    EXPECT_EQ(holder.target, &later.object());
    frames(1);
    EXPECT_EQ(holder.target, nullptr);
    EXPECT_EQ(holder.group, (std::vector<engine::Object*>{nullptr, &stays.object(), nullptr}));

    // Component references: a dropdown whose caption text is destroyed goes on without one.
    rt->loadScene("driver");
    auto* menu = object("Menu").get<engine::Dropdown>();
    ASSERT_NE(menu->caption, nullptr);
    rt->destroy(*object("Caption").get<engine::Text>());
    EXPECT_EQ(menu->caption, nullptr);
    rt->frame();
    menu->select(1); // the sanitizer build watches for the freed caption
    EXPECT_EQ(menu->value(), 1);
}

TEST_F(Lifecycle, AReferenceFromAPersistentObjectIntoAnEndedSceneReadsAsMissing) {
    rt->loadScene("order_a");
    probe("Keeper").target = &object("A1");
    rt->loadScene("plain");
    EXPECT_EQ(probe("Keeper").target, nullptr);
}

TEST_F(Lifecycle, TwoSceneRequestsInOneFrameLoadTwiceInOrder) {
    rt->loadScene("order_a");
    take();
    rt->requestScene("plain");
    rt->requestScene("order_b");
    rt->frame();
    EXPECT_EQ(take("load "), (Lines{"load plain", "load order_b"}));
    EXPECT_EQ(rt->sceneName(), "order_b");
    rt->frame();
    EXPECT_EQ(take("load "), Lines{});
}

TEST_F(Lifecycle, TheDrawsOfAComponentThatGoesAtTheFramesEndGoWithIt) {
    rt->loadScene("plain");
    auto& stays = rt->addComponent<Painter>(rt->createObject("Stays"));
    rt->keepAcrossLoads(stays.object());
    rt->addComponent<Painter>(rt->createObject("Goes"));
    rt->frame();
    ASSERT_EQ(rt->gui().draws().size(), 2u);
    take();
    // Both draw in this frame's GUI pass; the scene change at its end frees one of them
    // before the backend gets to draw the list.
    rt->requestScene("plain");
    rt->frame();
    ASSERT_EQ(take("load "), Lines{"load plain"});
    ASSERT_EQ(rt->gui().draws().size(), 1u);
    EXPECT_EQ(rt->gui().draws()[0].texture, &stays.texture);
}

} // namespace
} // namespace enginetest
