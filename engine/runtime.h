#pragma once
// The runtime: owns the loaded objects, runs the frame, loads scenes, delivers delayed calls,
// resumes routines, steps tweens, and hands out the platform services.
//
// Frame order (Runtime::frame, the one place it is written):
//   1. clock      time advances by the frame time
//   2. input      the back key, then the UI toolkit's pointer input (slider drags, queued taps)
//   3. delayed    calls due by now, in due order (calls posted meanwhile wait a frame)
//   4. routines   each resumed once
//   5. tweens     each stepped once
//   6. update     pending start hooks, then every frame hook
//   7. gui        the immediate-mode pass
//   8. destroy    components and objects marked dead are freed
//   9. scene      a requested scene replaces everything but the persistent objects

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/content.h"
#include "engine/device.h"
#include "engine/gui.h"
#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/scene_loader.h"
#include "engine/text_table.h"
#include "engine/trace.h"
#include "engine/ui_input.h"
#include "engine/window_stack.h"

namespace engine {

class AdNetwork;
class AudioOut;

// A bad scene file or an unknown name in one: file, line and the offending name.
class SceneError : public std::runtime_error {
  public:
    SceneError(std::string file, int line, std::string message)
        : std::runtime_error(file + ":" + std::to_string(line) + ": " + message), file_(std::move(file)),
          line_(line) {}
    const std::string& file() const { return file_; }
    int line() const { return line_; }

