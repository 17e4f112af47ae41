/*
 * Records the player's consent and leads on to the title. An unlisted country sets flag 0, saves
 * and fades at once; a listed one only opens GDAD, where YesButton adds flag 1 and saves. NoButton
 * lays APPEND over that choice: AppYes quits, AppNo takes it away again.
 */
#include "scenes/gdpr_system.h"

#include <algorithm>

#include "core/fade_manager.h"
#include "core/flag_store.h"
#include "core/save_data.h"
#include "engine/ui.h"
#include "scenes/privacy_policy.h"

namespace game {

void gdprSystem::Selectbutton() {
    auto& rt = runtime();
    const std::string& country = engine::require(KUNI, rt, "").text;
    const bool listed =
        std::find(kNoticeCountries.begin(), kNoticeCountries.end(), country) != kNoticeCountries.end();
    if (!listed) {
        engine::require(TANK, rt, "").setActive(true);
        GdManager::Get(rt).set(0, true);
        Save();
        fadeTo(rt, "title", 3);
        return;
    }
    // Kept in memory only: stored together with flag 1 once the notice is accepted, so a player
    // who quits instead sees the consent scene again.
    GdManager::Get(rt).set(0, true);
    engine::require(GDAD, rt, "").setActive(true);
}

void gdprSystem::YesButton() {
    auto& rt = runtime();
    // Must come before Save, which would otherwise store the consent without the flag that makes
    // ad requests non-personalised.
    GdManager::Get(rt).set(1, true);
    engine::require(TANK, rt, "").setActive(true);
    Save();
    fadeTo(rt, "title", 3);
}

void gdprSystem::NoButton() {
    engine::require(APPEND, runtime(), "").setActive(true);
}

void gdprSystem::AppYes() {
    runtime().device().quit();
}

void gdprSystem::AppNo() {
    engine::require(APPEND, runtime(), "").setActive(false);
}

void gdprSystem::PrivacyPolicyPUSH() {
    openPrivacyPolicy(runtime());
}

void gdprSystem::Save() {
    saveConsent(runtime());
}

} // namespace game
