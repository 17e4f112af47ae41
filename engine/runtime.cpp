#include "engine/runtime.h"

#include "engine/content.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ads.h"
#include "engine/audio.h"
#include "engine/object.h"
#include "engine/scene_loader.h"
#include "engine/ui.h"

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-7; // absorbs float frame-time rounding in due tests
}

Runtime::Runtime(const Registry& registry, RuntimeConfig config)
    : registry_(registry), config_(std::move(config)), content_(config_.contentDirs), device_(trace_),
      audio_(std::make_unique<AudioOut>()), ads_(std::make_unique<NoAdNetwork>()),
      frameTime_(config_.frameTime) {
    device_.logger = [this](const std::string& m) { log(m); };
    prefs_.setTrace(&trace_);
}

Runtime::~Runtime() {
    // Components may reach the runtime from their destructors (a source stopping its voice).
    for (auto& o : objects_)
        o->components_.clear();
    objects_.clear();
}

void Runtime::setAudio(std::unique_ptr<AudioOut> a) {
    audio_ = std::move(a);
}

void Runtime::setAds(std::unique_ptr<AdNetwork> a) {
    ads_ = std::move(a);
}

void Runtime::log(const std::string& message) {
    if (!trace_.enabled()) return;
    // One message, one line: control characters (a newline in a refused address, say) are
    // written as \xNN so that nothing in a message can pass for a line of its own.
    static const char* kHex = "0123456789abcdef";
    std::string text;
    for (unsigned char c : message)
        if (c < 0x20 || c == 0x7f) {
            text += "\\x";
            text += kHex[c >> 4];
            text += kHex[c & 15];
        } else {
            text += static_cast<char>(c);
        }
    trace_.line("log", text);
}

template <class F> void Runtime::guarded(F&& f) {
    // While any hook or operation runs, its caller may still hold pointers to the objects a
    // scene load or a destroy ends, so their memory stays until the next sweep outside hooks.
    struct Depth {
        int& n;
        explicit Depth(int& d) : n(d) { ++n; }
        ~Depth() { --n; }
    } depth(dispatchDepth_);
    try {
        f();
    } catch (const HandlerAbort&) {
        // The handler ended where it needed something missing; the game goes on.
    } catch (const std::exception& e) {
        log(std::string("error: ") + e.what());
    }
}

// ---------------------------------------------------------------- scenes

std::string Runtime::scenePath(const std::string& name) const {
    return assetPath(name + ".toml");
}

const std::string& Runtime::localised(const std::string& english) const {
    const std::string* t = texts_.find(english, device_.language);
    return t ? *t : english;
}

void Runtime::loadScene(const std::string& name) {
    loadScene(stageScene(name));
}

Runtime::StagedScene Runtime::stageScene(const std::string& name) {
    if (!isContentName(name))
        throw SceneError(name, 0,
                         "'" + name + "' is not a scene name (a name in the content folders, such as room1)");
    std::string path = scenePath(name);
    if (path.empty()) throw SceneError(name + ".toml", 0, "no scene named '" + name + "'");
    // Build the whole scene aside first, so a bad file leaves the current one running. The
    // loader only reads the runtime (its folders, its registry, its persistent objects).
    SceneLoader loader(*this);
    StagedScene scene{name, {}};
    try {
        scene.staged = loader.load(path);
    } catch (const SceneError&) {
        throw;
    } catch (const std::exception& e) { // a data-driven field refusing its value
        throw SceneError(path, 0, e.what());
    }
    return scene;
}

void Runtime::loadScene(StagedScene scene) {
    instantiate(scene.name, std::move(scene.staged));
    windows_.update(objectChanges_, moves_);
}

