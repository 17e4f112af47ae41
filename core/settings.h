#pragma once
// Build settings kept together: advertising identifiers and the addresses the link buttons
// open. These are plainly test values; a release build replaces them here.

namespace game::settings {

// Advertising units (all different) and the first video network.
inline constexpr const char* TopBannerUnitId = "test-banner-top";
inline constexpr const char* BottomBannerUnitId = "test-banner-bottom";
inline constexpr const char* OpeningInterstitialUnitId = "test-interstitial-opening";
inline constexpr const char* ResumeInterstitialUnitId = "test-interstitial-resume";
inline constexpr const char* VideoMediaId = "test-video-media";
inline constexpr const char* VideoZoneId = "test-video-zone";

// Link buttons.
inline constexpr const char* PrivacyPolicyUrlJapanese = "https://example.com/escape-room/privacy-ja";
inline constexpr const char* PrivacyPolicyUrlOther = "https://example.com/escape-room/privacy";
inline constexpr const char* TwitterAccountUrl = "https://example.com/escape-room/follow";
inline constexpr const char* FacebookPageUrl = "https://example.com/escape-room/facebook";
inline constexpr const char* AppStorePageUrl = "https://example.com/escape-room/review";
inline constexpr const char* DeveloperStorePageUrl = "https://example.com/escape-room/more-games";
inline constexpr const char* HintForumUrl = "https://example.com/escape-room/hints";
inline constexpr const char* HintVideoUrl = "https://example.com/escape-room/hint-video";

} // namespace game::settings
