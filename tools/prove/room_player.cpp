/*
 * Runs one room of the game headless so that a caller can enter a state, list the taps open there
 * and play them. The constructor starts a new game, closes its windows and indexes the buttons and
 * locks, then stores that state as start_. enter rebuilds a state from start_ plus a key and keeps
 * it in entered_; play returns to entered_ after the move, while advance replaces it with where
 * the move led. The hook set on RuleWatch reports an ending through ending_, which playOnly clears
 * before each move and checks after each tap.
 */
#include "tools/prove/room_player.h"

#include <algorithm>
#include <stdexcept>

#include "backends/headless/simulated_ads.h"
#include "core/flag_store.h"
#include "core/game.h"
#include "engine/content.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "room/combination_lock.h"
#include "room/register.h"
#include "room/rule_component.h"

namespace prove {

namespace {

constexpr const char* kRoomScene = "room1";
// Longer than the longest sequence: a move still running after this is a fault of the room.
constexpr int kSettleFrames = 60 * 30;

// FNV-1a: xor first, then multiply. The running hash comes in as h, so chained calls hash several
// fields as one run of bytes.
std::uint64_t fnv(const void* data, std::size_t n, std::uint64_t h) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

engine::Object& need(engine::Runtime& rt, const std::string& name) {
    engine::Object* o = rt.find(name);
    if (!o) throw std::runtime_error(std::string(kRoomScene) + " has no object " + name);
    return *o;
}

// The part of a rectangle on the canvas, or nothing.
std::optional<engine::Rect> onCanvas(const engine::Rect& r, engine::Vec2 canvas) {
    const float x0 = std::max(r.x, 0.f), y0 = std::max(r.y, 0.f);
    const float x1 = std::min(r.x + r.w, canvas.x), y1 = std::min(r.y + r.h, canvas.y);
    // A rectangle that only touches the canvas edge has no width or height left and counts as off
    // it.
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return engine::Rect{x0, y0, x1 - x0, y1 - y0};
}

} // namespace

std::uint64_t hashOf(const StateKey& key) {
    std::uint64_t h = 14695981039346656037ull;
    // The fields go in one by one because the struct may end in padding, whose bytes could differ
    // between two equal keys and give them different hashes.
    h = fnv(key.flags.data(), sizeof key.flags, h);
    h = fnv(&key.stage, 1, h);
    return fnv(&key.view, 1, h);
}

RoomPlayer::RoomPlayer(const std::vector<std::string>& contentDirs)
    : registry_(std::make_unique<engine::Registry>()) {
    engine::ContentFolders content(contentDirs);
    game::registerGame(*registry_, content);
    program_ =
        std::make_shared<const room::RuleProgram>(room::loadRuleFile(content.find(room::kRoomRulesFile)));
    engine::RuntimeConfig config;
    config.contentDirs = content.dirs();
    rt_ = std::make_unique<engine::Runtime>(*registry_, config);
    backends::installSimulatedAds(*rt_);

    // Both tables get their size before the hook below is set, since it writes by row without a
    // bounds check. Stages count from 1, hence the extra element.
    rowsTaken_.assign(program_->rowCount(), false);
    stagesShown_.assign(static_cast<std::size_t>(room::stageCount()) + 1, false);
    rt_->classState<room::RuleWatch>().took = [this](std::uint32_t row) {
        rowsTaken_[row] = true;
        if (auto scene = program_->rowFade(row)) {
            ending_ = std::string(*scene);
            throw engine::HandlerAbort{}; // the ending is reached; the room stays as it was
        }
    };

    // A new game, as the headless scripts start one.
    rt_->loadScene(kRoomScene);
    // These steps mirror openingScript; change both together, or walkthrough scripts start from
    // another state than the search.
    for (int i = 0; i < 2; ++i)
        rt_->frame();
    for (const char* close : {"StoryCloseButton", "HowtoCloseButton"})
        rt_->ui().tap(need(*rt_, close));
    for (int i = 0; i < kSettleFrames && !rt_->settled(); ++i)
        rt_->frame();
    rt_->frame();

    flags_ = rt_->findActive<game::FlagManager>();
    if (!flags_) throw std::runtime_error(std::string(kRoomScene) + " has no flag store");
    rooms_ = &need(*rt_, "PanelRooms");
    items_ = &need(*rt_, "PanelItems");

    // Only owners with a dial lock are kept. The cast relies on such an owner's type being a
    // CombinationLock, as nothing checks it at run time.
    for (const room::RuleOwner& owner : program_->owners()) {
        if (!owner.lock) continue;
        const engine::TypeInfo* type = registry_->find(owner.name);
        auto* lock = type ? static_cast<room::CombinationLock*>(rt_->findActive(*type)) : nullptr;
        if (!lock) throw std::runtime_error(std::string(kRoomScene) + " has no lock " + owner.name);
        const room::DialLock& d = program_->lock(*owner.lock);
        locks_.push_back({lock, d.values, d.solution});
    }

    // Every button, in draw order, with the stage or item view it shows with.
    std::vector<engine::Object*> groupOf;
    for (engine::Object* strip : {rooms_, items_})
        for (engine::Object* child : strip->children())
            groups_.push_back(child);
    groupOrder_.assign(groups_.size(), 0);
    groupOpaque_.assign(groups_.size(), false);
    // The walk follows draw order, so an object's index in objects_ is also its depth: a higher
    // number lies on top.
    rt_->forEachInOrder([&](engine::Object& o) {
        const int order = static_cast<int>(objects_.size());
        objects_.push_back(&o);
        if (auto g = std::find(groups_.begin(), groups_.end(), &o); g != groups_.end()) {
            const auto* image = o.get<engine::Image>();
            groupOrder_[static_cast<std::size_t>(g - groups_.begin())] = order;
            // A group without an image, or with a fully transparent one, hides nothing behind it.
            groupOpaque_[static_cast<std::size_t>(g - groups_.begin())] = image && image->color.a > 0;
        }
        auto* b = o.get<engine::Button>();
        if (!b) return;
        ButtonInfo info{&o, b, -1, order, false};
        // Climbs from the button to the ancestor directly under one of the strips; the button may
        // itself be that child. Outside both strips the group stays -1.
        for (const engine::Object* a = &o; a && a->parent(); a = a->parent())
            if (a->parent() == rooms_ || a->parent() == items_)
                info.group = static_cast<int>(std::find(groups_.begin(), groups_.end(), a) - groups_.begin());
        for (const engine::Binding& bind : b->onTap) {
            if (program_->findOwner(bind.type->name)) info.move = true;
            for (std::size_t k = 0; k < locks_.size(); ++k)
                if (bind.type == &locks_[k].component->type() && bind.op->name == "AnswerButton")
                    info.lock = static_cast<int>(k);
        }
        // Dials are matched by object, not by name. moves leaves them out, because playOnly turns
        // them as part of the answer move.
        for (const LockInfo& lock : locks_)
            if (std::find(lock.component->boxButton.begin(), lock.component->boxButton.end(), &o) !=
                lock.component->boxButton.end())
                info.dial = true;
        buttons_.push_back(info);
    });

    // Taken last, once objects_ and locks_ are complete, as a snapshot is sized by them. Copying
    // it to entered_ lets moves be played without a first call to enter.
    snapshot(start_);
    first_ = start_.key;
    entered_ = start_;
    noteStage();
}

RoomPlayer::~RoomPlayer() = default;

std::vector<std::string> RoomPlayer::openingScript() {
    return {"scene room1", "frames 2", "tap StoryCloseButton", "tap HowtoCloseButton", "wait 1"};
}

StateKey RoomPlayer::read() const {
    StateKey k;
    // Flag 70 lands in word 1, bit 6. Four words hold 256 flags, so FlagManager::size must not
    // exceed that.
    for (int n = 0; n < game::FlagManager::size; ++n)
        if (flags_->get(n)) k.flags[static_cast<std::size_t>(n) / 64] |= std::uint64_t{1} << (n % 64);
    const int x = static_cast<int>(rooms_->localPosition().x);
    // Stages are taken as evenly spaced, stageX(2) apart: x = 0 gives stage 1 and x = 2 *
    // stageX(2) gives stage 3.
    k.stage = static_cast<std::uint8_t>(1 + x / room::stageX(2));
    k.view = -1;
    const int vx = static_cast<int>(items_->localPosition().x);
    for (int v = 0; v < static_cast<int>(room::itemViews().size()); ++v)
        if (room::itemViewX(v) == vx) k.view = static_cast<std::int8_t>(v);
    return k;
}

// Sets just what read gathers. Object switches and dials are left alone, so a caller entering a
// state restores a snapshot first.
void RoomPlayer::write(const StateKey& key) {
    for (int n = 0; n < game::FlagManager::size; ++n)
        flags_->set(n, key.flag(n));
    rooms_->placeQuietly({static_cast<float>(room::stageX(key.stage)), 0, 0});
    items_->placeQuietly(
        {static_cast<float>(key.view < 0 ? room::itemsClosedX() : room::itemViewX(key.view)), 0, 0});
}

void RoomPlayer::snapshot(Snapshot& into) const {
    into.active.resize(objects_.size());
    for (std::size_t i = 0; i < objects_.size(); ++i)
        into.active[i] = objects_[i]->activeSelf();
    into.key = read();
    into.dials.resize(locks_.size());
    for (std::size_t k = 0; k < locks_.size(); ++k)
        into.dials[k] = locks_[k].component->dials();
}

void RoomPlayer::restore(const Snapshot& s) {
    // Only objects whose own switch differs are touched. The list is the one built by the
    // constructor.
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (objects_[i]->activeSelf() != s.active[i]) objects_[i]->setActive(s.active[i]);
    write(s.key);
    for (std::size_t k = 0; k < locks_.size(); ++k)
        locks_[k].component->setDials(s.dials[k]);
}

void RoomPlayer::enter(const StateKey& key) {
    // The key holds no object switches, so they are put back to the start first; otherwise those
    // of the previous state would leak into this one.
    restore(start_);
    write(key);
    rt_->frame();
    snapshot(entered_);
    if (!(entered_.key == key))
        throw std::runtime_error("a state did not hold after a frame: the room changed it");
}

bool RoomPlayer::tappable(const ButtonInfo& b, const std::vector<Cover>& covers) const {
    const auto area = onCanvas(b.object->canvasRect(), rt_->canvasSize());
    if (!area) return false;
    // The centre first, then the middles of its quarters: a button half under another is still
    // there to see and tap.
    const float xs[] = {0.5f, 0.25f, 0.75f, 0.25f, 0.75f}, ys[] = {0.5f, 0.25f, 0.25f, 0.75f, 0.75f};
    for (int i = 0; i < 5; ++i) {
        const float px = area->x + area->w * xs[i], py = area->y + area->h * ys[i];
        const bool covered = std::any_of(covers.begin(), covers.end(), [&](const Cover& c) {
            // The button is among the covers itself, but with an equal order, so it never hides
            // itself.
            return c.order > b.order && c.rect.contains(px, py);
        });
        if (!covered) return true;
    }
    return false;
}

void RoomPlayer::moves(std::vector<Move>& out) {
    out.clear();
    const engine::Vec2 canvas = rt_->canvasSize();
    // What the player sees: the buttons on the canvas, under them nothing of a stage or close-up
    // drawn later (a close-up hides the stage behind it, though a tap would go through).
    std::vector<bool> groupShown(groups_.size());
    std::vector<Cover> covers;
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        groupShown[g] = groups_[g]->activeInHierarchy() && onCanvas(groups_[g]->canvasRect(), canvas);
        if (groupShown[g] && groupOpaque_[g]) covers.push_back({groups_[g]->canvasRect(), groupOrder_[g]});
    }
    std::vector<const ButtonInfo*> onScreen;
    // All covers must be gathered before the first tappable call, since a later button can hide an
    // earlier one. Menu buttons are included: they are no moves, yet they still cover.
    for (const ButtonInfo& b : buttons_) {
        if (b.group >= 0 && !groupShown[static_cast<std::size_t>(b.group)]) continue;
        if (!b.button->interactable || !b.object->activeInHierarchy()) continue;
        if (!onCanvas(b.object->canvasRect(), canvas)) continue;
        onScreen.push_back(&b);
        covers.push_back({b.object->canvasRect(), b.order});
    }
    for (const ButtonInfo* b : onScreen) {
        if (!b->move || b->dial || !tappable(*b, covers)) continue;
        // b points into buttons_, so the difference is the index that Move::button expects.
        const int index = static_cast<int>(b - buttons_.data());
        if (b->lock < 0) {
            out.push_back({index, -1, false});
            continue;
        }
        out.push_back({index, b->lock, true});
        // A dial with a single value has no wrong position, so only the right answer is offered.
        if (locks_[static_cast<std::size_t>(b->lock)].values > 1) out.push_back({index, b->lock, false});
    }
}

