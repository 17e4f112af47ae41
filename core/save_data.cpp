#include "core/save_data.h"

#include <cstdio>

#include "core/flag_store.h"

namespace game {

namespace {

std::string key(const char* prefix, int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%s%03d", prefix, n);
    return buf;
}

// The store is looked up afresh on every step, so a store that vanishes ends the loop there.
template <class Store> bool save(engine::Runtime& rt, const char* prefix) {
    for (int i = 0; i < Store::Get(rt).length(); ++i)
        rt.prefs().set(key(prefix, i), Store::Get(rt).get(i) ? 1 : 0);
    // Committed only after every key is in place: a kill at any moment leaves the previous
    // save or this one, never a mix.
    if (rt.prefs().commit()) return true;
    rt.log("could not write the preference file");
    rt.log(rt.prefs().lastError());
    return false;
}

template <class Store> void load(engine::Runtime& rt, const char* prefix) {
    for (int i = 0; i < Store::Get(rt).length(); ++i)
        Store::Get(rt).set(i, rt.prefs().get(key(prefix, i)) != 0);
}

} // namespace

std::string flagKey(int n) {
    return key("flag", n);
}
std::string consentKey(int n) {
    return key("gd", n);
}

bool saveGameFlags(engine::Runtime& rt) {
    return save<FlagManager>(rt, "flag");
}
void loadGameFlags(engine::Runtime& rt) {
    load<FlagManager>(rt, "flag");
}
bool saveConsent(engine::Runtime& rt) {
    return save<GdManager>(rt, "gd");
}
void loadConsent(engine::Runtime& rt) {
    load<GdManager>(rt, "gd");
}

} // namespace game
