#include "core/fade_manager.h"
#include "core/flag_store.h"
#include "core/game.h"
#include "core/save_data.h"

namespace game {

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
                           [](engine::Runtime& rt, int n, bool v) { FlagManager::Get(rt).set(n, v); }});
    r.addFlagSet("consent", {GdManager::size,
                             [](engine::Runtime& rt, int n) {
                                 auto* s = GdManager::Peek(rt);
                                 return s && s->get(n);
                             },
                             [](engine::Runtime& rt, int n, bool v) { GdManager::Get(rt).set(n, v); }});
}

} // namespace game
