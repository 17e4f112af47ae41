#pragma once
// The game's progress: 256 flags in FlagManager, 2 consent flags in GdManager. Both survive
// every scene load once created; a duplicate that a later scene brings destroys its whole
// object. Every change is traced as "flag N on|off" / "consent N on|off", counted as one of the
// runtime's changes, and told at once to whoever watches that flag.

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "core/scene_singleton.h"

namespace game {

template <class Self, std::size_t N> class BoolStore : public SceneSingleton<Self> {
  public:
    // Follows one flag: told of each change of it as the flag changes, for as long as both the
    // watcher and the store live (whichever goes first, the other forgets it). No frame has to
    // look at the flag for it.
    class Watcher {
      public:
        Watcher() = default;
        Watcher(const Watcher&) = delete;
        Watcher& operator=(const Watcher&) = delete;
        virtual ~Watcher() { unwatch(); }

        void watch(BoolStore& store, int n) {
            unwatch();
            store_ = &store;
            flag_ = n;
            next_ = nullptr;
            // At the end of its flag's list, so that watchers hear a change in the order they came.
            Watcher** end = &store.first_[static_cast<std::size_t>(n)];
            for (prev_ = nullptr; *end; end = &(*end)->next_)
                prev_ = *end;
            *end = this;
        }
        void unwatch() {
            if (!store_) return;
            (prev_ ? prev_->next_ : store_->first_[static_cast<std::size_t>(flag_)]) = next_;
            if (next_) next_->prev_ = prev_;
            store_ = nullptr;
            prev_ = next_ = nullptr;
        }
        // Called from set(); must not watch or unwatch.
        virtual void flagChanged(bool value) = 0;

      private:
        friend BoolStore;
        BoolStore* store_ = nullptr;
        int flag_ = 0;
        Watcher* prev_ = nullptr; // its neighbours among the watchers of the same flag
        Watcher* next_ = nullptr;
    };

    ~BoolStore() override {
        for (Watcher* w : first_)
            for (; w; w = std::exchange(w->next_, nullptr))
                w->store_ = nullptr, w->prev_ = nullptr;
    }

    static constexpr int size = static_cast<int>(N);
    bool get(int n) const { return flags_[static_cast<std::size_t>(n)]; }
    // Flags 64 w to 64 w + 63 as the bits of one word (flag 64 w + b is bit b), for a reader
    // that compares many flags at once.
    std::uint64_t word(std::size_t w) const { return bits_[w]; }
    void set(int n, bool v) {
        auto& f = flags_[static_cast<std::size_t>(n)];
        if (f == v) return;
        f = v;
        bits_[static_cast<std::size_t>(n) / 64] ^= std::uint64_t{1} << (static_cast<std::size_t>(n) % 64);
        this->runtime().noteChange(); // what per-frame checks of the flags wait for
        this->runtime().trace().line(Self::kTraceName, n, v ? "on" : "off");
        for (Watcher* w = first_[static_cast<std::size_t>(n)]; w; w = w->next_)
            w->flagChanged(v);
    }
    int length() const { return size; }
    void ResetFlags() {
        for (int i = 0; i < size; ++i)
            set(i, false);
    }
    void onCreate() override {
        if (SceneSingleton<Self>::Instance(this->runtime()) == this)
            this->runtime().keepAcrossLoads(this->object());
        else
            this->runtime().destroy(this->object()); // the surviving store keeps its flags
    }

  private:
    std::array<bool, N> flags_{};
    std::array<std::uint64_t, (N + 63) / 64> bits_{}; // the same flags, packed
    std::array<Watcher*, N> first_{};                 // each flag's watchers, a list through Watcher::next_
};

class FlagManager : public BoolStore<FlagManager, 256> {
  public:
    static constexpr const char* kTraceName = "flag";
};

class GdManager : public BoolStore<GdManager, 2> {
  public:
    static constexpr const char* kTraceName = "consent";
};

// Shorthands for handlers: the flag, or the end of the handler when there is no store.
inline bool flag(engine::Runtime& rt, int n) {
    return FlagManager::Get(rt).get(n);
}
inline void setFlag(engine::Runtime& rt, int n, bool v) {
    FlagManager::Get(rt).set(n, v);
}
inline bool consent(engine::Runtime& rt, int n) {
    return GdManager::Get(rt).get(n);
}

} // namespace game