void RoomPlayer::noteStage() {
    const int x = static_cast<int>(rooms_->localPosition().x);
    const int stage = 1 + x / room::stageX(2);
    // A strip caught outside the known stages in mid-sequence is ignored rather than written out
    // of bounds.
    if (stage >= 1 && stage < static_cast<int>(stagesShown_.size()))
        stagesShown_[static_cast<std::size_t>(stage)] = true;
}

void RoomPlayer::settle(Outcome& out) {
    // At least one frame runs even when the room looks settled, because followers of the flags act
    // only in the next one. Frames of the second loop are not counted in out.frames.
    do {
        rt_->frame();
        ++out.frames;
        noteStage();
    } while (!rt_->settled() && out.frames < kSettleFrames && !ending_);
    // After an ending the rest is waited out too, so that nothing left over acts in another state.
    for (int i = 0; i < kSettleFrames && !rt_->settled(); ++i)
        rt_->frame();
    if (!rt_->settled()) throw std::runtime_error("a move never settled: " + out.taps.back());
}

Outcome RoomPlayer::play(const Move& move) {
    Outcome out = playOnly(move);
    restore(entered_);
    return out;
}

Outcome RoomPlayer::advance(const Move& move) {
    Outcome out = playOnly(move);
    // As the walkthrough's script waits after a sequence: whole seconds, and at least a frame
    // more than it took, so that the room lets go of the taps it held meanwhile.
    if (out.frames > 60)
        for (int f = out.frames; f < waitSeconds(out.frames) * 60; ++f)
            rt_->frame();
    // Taken after the extra waiting, whereas out.next was read before it.
    snapshot(entered_);
    return out;
}