void Runtime::instantiate(const std::string& name, SceneLoader::Staged staged) {
    if (!textsRead_) { // once, before the first scene; the table is content like the scenes
        if (std::string table = assetPath("texts.toml"); !table.empty()) texts_ = TextTable::load(table);
        textsRead_ = true;
    }
    for (auto& o : staged.objects)
        for (auto& c : o->components_) {
            if (auto* t = dynamic_cast<Text*>(c.get())) t->text = localised(t->text);
            if (auto* b = dynamic_cast<Button*>(c.get())) b->label = localised(b->label);
        }

    for (auto& o : objects_)
        if (!o->dead_) {
            bool keep = false;
            for (Object* a = o.get(); a; a = a->parent_)
                keep = keep || a->persistent_;
            if (!keep) markDead(*o);
        }
    sweep();

    sceneName_ = name;
    for (auto& o : staged.objects)
        if (!o->parent_) o->refreshActiveInHierarchy(true);
    const std::size_t firstFresh = components_.size();
    for (auto& o : staged.objects) {
        if (!o->parent_) roots_.push_back(o.get());
        for (auto& c : o->components_)
            enlist(*c);
        objects_.push_back(std::move(o));
    }
    const std::size_t endFresh = components_.size();
    trace_.line("load", name);
    for (std::size_t i = firstFresh; i < endFresh; ++i) { // by index: created hooks may add components
        Component* c = components_[i];
        if (!c->dead_ && c->object_->activeInHierarchy() && !c->created_) {
            c->created_ = true;
            guarded([&] { c->onCreate(); });
            queueStart(*c);
        }
    }
    runStarts();
}

void Runtime::keepAcrossLoads(Object& o) {
    if (o.parent_) { // only whole root objects survive a load
        auto& sib = o.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &o), sib.end());
        o.parent_ = nullptr;
        roots_.push_back(&o);
        o.refreshActiveInHierarchy(true);
        objectChanged();
        ++moves_; // its parents' places no longer count
    }
    o.persistent_ = true;
}

// ---------------------------------------------------------------- lookups

Object* Runtime::find(std::string_view name) const {
    Object* inactive = nullptr;
    for (auto& o : objects_)
        if (!o->dead_ && o->name_ == name) {
            if (o->activeInHierarchy()) return o.get();
            if (!inactive) inactive = o.get();
        }
    return inactive;
}

Component* Runtime::findActive(const TypeInfo& type) const {
    for (Component* c : components_)
        if (c->type_ == &type && !c->dead_ && c->object_->activeInHierarchy()) return c;
    return nullptr;
}

void Runtime::forEachInOrder(const std::function<void(Object&)>& fn) const {
    auto visit = [&](auto& self, Object& o) -> void {
        if (o.dead_) return;
        fn(o);
        for (Object* c : o.children_)
            if (!c->stacked_) self(self, *c);
    };
    for (Object* r : roots_)
        if (!r->stacked_) visit(visit, *r);
    for (Window* w : windows_.open())
        visit(visit, w->object());
}

// ---------------------------------------------------------------- life

Object& Runtime::createObject(std::string name, Object* parent) {
    auto o = std::make_unique<Object>(*this, std::move(name));
    Object& ref = *o;
    ref.parent_ = parent;
    ref.activeInHierarchy_ = !parent || parent->activeInHierarchy_;
    if (parent)
        parent->children_.push_back(&ref);
    else
        roots_.push_back(&ref);
    objects_.push_back(std::move(o));
    return ref;
}

Component& Runtime::addComponent(Object& o, const TypeInfo& type) {
    auto c = Component::create(type, o);
    Component& ref = *c;
    o.components_.push_back(std::move(c));
    enlist(ref);
    activate(ref);
    return ref;
}

void Runtime::activate(Component& c) {
    if (c.started_ || c.dead_ || !c.object_->activeInHierarchy()) return;
    if (c.created_) {
        // Created, then hidden before its start hook ran: it starts now that it is shown.
        queueStart(c);
        return;
    }
    c.created_ = true;
    guarded([&] { c.onCreate(); });
    queueStart(c);
}

void Runtime::enlist(Component& c) {
    objectChanged(); // a store or a window that was not there before
    components_.push_back(&c);
    if (c.type_->hasUpdate) updaters_.push_back(&c);
    if (c.type_->hasGui) drawers_.push_back(&c);
    if (auto* w = dynamic_cast<Window*>(&c)) windows_.track(*w);
}

void Runtime::queueStart(Component& c) {
    if (c.startQueued_) return;
    c.startQueued_ = true;
    pendingStart_.push_back(&c);
}

