#pragma once
// The game's progress: 256 flags in FlagManager, 2 consent flags in GdManager. Both survive
// every scene load once created; a duplicate that a later scene brings destroys its whole
// object. Every change is traced as "flag N on|off" / "consent N on|off".

#include <array>
#include <cstddef>

#include "core/scene_singleton.h"

namespace game {

template <class Self, std::size_t N> class BoolStore : public SceneSingleton<Self> {
  public:
    static constexpr int size = static_cast<int>(N);
    bool get(int n) const { return flags_[static_cast<std::size_t>(n)]; }
    void set(int n, bool v) {
        auto& f = flags_[static_cast<std::size_t>(n)];
        if (f == v) return;
        f = v;
        this->runtime().noteChange(); // what per-frame checks of the flags wait for
        this->runtime().trace().line(Self::kTraceName, n, v ? "on" : "off");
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
