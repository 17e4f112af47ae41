#pragma once
// A runtime with the toolkit types and one recording test component, `Probe`, whose hooks and
// operations write "hook NAME WHAT" lines into the trace. The fixture keeps every trace line.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backends/headless/simulated_ads.h"
#include "engine/registry.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "tests/common/files.h"
#include "tests/common/lookup.h"

namespace enginetest {

inline std::string sceneDir() {
    return std::string(ESCAPE_TEST_DIR) + "/engine/scenes";
}

class Probe : public engine::Component {
  public:
    std::string label;         // name in trace lines; the object's name when empty
    bool keep = false;         // kept across loads from its created hook on
    bool updates = false;      // traces every frame hook
    bool onChange = false;     // its frame hook runs only after a change (frameHookOnChange)
    bool watchBack = false;    // traces the frames in which the back key is down
    bool loadOnUpdate = false; // loads `next` at once from its first frame hook
    engine::Object* target = nullptr;
    std::vector<engine::Object*> group;
    bool hideTargetOnCreate = false;
    double delay = 0;
    std::string next;

    std::string name() const { return label.empty() ? object().name() : label; }
    template <class... More> void note(std::string_view what, const More&... more) {
        runtime().trace().line("hook", name(), what, more...);
    }

    void onCreate() override {
        note("create");
        if (keep) runtime().keepAcrossLoads(object());
        if (hideTargetOnCreate && target) target->setActive(false);
    }
    void onStart() override {
        note("start");
        if (onChange) frameHookOnChange();
    }
    void onUpdate() override {
        if (updates) note("update");
        if (watchBack && runtime().device().backKeyDown()) note("back");
        if (loadOnUpdate) {
            loadOnUpdate = false;
            runtime().loadScene(next);
            note("after-load"); // this component is dead now, but must still be there to run
        }
    }
    void onPause(bool paused) override { note(paused ? "pause" : "resume"); }

    void Ping() { note("ping"); }
    void Value(float v) { note("value", v); }
    void Post() { invoke("Ping", delay); }
    void Chain() {
        note("chain");
        invoke("Ping", 0);
    }
    void KillTarget() {
        if (target) runtime().destroy(*target);
    }
    void LoadNow() { runtime().loadScene(next); }
    void Quit() { runtime().device().quit(); }
};

// Traces "routine NAME N F" at its Nth step, in frame F; finishes after `steps` steps.
class StepRoutine : public engine::Routine {
  public:
    StepRoutine(engine::Runtime& rt, std::string name, int steps)
        : rt_(rt), name_(std::move(name)), steps_(steps) {}
    bool step() override {
        ++done_;
        rt_.trace().line("routine", name_, done_, rt_.frameCount());
        return done_ < steps_;
    }

  private:
    engine::Runtime& rt_;
    std::string name_;
    int steps_;
    int done_ = 0;
};

// Draws its own texture in every GUI pass, and can end itself from its frame hook.
class Painter : public engine::Component {
  public:
    bool dieInUpdate = false;
    engine::Texture texture{2, 2};
    void onGui(engine::Gui& gui) override { gui.drawTexture({0, 0, 10, 10}, texture); }
    void onUpdate() override {
        if (dieInUpdate) destroySelf();
    }
};

inline void registerTestTypes(engine::Registry& r) {
    engine::registerEngineTypes(r);
    r.add<Painter>("Painter");
    r.add<Probe>("Probe")
        .field("label", &Probe::label)
        .field("keep", &Probe::keep)
        .field("updates", &Probe::updates)
        .field("onChange", &Probe::onChange)
        .field("watchBack", &Probe::watchBack)
        .field("loadOnUpdate", &Probe::loadOnUpdate)
        .field("target", &Probe::target)
        .field("group", &Probe::group)
        .field("hideTargetOnCreate", &Probe::hideTargetOnCreate)
        .field("delay", &Probe::delay)
        .field("next", &Probe::next)
        .op("Ping", &Probe::Ping)
        .op("Value", &Probe::Value)
        .op("Post", &Probe::Post)
        .op("Chain", &Probe::Chain)
        .op("KillTarget", &Probe::KillTarget)
        .op("LoadNow", &Probe::LoadNow)
        .op("Quit", &Probe::Quit);
}

using testsupport::TempDir;

class EngineTest : public ::testing::Test {
  protected:
    EngineTest() { reset({}); }

    // A fresh runtime over the test scenes (and any further folders, searched first).
    void reset(std::vector<std::string> extraDirs, float frameTime = 1.0f / 60.0f) {
        rt.reset();
        lines.clear();
        engine::RuntimeConfig config;
        config.contentDirs = std::move(extraDirs);
        config.contentDirs.push_back(sceneDir());
        config.frameTime = frameTime;
        rt = std::make_unique<engine::Runtime>(registry, config);
        ads = &backends::installSimulatedAds(*rt); // as the app does
        rt->trace().attach([this](std::string_view l) { lines.emplace_back(l); });
    }

    // The trace lines since the last call.
    std::vector<std::string> take() { return std::exchange(lines, {}); }
    // Only the lines that begin with `prefix` ("hook ", "log "), since the last call.
    std::vector<std::string> take(std::string_view prefix) {
        std::vector<std::string> out;
        for (auto& l : take())
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt->frame();
    }
    engine::Object& object(std::string_view name) { return testsupport::objectNamed(*rt, name); }
    Probe& probe(std::string_view name) { return testsupport::componentOn<Probe>(*rt, name); }
    // A probe on a new root object, made from code.
    Probe& spawn(const std::string& name, engine::Object* parent = nullptr) {
        auto& o = rt->createObject(name, parent);
        return rt->addComponent<Probe>(o);
    }

    engine::Registry registry = [] {
        engine::Registry r;
        registerTestTypes(r);
        return r;
    }();
    std::vector<std::string> lines;
    std::unique_ptr<engine::Runtime> rt;
    backends::SimulatedAdNetwork* ads = nullptr; // the runtime's network

    ~EngineTest() override { rt.reset(); } // before the lines it writes into
};

using Lines = std::vector<std::string>;

} // namespace enginetest