void Runtime::onActivated(Object& o) {
    if (!o.activeInHierarchy()) return;
    // The subtree's components go on a shared stack: a created hook may show another object,
    // whose components go above these and are gone again before this loop goes on.
    const std::size_t from = activating_.size();
    collect(o, activating_);
    const std::size_t to = activating_.size();
    for (std::size_t i = from; i < to; ++i)
        activate(*activating_[i]);
    activating_.resize(from);
}

void Runtime::collect(Object& o, std::vector<Component*>& out) const {
    for (auto& c : o.components_)
        out.push_back(c.get());
    for (Object* ch : o.children_)
        if (ch->active_) collect(*ch, out);
}

void Runtime::destroy(Object& o, double seconds) {
    if (seconds > 0) {
        pendingDestroy_.push_back({&o, nullptr, time_ + seconds});
    } else {
        markDead(o);
        forgetDeadReferences();
    }
}

void Runtime::destroy(Component& c, double seconds) {
    if (seconds > 0) {
        pendingDestroy_.push_back({nullptr, &c, time_ + seconds});
    } else {
        markDead(c);
        forgetDeadReferences();
    }
}

void Runtime::forgetDeadReferences() {
    if (!refsStale_) return;
    refsStale_ = false;
    for (Component* c : components_)
        if (!c->dead_)
            for (const FieldInfo& f : c->type_->fields)
                if (f.forgetDead) f.forgetDead(*c);
}

void Runtime::markDead(Component& c) {
    if (c.dead_) return;
    c.dead_ = true;
    objectChanged();
    needsSweep_ = true;
    refsStale_ = true;
    if (c.type_->slot < instanceCache_.size() && instanceCache_[c.type_->slot] == &c)
        instanceCache_[c.type_->slot] = nullptr;
    std::erase_if(pending_, [&](const Pending& p) { return p.target == &c; });
    std::erase_if(pendingDestroy_, [&](const PendingDestroy& p) { return p.component == &c; });
}

void Runtime::markDead(Object& o) {
    if (o.dead_) return;
    o.dead_ = true;
    objectChanged();
    needsSweep_ = true;
    refsStale_ = true;
    for (auto& c : o.components_)
        markDead(*c);
    for (Object* ch : o.children_)
        markDead(*ch);
    std::erase_if(pendingDestroy_, [&](const PendingDestroy& p) { return p.object == &o; });
}

void Runtime::sweep() {
    if (!needsSweep_) return;
    refsStale_ = true; // once more before anything is freed: a field may have been set since
    forgetDeadReferences();
    if (dispatchDepth_ > 0) return;
    needsSweep_ = false;
    for (Component* c : components_)
        if (c->dead_) {
            gui_.forget(c);
            ui_.forget(c);
            windows_.forget(c);
        }
    std::erase_if(components_, [](Component* c) { return c->dead_; });
    std::erase_if(updaters_, [](Component* c) { return c->dead_; });
    std::erase_if(drawers_, [](Component* c) { return c->dead_; });
    std::erase_if(pendingStart_, [](Component* c) { return c->dead_; });
    std::erase_if(routines_, [](const RoutineSlot& r) { return r.owner->dead_; });
    std::erase_if(tweens_, [](const Tween& t) { return t.object->dead_; });
    std::erase_if(roots_, [](Object* o) { return o->dead_; });
    for (auto& o : objects_) {
        if (o->dead_) continue;
        std::erase_if(o->children_, [](Object* c) { return c->dead_; });
        std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->dead_; });
    }
    // Objects go last: dead components above may still be owned by them.
    std::vector<std::unique_ptr<Object>> doomed;
    for (auto& o : objects_)
        if (o->dead_) doomed.push_back(std::move(o));
    std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return !o; });
    doomed.clear();
}

// ---------------------------------------------------------------- calls

void Runtime::invoke(Component& c, const OpInfo& op, double seconds) {
    if (c.dead_) return;
    pending_.push_back({&c, &op, time_ + seconds, seq_++});
}

