/*
 * Calls enter through World, which empties the trace, has the RuleProgram run a handler against
 * that owner's RecordingHost, and returns the recorded effects as one string. The hosts write
 * flags, visibility and timed steps back into the World, so every owner sees the same state. Timed
 * steps wait in a queue until advance moves the clock. Each host refers to its World and to an
 * owner record inside the program, so the program must outlive the World.
 */
#pragma once

// A recording stand-in for the room scene: 256 flags shared by all owners, one host per owner
// component, a trace of every effect written in the rule language itself ("sound 8",
// "stage 054", "hide Waku3"), object visibility by owner and field, and a clock for the timed
// steps that "after" schedules.

#include <algorithm>
#include <bitset>
#include <initializer_list>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "room/rules.h"

namespace room::test {

// The room's rule file, compiled once for the whole test program.
const RuleProgram& roomRules();

// Default stream formatting drops trailing zeros, so 1.0 reads "1" and 2.5 reads "2.5", as in the
// rule file.
inline std::string seconds(double s) {
    std::ostringstream out;
    out << s;
    return out.str();
}

class World;

class RecordingHost : public RuleHost {
  public:
    RecordingHost(World& world, const RuleOwner& owner) : world_(world), owner_(owner) {}

    bool flag(int n) override;
    void setFlag(int n, bool set) override;
    void sound(int n) override { record("sound " + std::to_string(n)); }
    void stage(int n) override {
        std::string digits = std::to_string(n);
        // Pads to three digits, 54 giving "054". The min keeps the unsigned subtraction from
        // wrapping round when a number has more than three.
        record("stage " + std::string(3 - std::min<std::size_t>(3, digits.size()), '0') + digits);
    }
    void view(int index) override {
        record("view " + std::string(itemViews()[static_cast<std::size_t>(index)]));
    }
    void closeItems() override { record("close items"); }
    void setActive(int slot, bool active) override;
    void after(double s, std::string_view operation) override;
    void fade(std::string_view scene, double s) override {
        record("fade " + std::string(scene) + " " + seconds(s));
    }
    void ask(std::string_view service, std::string_view request) override {
        record("ask " + std::string(service) + " " + std::string(request));
    }
    void destroySelf() override { record("destroy self"); }

  private:
    void record(std::string entry);
    World& world_;
    // Needed to turn slot numbers into field names and to tell the queue whose operation to run
    // later.
    const RuleOwner& owner_;
};

class World {
  public:
    explicit World(const RuleProgram& program = roomRules()) : program_(program) {}

    std::bitset<kFlagCount> flags;
    std::vector<std::string> trace;
    std::map<std::string, bool> active; // "Owner.Field" -> shown

    void set(std::initializer_list<int> on) {
        for (int n : on)
            flags.set(n);
    }

    // Runs Owner.Operation and returns what it did, effects joined by ", ".
    std::string tap(std::string_view qualified) {
        auto dot = qualified.find('.');
        std::string owner(qualified.substr(0, dot));
        std::string op(qualified.substr(dot + 1));
        auto id = program_.find(owner, op);
        // An unknown name throws, because an empty trace would look just like a handler with no
        // matching row.
        if (!id) throw std::logic_error("no handler " + std::string(qualified));
        trace.clear();
        program_.run(*id, host(owner));
        return joined();
    }

    // Moves the clock on and runs every step that falls due, earliest first.
    std::string advance(double s) {
        trace.clear();
        // The end time is fixed up front, while now_ moves from step to step below.
        const double until = now_ + s;
        for (;;) {
            auto next =
                std::min_element(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
                    // Steps due at the same time run in the order they were scheduled.
                    return a.due != b.due ? a.due < b.due : a.order < b.order;
                });
            // The tolerance absorbs rounding when waits are added up, such as 2.4 + 0.1 against a
            // step due at 2.5.
            if (next == pending_.end() || next->due > until + 1e-9) break;
            // Copied and erased before it runs: the handler may schedule more steps, and growing
            // the vector would invalidate the iterator.
            Pending step = *next;
            pending_.erase(next);
            // Set to the due time so that a step scheduled by this one counts its delay from here,
            // and can still run within the same advance.
            now_ = step.due;
            program_.run(*program_.find(step.owner, step.op), host(step.owner));
        }
        now_ = until;
        return joined();
    }

