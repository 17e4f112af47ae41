#include "scenes/splash_move.h"

#include "core/fade_manager.h"
#include "core/flag_store.h"
#include "core/save_data.h"

namespace game {

void splashMove::onStart() {
    loadConsent(runtime()); // Go1 reads consent flag 0, so the load comes first
    invoke("Go1", 2);
}

void splashMove::Go1() {
    fadeTo(runtime(), consent(runtime(), 0) ? "title" : "gdpr", 0);
}

} // namespace game
