/*
 * Checks the app's fixed settings: the four ad unit identifiers must all differ, and each link
 * tested must be one the engine agrees to open.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "engine/device.h"

namespace game {
namespace {

TEST(SettingsTest, EveryAdUnitIsADifferentOne) {
    // Held as std::string because EXPECT_NE on two `const char*` would compare addresses, not
    // text. Each pair is compared once, four units giving six pairs.
    const std::vector<std::string> units{settings::TopBannerUnitId, settings::BottomBannerUnitId,
                                         settings::OpeningInterstitialUnitId,
                                         settings::ResumeInterstitialUnitId};
    for (std::size_t i = 0; i < units.size(); ++i)
        for (std::size_t j = i + 1; j < units.size(); ++j)
            EXPECT_NE(units[i], units[j]);
    EXPECT_STRNE(settings::VideoMediaId, "");
    EXPECT_STRNE(settings::VideoZoneId, "");
}

TEST(SettingsTest, EveryLinkIsAnAddressTheBrowserIsGiven) {
    for (const char* url : {settings::PrivacyPolicyUrlJapanese, settings::PrivacyPolicyUrlOther,
                            settings::TwitterAccountUrl, settings::FacebookPageUrl, settings::AppStorePageUrl,
                            settings::DeveloperStorePageUrl, settings::HintForumUrl, settings::HintVideoUrl})
        EXPECT_TRUE(engine::isOpenableUrl(url)) << url;
}

} // namespace
} // namespace game
