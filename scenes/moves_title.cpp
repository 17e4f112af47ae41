#include "scenes/moves_title.h"

#include "ads/banners.h"
#include "audio/audio_manager.h"
#include "core/endings_seen.h"
#include "core/fade_manager.h"
#include "core/flag_store.h"
#include "core/notebook_pages.h"
#include "core/save_data.h"
#include "scenes/privacy_policy.h"
#include "ui/connectivity.h"

namespace game {

void MovesTitle::onStart() {
    auto& rt = runtime();
    engine::require(NetworkWindow, rt, "").setActive(false);
    rt.destroy(engine::require(NowLoding1, rt, ""), 9);
}

void MovesTitle::onUpdate() {
    checkConnectivity(runtime(), NetworkWindow);
}

// The reset happens at once; the next scene loads only after the fade-out, so it starts on
// cleared flags. The controller goes right after its request, so a second tap does nothing.
void MovesTitle::startNewGame(const char* scene) {
    auto& rt = runtime();
    hideBothBanners(rt);
    fadeTo(rt, scene, 2);
    FlagManager::Get(rt).ResetFlags();
    forgetNotebook(rt);
    forgetEndingsSeen(rt);
    playSE(rt, 2);
    destroySelf();
}

void MovesTitle::NewScene() {
    startNewGame("room1");
}

void MovesTitle::NewSceneWithOpening() {
    startNewGame("opening");
}

void MovesTitle::LoadScene() {
    auto& rt = runtime();
    hideBothBanners(rt);
    FlagManager::Get(rt).ResetFlags();
    fadeTo(rt, "room1", 2);
    playSE(rt, 2);
    Load();
    destroySelf();
}

void MovesTitle::Load() {
    loadGameFlags(runtime());
    loadNotebook(runtime());
}

void MovesTitle::PrivacyPolicyPUSH() {
    openPrivacyPolicy(runtime());
}

} // namespace game