void Runtime::run(Component& c, const OpInfo& op, double arg) {
    if (c.dead_) return;
    guarded([&] { op.run(c, arg); });
}

void Runtime::runGuarded(const std::function<void()>& fn) {
    guarded(fn);
}

void Runtime::run(const Binding& b, Object* source, std::optional<double> eventValue) {
    Component* target = nullptr;
    if (source)
        for (auto& c : source->components_)
            if (c->type_ == b.type && !c->dead_) {
                target = c.get(); // the first, as Object::get finds it
                break;
            }
    if (!target) target = findActive(*b.type);
    if (!target) return;
    run(*target, *b.op, b.arg ? *b.arg : eventValue.value_or(0));
}

void Runtime::startRoutine(Object& owner, std::unique_ptr<Routine> routine) {
    bool more = true;
    guarded([&] { more = routine->step(); }); // the first step runs inside the call
    if (more && !owner.dead_)
        routines_.push_back({&owner, std::move(routine), inFrame_ ? frames_ : frames_ + 1});
}

void Runtime::tween(Object& o, Vec3 to, float seconds) {
    trace_.line("tween", o.name(), to.x, to.y, to.z, seconds);
    std::erase_if(tweens_, [&](const Tween& t) { return t.object == &o; }); // a new move replaces the old
    if (seconds <= 0) {
        o.placeQuietly(to);
        return;
    }
    tweens_.push_back({&o, o.localPosition(), to, seconds, 0.0});
}

// ---------------------------------------------------------------- frame

void Runtime::frame() {
    // Routines started between frames (a scripted tap) first resume in the frame after next's
    // drawing, like those started inside one: their first step's state is drawn once.
    inFrame_ = true;
    struct FrameEnd {
        bool& flag;
        ~FrameEnd() { flag = false; }
    } frameEnd{inFrame_};
    // 1. clock
    ++frames_;
    time_ += frameTime_;

    // 2. input
    device_.backDown_ = backQueued_;
    backQueued_ = false;
    ui_.frameInput();

    // 3. delayed calls (and the ad network's callbacks)
    runDelayed();
    guarded([&] { ads_->update(time_); });

    // 4. routines
    runRoutines();

    // 5. tweens
    stepTweens();

    // 6. update
    runStarts();
    runUpdates();
    windows_.update(objectChanges_, moves_);

    // 7. gui
    gui_.beginPass();
    // By index over those there were when the pass began: hooks may add components, and
    // nothing is swept while hooks run.
    for (std::size_t i = 0, n = drawers_.size(); i < n; ++i) {
        Component* c = drawers_[i];
        if (!c->dead_ && c->started_ && c->object_->activeInHierarchy()) {
            gui_.setOwner(c);
            guarded([&] { c->onGui(gui_); });
        }
    }
    gui_.setOwner(nullptr);

    // 8. destroy
    sweep();

    // 9. scene change
    if (!requestedScenes_.empty()) {
        // Requests made while these load (a start hook asking for a scene) wait a frame.
        std::vector<std::string> names;
        names.swap(requestedScenes_);
        for (auto& name : names) {
            try {
                loadScene(name);
            } catch (const SceneError& e) {
                log(e.what());
            }
        }
    }
}

void Runtime::runDelayed() {
    while (true) { // markDead edits the list, so take one due entry at a time
        auto it = std::find_if(pendingDestroy_.begin(), pendingDestroy_.end(),
                               [&](const PendingDestroy& d) { return d.due <= time_ + kTimeEpsilon; });
        if (it == pendingDestroy_.end()) break;
        PendingDestroy d = *it;
        pendingDestroy_.erase(it);
        if (d.object) markDead(*d.object);
        if (d.component) markDead(*d.component);
    }
    forgetDeadReferences();
    due_.clear();
    for (auto& p : pending_)
        if (p.due <= time_ + kTimeEpsilon) due_.push_back(p);
    if (due_.empty()) return;
    std::erase_if(pending_, [&](const Pending& p) { return p.due <= time_ + kTimeEpsilon; });
    std::sort(due_.begin(), due_.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (std::size_t i = 0; i < due_.size(); ++i) {
        Pending p = due_[i];
        if (p.target->dead_) continue; // died earlier in this batch
        run(*p.target, *p.op);
    }
}

void Runtime::runRoutines() {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i].owner->dead_ || !routines_[i].routine || routines_[i].bornFrame == frames_) continue;
        bool more = true;
        Routine* r = routines_[i].routine.get();
        guarded([&] { more = r->step(); });
        if (!more) routines_[i].routine.reset();
    }
    std::erase_if(routines_, [](const RoutineSlot& r) { return !r.routine; });
}

