#pragma once
// A real runtime with the game's core, audio and ad types, a trace recorder and a recording
// audio output; shared by the core, audio and ads suites. Scenes come from the suite's own
// scenes/ folder.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backends/headless/simulated_ads.h"
#include "core/game.h"
#include "engine/ads.h"
#include "engine/audio.h"
#include "engine/registry.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "tests/common/lookup.h"

namespace game::test {

// Runs whatever the test puts in `action`, as an operation the runtime calls (delayed calls,
// bindings), so a request can be made from inside a frame like a tap or a timed step.
class Probe : public engine::Component {
  public:
    std::function<void()> action;
    void Run() {
        if (action) action();
    }
};

// What reaches the speakers: one entry per call, e.g. "oneshot se08 1", "loop bgm 0.3",
// "stop 2", "volume 2 0.4".
class RecordingAudio : public engine::AudioOut {
  public:
    std::vector<std::string> calls;
    void playOneShot(const std::string& clip, float volume) override {
        calls.push_back("oneshot " + clip + " " + engine::formatNumber(volume));
    }
    int startLoop(const std::string& clip, float volume, bool) override {
        calls.push_back("loop " + clip + " " + engine::formatNumber(volume));
        return ++lastVoice_;
    }
    void stop(int voice) override { calls.push_back("stop " + std::to_string(voice)); }
    void setVolume(int voice, float volume) override {
        calls.push_back("volume " + std::to_string(voice) + " " + engine::formatNumber(volume));
    }

  private:
    int lastVoice_ = 0;
};

inline const engine::Registry& registerForTests(engine::Registry& r) {
    engine::registerEngineTypes(r);
    registerCore(r);
    registerAudio(r);
    registerAds(r);
    r.add<Probe>("Probe").op("Run", &Probe::Run);
    return r;
}

class GameRuntime {
  public:
    explicit GameRuntime(std::string scenesDir, float frameTime = 1.0f / 60.0f)
        : rt(registerForTests(registry), engine::RuntimeConfig{{std::move(scenesDir)}, frameTime}) {
        auto recorder = std::make_unique<RecordingAudio>();
        audio = recorder.get();
        rt.setAudio(std::move(recorder));
        ads_ = &backends::installSimulatedAds(rt);
        rt.trace().attach([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~GameRuntime() { rt.trace().attach(nullptr); } // the runtime's own teardown is not recorded
    GameRuntime(const GameRuntime&) = delete;
    GameRuntime& operator=(const GameRuntime&) = delete;

    engine::Registry registry;
    std::vector<std::string> lines; // every trace line so far
    engine::Runtime rt;
    RecordingAudio* audio = nullptr;

    // The trace lines since the last take.
    std::vector<std::string> take() {
        std::vector<std::string> out(lines.begin() + static_cast<std::ptrdiff_t>(taken_), lines.end());
        taken_ = lines.size();
        return out;
    }
    void load(const std::string& scene) { rt.loadScene(scene); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.frame();
    }
    // Runs frames until `seconds` more have passed on the runtime clock.
    void wait(double seconds) {
        const double until = rt.time() + seconds;
        while (rt.time() < until - 1e-7)
            rt.frame();
    }
    backends::SimulatedAdNetwork& ads() { return *ads_; }

    engine::Object& object(std::string_view name) { return testsupport::objectNamed(rt, name); }
    template <class T> T& component(std::string_view objectName) {
        return testsupport::componentOn<T>(rt, objectName);
    }
    // Calls a registered operation by name, as a button binding or the driver's `call` does.
    void call(std::string_view binding) {
        engine::Binding b = registry.parseBinding(binding);
        if (engine::Component* target = rt.findActive(*b.type)) rt.run(*target, *b.op, b.arg.value_or(0));
    }
    // A probe on a fresh object whose action runs in the next frame's delayed-call phase.
    Probe& probeNextFrame(std::function<void()> action) {
        auto& probe = rt.addComponent<Probe>(rt.createObject("Probe" + std::to_string(++probes_)));
        probe.action = std::move(action);
        probe.invoke("Run", 0);
        return probe;
    }

  private:
    std::size_t taken_ = 0;
    backends::SimulatedAdNetwork* ads_ = nullptr;
    int probes_ = 0;
};

using Lines = std::vector<std::string>;

} // namespace game::test
