#include <stdexcept>
#include <string>

#include "core/fade_manager.h"
#include "core/flag_store.h"
#include "core/game.h"
#include "core/save_data.h"

namespace game {

namespace {

// The store a driver command writes, or an error naming it when the scene has none.
template <class Store> Store& present(engine::Runtime& rt, const char* name) {
    if (Store* s = Store::Peek(rt)) return *s;
    std::string scene = rt.sceneName().empty() ? "no scene is loaded" : "scene '" + rt.sceneName() + "'";
    throw std::runtime_error("no " + std::string(name) + " is loaded (" + scene + ")");
}

} // namespace

void registerCore(engine::Registry& r) {
    r.add<FlagManager>("FlagManager").op("ResetFlags", &FlagManager::ResetFlags);
    r.add<GdManager>("GdManager").op("ResetFlags", &GdManager::ResetFlags);
    // LoadLevel takes a scene name, so controllers call it from code; it has no binding.
    r.add<FadeManager>("FadeManager");

    // The driver's `flag` and `consent` commands and its dump.
    r.addFlagSet("flags", {FlagManager::size,
                           [](engine::Runtime& rt, int n) {
                               auto* s = FlagManager::Peek(rt);
                               return s && s->get(n);
                           },
                           [](engine::Runtime& rt, int n, bool v) {
                               present<FlagManager>(rt, "FlagManager").set(n, v);
                           }});
    r.addFlagSet("consent",
                 {GdManager::size,
                  [](engine::Runtime& rt, int n) {
                      auto* s = GdManager::Peek(rt);
                      return s && s->get(n);
                  },
                  [](engine::Runtime& rt, int n, bool v) { present<GdManager>(rt, "GdManager").set(n, v); }});
}

} // namespace game