void Runtime::stepTweens() {
    for (auto& t : tweens_) {
        t.elapsed += frameTime_;
        if (t.elapsed + kTimeEpsilon >= t.seconds) { // done: exactly on target, in the frame time is up
            t.object->placeQuietly(t.to);
            continue;
        }
        float u = static_cast<float>(t.elapsed / t.seconds);
        float e = 1 - (1 - u) * (1 - u); // quadratic ease-out
        t.object->placeQuietly({t.from.x + (t.to.x - t.from.x) * e, t.from.y + (t.to.y - t.from.y) * e,
                                t.from.z + (t.to.z - t.from.z) * e});
    }
    std::erase_if(tweens_, [](const Tween& t) { return t.elapsed + kTimeEpsilon >= t.seconds; });
}

void Runtime::runStarts() {
    if (pendingStart_.empty()) return;
    // Start hooks may add components (and so pending starts), and a scene loaded from one runs
    // this again, so each call takes its batch into a vector of its own, then hands the buffer
    // back: once warm, starting allocates nothing.
    std::vector<Component*> batch;
    while (!pendingStart_.empty()) {
        batch.clear();
        batch.swap(pendingStart_);
        for (Component* c : batch) {
            c->startQueued_ = false;
            if (!c->dead_ && !c->started_ && c->object_->activeInHierarchy()) {
                c->started_ = true;
                guarded([&] { c->onStart(); });
            }
        }
    }
    batch.clear();
    if (batch.capacity() > pendingStart_.capacity()) pendingStart_.swap(batch);
}

void Runtime::runUpdates() {
    if (updatersStale_) { // here, where nothing walks the list
        updatersStale_ = false;
        std::erase_if(updaters_, [](Component* c) { return c->frameHookEnded_; });
    }
    // By index over those there were when the phase began, as in the GUI pass.
    animated_ = false;
    for (std::size_t i = 0, n = updaters_.size(); i < n; ++i) {
        Component* c = updaters_[i];
        if (c->onChangeOnly_ && c->seenChanges_ == changes_) continue;
        if (!c->dead_ && c->started_ && !c->frameHookEnded_ && c->object_->activeInHierarchy()) {
            c->seenChanges_ = changes_; // a change the hook makes itself brings it back once
            animated_ = animated_ || c->type_->animates;
            guarded([&] { c->onUpdate(); });
        }
    }
}

double Runtime::quietFor() const {
    if (animated_ || !routines_.empty() || !tweens_.empty() || !pendingStart_.empty() ||
        !requestedScenes_.empty() || backQueued_ || ui_.waiting() || ads_->waiting())
        return 0;
    double next = std::numeric_limits<double>::infinity();
    for (const Pending& p : pending_)
        next = std::min(next, p.due);
    for (const PendingDestroy& d : pendingDestroy_)
        next = std::min(next, d.due);
    return std::max(0.0, next - time_);
}

void Runtime::skipQuietFrames(std::uint64_t n) {
    for (std::uint64_t i = 0; i < n; ++i) { // summed frame by frame, as frame() does
        ++frames_;
        time_ += frameTime_;
    }
    guarded([&] { ads_->update(time_); }); // the network's clock, as the last frame would have set it
}

// ---------------------------------------------------------------- input

void Runtime::setPaused(bool paused) {
    // By index, over the components there were when it began: hooks may add components, and
    // nothing is swept while hooks run. May be called from a hook.
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n && i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c->dead_ && c->started_ && c->object_->activeInHierarchy()) guarded([&] { c->onPause(paused); });
    }
}

} // namespace engine
