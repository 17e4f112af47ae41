#pragma once
// The privacy-policy link of the consent and title scenes: the page follows the system language.

#include "core/settings.h"
#include "engine/runtime.h"

namespace game {

inline void openPrivacyPolicy(engine::Runtime& rt) {
    auto& device = rt.device();
    device.openUrl(device.language == "Japanese" ? settings::PrivacyPolicyUrlJapanese
                                                 : settings::PrivacyPolicyUrlOther);
}

} // namespace game