  private:
    std::string file_;
    int line_;
};

// A per-frame routine, resumed once a frame until it reports that it has finished.
class Routine {
  public:
    virtual ~Routine() = default;
    virtual bool step() = 0; // false: finished
};

struct RuntimeConfig {
    std::vector<std::string> contentDirs; // scenes, pictures and sounds, searched in order; set by main
    float frameTime = 1.0f / 60.0f;
    Vec2 canvasSize{1080, 1920};
};

class Runtime {
  public:
    Runtime(const Registry& registry, RuntimeConfig config = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // --- scenes
    // Loads at once: everything but persistent objects goes. A bad file throws SceneError and
    // leaves the current scene untouched.
    void loadScene(const std::string& name);
    // The same in two steps: a scene read and built aside, then made live. Reading one only
    // reads the runtime, so it may run on another thread while nothing changes the runtime
    // (the first scene, read while a window opens).
    struct StagedScene {
        std::string name;
        SceneLoader::Staged staged;
    };
    StagedScene stageScene(const std::string& name);
    void loadScene(StagedScene scene);
    // Loads at this frame's scene point; a scene that fails to load is logged and skipped.
    // Two requests in one frame load twice, in order.
    void requestScene(const std::string& name) { requestedScenes_.push_back(name); }
    const std::string& sceneName() const { return sceneName_; }
    void keepAcrossLoads(Object& o);
    std::string scenePath(const std::string& name) const;
    // Resolves an asset name against the content folders ("" when nowhere).
    std::string assetPath(const std::string& relative) const { return content_.find(relative); }
    const ContentFolders& content() const { return content_; }

    // --- texts: the localisation table (texts.toml in the content folders), read at the first
    // scene load. Every Text and button label of a scene is put in the device's language as the
    // scene loads; code that sets a text later asks localised().
    const TextTable& texts() const { return texts_; }
    const std::string& localised(const std::string& english) const;

    // --- lookups
    Object* find(std::string_view name) const; // live objects of loaded scenes, active or not
    Component* findActive(const TypeInfo& type) const;
    template <class T> T* findActive() const { return static_cast<T*>(findActive(registry_.require<T>())); }
    // The cached singleton slot of a type: an index, no search.
    Component*& instanceSlot(std::size_t slot) {
        if (slot >= instanceCache_.size()) instanceCache_.resize(slot + 1, nullptr);
        return instanceCache_[slot];
    }
    const Registry& registry() const { return registry_; }
    const std::vector<Object*>& roots() const { return roots_; }
    // Calls fn for every live object in draw order: the hierarchy, with the open windows of the
    // window stack (and what they hold) taken out of it and visited last, lowest first.
    void forEachInOrder(const std::function<void(Object&)>& fn) const;
    const WindowStack& windows() const { return windows_; }

    // --- life
    Object& createObject(std::string name, Object* parent = nullptr);
    template <class T> T& addComponent(Object& o) {
        return static_cast<T&>(addComponent(o, registry_.require<T>()));
    }
    Component& addComponent(Object& o, const TypeInfo& type);
    void destroy(Object& o, double seconds = 0);
    void destroy(Component& c, double seconds = 0);
    // Runs the created hook of the component (and the started hook before its next frame).
    void activate(Component& c);

    // --- calls
    void invoke(Component& c, const OpInfo& op, double seconds);
    // Runs an operation now; a HandlerAbort ends it quietly.
    void run(Component& c, const OpInfo& op, double arg = 0);
    // Runs a binding on the active component of its type (the source object's own first).
    void run(const Binding& b, Object* source, std::optional<double> eventValue = {});
    // Runs code as a handler: a HandlerAbort ends it quietly, another exception is logged, and
    // nothing it destroys (a scene it loads, say) is freed before it returns.
    void runGuarded(const std::function<void()>& fn);
    void startRoutine(Object& owner, std::unique_ptr<Routine> routine);
    // Moves a rectangle to a local position with a quadratic ease-out; 0 s places at once.
    void tween(Object& o, Vec3 to, float seconds);

    // --- frame
    void frame();
    double time() const { return time_; }
    float deltaTime() const { return frameTime_; }
    // Counts the changes a per-frame check may depend on: an object shown, hidden or destroyed,
    // a component added or destroyed, and what game state reports through noteChange() (a flag
    // set). A check that saw the same count last time may skip its work: nothing moved since.
    std::uint64_t changes() const { return changes_; }
    void noteChange() { ++changes_; }
    // The part of changes() that objects and components make: what a check of which objects
    // are shown waits for, whatever the flags do.
    std::uint64_t objectChanges() const { return objectChanges_; }
    // Counts every placement and resize of an object (tween steps too): with objectChanges(),
    // what decides where a rectangle lies on the canvas.
    std::uint64_t moves() const { return moves_; }
    void setFrameTime(float seconds) { frameTime_ = seconds; }
    std::uint64_t frameCount() const { return frames_; }
    // Game seconds from now in which frames would change nothing: 0 while anything moves (a
    // routine, a tween, an animated frame hook, input, starts, a scene or an ad to come), the
    // time to the next delayed call otherwise, infinity when only input can change anything.
    double quietFor() const;
    // Moves the clock over frames that quietFor() says would change nothing, as if they had
    // run: a window that slept through them catches up without running them.
    void skipQuietFrames(std::uint64_t n);
    // Whether no delayed call or tween is waiting: what the frames to come would do on their own.
    bool settled() const { return pending_.empty() && tweens_.empty(); }

    // --- input: pointers through the UI toolkit, the back key in the next frame's input phase
    UiInput& ui() { return ui_; }
    const UiInput& ui() const { return ui_; }
    void queueBackKey() { backQueued_ = true; }
    void setPaused(bool paused);
    Vec2 canvasSize() const { return config_.canvasSize; }
    // Whether a front end outlines every labelled button with its label (an aid for players who
    // want it, switched by the game).
    bool outlineButtons() const { return outlineButtons_; }
    void setOutlineButtons(bool on) { outlineButtons_ = on; }

    // --- services
    Trace& trace() { return trace_; }
    void log(const std::string& message);
    Device& device() { return device_; }
    PreferenceStore& prefs() { return prefs_; }
    AudioOut& audio() { return *audio_; }
    void setAudio(std::unique_ptr<AudioOut> a);
    AdNetwork& ads() { return *ads_; }
    void setAds(std::unique_ptr<AdNetwork> a);
    Gui& gui() { return gui_; }
    // Class-wide state kept by the runtime for a type (e.g. a banner handle per position).
    template <class S> S& classState() {
        auto& slot = classState_[typeid(S)];
        if (!slot.has_value()) slot = std::make_shared<S>();
        return *std::any_cast<std::shared_ptr<S>&>(slot);
    }

  private:
    struct Pending {
        Component* target;
        const OpInfo* op;
        double due;
        std::uint64_t seq;
    };
    struct PendingDestroy {
        Object* object;
        Component* component;
        double due;
    };
    struct RoutineSlot {
        Object* owner;
        std::unique_ptr<Routine> routine;
        std::uint64_t bornFrame; // a routine is first resumed in the frame after it starts
    };
    struct Tween {
        Object* object;
        Vec3 from, to;
        float seconds;
        double elapsed; // summed in double: float frame times fall short of the duration
    };

    void markDead(Component& c);
    void markDead(Object& o);
    void sweep();
    void forgetDeadReferences();
    void instantiate(const std::string& name, SceneLoader::Staged staged);
    void runDelayed();
    void runRoutines();
    void stepTweens();
    void runUpdates();
    void runStarts();
    void onActivated(Object& o);
    void enlist(Component& c);
    void queueStart(Component& c);
    void collect(Object& o, std::vector<Component*>& out) const;
    void objectChanged() {
        ++changes_;
        ++objectChanges_;
    }
    template <class F> void guarded(F&& f);

    friend class Object;
    friend class SceneLoader;
    friend class Component;

    const Registry& registry_;
    RuntimeConfig config_;
    ContentFolders content_;
    Trace trace_;
    Device device_;
    PreferenceStore prefs_;
    bool outlineButtons_ = false;
    std::unique_ptr<AudioOut> audio_;
    std::unique_ptr<AdNetwork> ads_;
    Gui gui_;
    UiInput ui_{*this};
    WindowStack windows_;
    TextTable texts_;
    bool textsRead_ = false;

    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<Object*> roots_;
    std::vector<Component*> components_; // creation order
    std::vector<Component*> updaters_;   // those with a frame hook, in creation order
    std::vector<Component*> drawers_;    // those with a GUI pass, in creation order
    std::vector<Component*> pendingStart_;
    std::vector<Component*> activating_; // reused by onActivated
    std::vector<Component*> instanceCache_;
    std::vector<Pending> pending_;
    std::vector<Pending> due_; // reused
    std::vector<PendingDestroy> pendingDestroy_;
    std::vector<RoutineSlot> routines_;
    std::vector<Tween> tweens_;
    std::unordered_map<std::type_index, std::any> classState_;
    bool backQueued_ = false;
    bool animated_ = false;      // an animated frame hook ran in the last frame
    bool updatersStale_ = false; // a component ended its frame hook
    bool inFrame_ = false;
    bool needsSweep_ = false;
    int dispatchDepth_ = 0;  // hooks and operations running now; nothing is freed meanwhile
    bool refsStale_ = false; // something died since reference fields were last cleared of it
    std::uint64_t seq_ = 0;
    std::uint64_t frames_ = 0;
    std::uint64_t changes_ = 0;
    std::uint64_t objectChanges_ = 0;
    std::uint64_t moves_ = 0;
    double time_ = 0;
    float frameTime_;
    std::string sceneName_;
    std::vector<std::string> requestedScenes_;
};

// The object a handler needs, or the end of that handler: logs `logLine` (unless empty) and
// throws HandlerAbort when the pointer is empty.
template <class T> T& require(T* p, Runtime& rt, std::string_view logLine) {
    if (!p) {
        if (!logLine.empty()) rt.log(std::string(logLine));
        throw HandlerAbort{};
    }
    return *p;
}

} // namespace engine