Outcome RoomPlayer::playOnly(const Move& move) {
    Outcome out;
    ending_.reset();
    const ButtonInfo& b = buttons_.at(static_cast<std::size_t>(move.button));
    auto tap = [&](engine::Object& o) {
        out.taps.push_back(o.name());
        rt_->ui().tap(o);
        noteStage();
    };
    if (move.lock >= 0) {
        const LockInfo& lock = locks_[static_cast<std::size_t>(move.lock)];
        std::vector<int> target = lock.solution;
        // Only the first dial is set wrong, one step on and wrapping: with 10 values, 4 7 1
        // becomes 5 7 1, and a 9 becomes 0.
        if (!move.right) target[0] = (target[0] + 1) % lock.values;
        for (std::size_t d = 0; d < target.size() && !ending_; ++d) {
            engine::Object* dial = lock.component->boxButton.at(d);
            // The dial is read again after every tap. If as many taps as it has values do not
            // bring the target, it is not turning and the loop stops with an error.
            for (int turns = 0; lock.component->dials()[d] != target[d] && !ending_; ++turns) {
                if (turns == lock.values) throw std::runtime_error(dial->name() + " does not turn its dial");
                tap(*dial);
            }
        }
    }
    if (!ending_) tap(*b.object);
    // Only the flags have followers that act in the next frame (the objects that mirror them); a
    // move that set none and started nothing is done, as a frame would change nothing.
    out.next = read();
    if (ending_ || !rt_->settled() || out.next.flags != entered_.key.flags) settle(out);
    // A fade to any other scene is reported as -1, so it is still told apart from no ending, 0.
    if (ending_) out.ending = *ending_ == "ending1" ? 1 : *ending_ == "ending2" ? 2 : -1;
    out.next = read();
    return out;
}

std::string RoomPlayer::describe(const Move& move) const {
    const std::string& name = buttons_.at(static_cast<std::size_t>(move.button)).object->name();
    if (move.lock < 0) return name;
    return name + (move.right ? " (the right combination)" : " (a wrong combination)");
}

} // namespace prove