    std::size_t pendingSteps() const { return pending_.size(); }

    bool shown(std::string_view ownerField) const {
        auto it = active.find(std::string(ownerField));
        return it != active.end() && it->second;
    }

    // Hidden by some effect, not merely never touched.
    bool hidden(std::string_view ownerField) const {
        auto it = active.find(std::string(ownerField));
        return it != active.end() && !it->second;
    }

    // Dial state of a lock, held here as the lock component would.
    std::vector<int>& dials(std::string_view owner) {
        auto& d = dials_[std::string(owner)];
        // Created on first use with every dial at 0. The owner must exist and have a lock, as
        // neither is checked.
        if (d.empty()) d.assign(program_.lock(*program_.findOwner(owner)->lock).dials, 0);
        return d;
    }
    std::string press(std::string_view owner, int button, int* value = nullptr) {
        trace.clear();
        int v = program_.pressDial(*program_.findOwner(owner)->lock, dials(owner), button, host(owner));
        if (value) *value = v;
        return joined();
    }
    std::string answer(std::string_view owner, bool* opened = nullptr) {
        trace.clear();
        bool ok = program_.answer(*program_.findOwner(owner)->lock, dials(owner), host(owner));
        if (opened) *opened = ok;
        return joined();
    }
    // Turns every dial of the lock to the given values from wherever they are, by dial taps.
    void dialIn(std::string_view owner, const std::vector<int>& values) {
        auto& d = dials(owner);
        const int range = program_.lock(*program_.findOwner(owner)->lock).values;
        // Buttons are numbered from 1, dials from 0. The remainder brings a target into the dial's
        // range, 12 on a dial of 10 values becoming 2; without it the loop could wait for a value
        // that never comes up.
        for (std::size_t i = 0; i < values.size(); ++i)
            while (d[i] != values[i] % range)
                press(owner, static_cast<int>(i) + 1);
    }

    RecordingHost& host(std::string_view ownerName) {
        std::string owner(ownerName);
        auto it = hosts_.find(owner);
        if (it == hosts_.end()) {
            const RuleOwner* info = program_.findOwner(owner);
            if (!info) throw std::logic_error("no owner " + owner);
            // Hosts are made on first use and held by pointer, so a returned reference stays valid
            // while others are added.
            it = hosts_.emplace(owner, std::make_unique<RecordingHost>(*this, *info)).first;
        }
        return *it->second;
    }

  private:
    friend class RecordingHost;
    struct Pending {
        double due;
        // Running number of the scheduling call, used to break ties between equal due times.
        int order;
        std::string owner;
        std::string op;
    };

    std::string joined() const {
        std::string out;
        for (const auto& entry : trace)
            out += (out.empty() ? "" : ", ") + entry;
        return out;
    }

    const RuleProgram& program_;
    std::map<std::string, std::unique_ptr<RecordingHost>> hosts_;
    std::map<std::string, std::vector<int>> dials_;
    std::vector<Pending> pending_;
    double now_ = 0;
    int order_ = 0;
};

inline bool RecordingHost::flag(int n) {
    return world_.flags.test(static_cast<std::size_t>(n));
}

inline void RecordingHost::setFlag(int n, bool set) {
    // Recorded even when the flag already has this value, so traces list every write and not only
    // changes.
    world_.flags.set(static_cast<std::size_t>(n), set);
    record((set ? "set " : "clear ") + std::to_string(n));
}

inline void RecordingHost::setActive(int slot, bool active) {
    // The bounds-checked lookup throws on a slot number the owner does not have.
    const std::string& field = owner_.slots.at(static_cast<std::size_t>(slot));
    world_.active[owner_.name + "." + field] = active;
    record((active ? "show " : "hide ") + field);
}

inline void RecordingHost::after(double s, std::string_view operation) {
    world_.pending_.push_back({world_.now_ + s, world_.order_++, owner_.name, std::string(operation)});
    record("after " + seconds(s) + " " + std::string(operation));
}

inline void RecordingHost::record(std::string entry) {
    world_.trace.push_back(std::move(entry));
}

} // namespace room::test
