/*
 * Checks when ads are created, requested, shown and dropped, by comparing the trace the game
 * leaves. take() hands over the lines since the last take, and whole lists are compared, so order
 * counts and an extra line fails. Tests begin with start(), which brings the flag stores and sets
 * consent flag 1, except the one that needs the consent store absent. The ad service is steered
 * through game.ads(): whether and when ads load, and which video network is ready.
 */
#include <gtest/gtest.h>

#include "ads/ad_footer_banner.h"
#include "ads/ad_header_banner.h"
#include "ads/banners.h"
#include "core/flag_store.h"
#include "core/settings.h"
#include "tests/core/game_runtime.h"

namespace game::test {
namespace {

// Trace prefixes: both interstitials log the same words, so the unit id is what tells their lines
// apart.
const std::string kOpening = std::string("ad interstitial ") + settings::OpeningInterstitialUnitId;
const std::string kResume = std::string("ad interstitial ") + settings::ResumeInterstitialUnitId;

class AdsTest : public ::testing::Test {
  protected:
    GameRuntime game{ESCAPE_TEST_DIR "/ads/scenes", 0.05f};
    // Bound to a member of game, so it has to stay declared after it.
    engine::Runtime& rt = game.rt;

    // The stores come first, as the splash and title bring them; then the consent choice.
    void start(bool nonPersonalised) {
        game.load("stores");
        GdManager::Get(rt).set(1, nonPersonalised);
        // Drops the setup's own lines, so a test's first take holds only what the test caused.
        game.take();
    }
    // For tests that do not look at the load itself; those that do call game.load and take the
    // lines themselves.
    void load(const std::string& scene) {
        game.load(scene);
        game.take();
    }
    bool flag(int n) { return FlagManager::Get(rt).get(n); }
};

// Every request follows consent flag 1: exactly one extra "npa=1" while it is set, none
// while it is clear.
class AdRequestFormTest : public AdsTest, public ::testing::WithParamInterface<bool> {
  protected:
    bool npa() const { return GetParam(); }
    // With consent set, request("ad banner top") gives "ad banner top request npa=1", otherwise
    // "ad banner top request". The exact comparison also catches a doubled or stray extra.
    std::string request(const std::string& ad) const { return ad + (npa() ? " request npa=1" : " request"); }
};

INSTANTIATE_TEST_SUITE_P(Consent, AdRequestFormTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "NonPersonalised" : "Plain"; });

TEST_P(AdRequestFormTest, BannersRequestWhenTheyStart) {
    start(npa());
    game.load("banners");
    // The top banner goes through create, request and loaded before the bottom one begins, all
    // within the load.
    EXPECT_EQ(game.take(),
              (Lines{"load banners", "ad banner top create test-banner-top", request("ad banner top"),
                     "ad banner top loaded", "ad banner bottom create test-banner-bottom",
                     request("ad banner bottom"), "ad banner bottom loaded"}));
    auto view = game.ads().view();
    EXPECT_TRUE(view.topBanner);
    EXPECT_TRUE(view.bottomBanner);
}

TEST_P(AdRequestFormTest, TheOpeningInterstitialRequestsAtCreationAndShowsAtEightSeconds) {
    start(npa());
    game.load("opening");
    EXPECT_EQ(game.take(),
              (Lines{"load opening", kOpening + " create", request(kOpening), kOpening + " loaded"}));
    // 7.95 s brings nothing and the next 0.05 s reaches 8, so both an early and a late show would
    // fail.
    game.wait(7.95);
    EXPECT_TRUE(game.take().empty());
    game.wait(0.05);
    EXPECT_EQ(game.take(), Lines{kOpening + " show"});
    EXPECT_EQ(game.ads().view().fullScreen,
              "interstitial " + std::string(settings::OpeningInterstitialUnitId));

    game.ads().dismiss();
    EXPECT_EQ(game.take(), (Lines{kOpening + " closed", "hide nowload"})) << "no new request after it closes";
    game.wait(20);
    EXPECT_TRUE(game.take().empty()) << "shown at most once";
}

TEST_P(AdRequestFormTest, TheResumeInterstitialShowsLoad1AtOnceAndTheAdATenthLater) {
    start(npa());
    game.load("resume");
    EXPECT_EQ(game.take(), (Lines{"load resume", kResume + " create", request(kResume), kResume + " loaded",
                                  "ad banner bottom create test-banner-bottom", request("ad banner bottom"),
                                  "ad banner bottom loaded", "ad video1 start test-video-media"}));

    // Only the return from the background acts. It shows Load1 at once, nothing at 0.05 s, and the
    // interstitial at 0.05 + 0.05 = 0.1 s.
    rt.setPaused(true);
    EXPECT_TRUE(game.take().empty()) << "going into the background changes nothing";
    rt.setPaused(false);
    EXPECT_EQ(game.take(), Lines{"show Load1"}) << "the bottom banner is not shown in this branch";
    game.wait(0.05);
    EXPECT_TRUE(game.take().empty());
    game.wait(0.05);
    EXPECT_EQ(game.take(), Lines{kResume + " show"});

    // A shown interstitial is used up: closing it destroys the handle and requests a fresh one for
    // the next return.
    game.ads().dismiss();
    EXPECT_EQ(game.take(), (Lines{kResume + " closed", "hide Load1", kResume + " destroy",
                                  kResume + " create", request(kResume), kResume + " loaded"}));
}

TEST_P(AdRequestFormTest, ReturningAfterAVideoShowsNoInterstitialAndRequestsANewOne) {
    start(npa());
    load("resume");
    game.call("AdVideoPlayer.MoviePlay");
    // With consent flag 1 set the first network is passed over even though it is ready, so the
    // second one plays.
    const std::string video = npa() ? "ad video2 show" : "ad video1 show test-video-zone";
    EXPECT_EQ(game.take(), (Lines{"ad banner bottom hide", "flag 150 on", video}));

    // Flag 150, raised by MoviePlay, tells this return from an ordinary one. The handler clears
    // it, brings the banner back and replaces the interstitial, even though the old one was loaded
    // and not yet shown.
    rt.setPaused(true);
    rt.setPaused(false);
    EXPECT_EQ(game.take(), (Lines{"flag 150 off", "ad banner bottom show", kResume + " destroy",
                                  kResume + " create", request(kResume), kResume + " loaded"}));
    // Well past the tenth of a second after which an interstitial would have appeared.
    game.wait(1);
    EXPECT_TRUE(game.take().empty());
    EXPECT_TRUE(game.ads().view().bottomBanner);
}

TEST_P(AdRequestFormTest, ReturningWithNothingLoadedShowsTheBannerAndRequestsAgain) {
    start(npa());
    // Set before the load, so that the scene's very first request already stays unfilled.
    game.ads().fill = false;
    load("resume");
    rt.setPaused(true);
    rt.setPaused(false);
    // Neither Load1 nor a loaded line appears: without an ad to show, the player gets the banner
    // and the next request goes out at once.
    EXPECT_EQ(game.take(),
              (Lines{"ad banner bottom show", kResume + " destroy", kResume + " create", request(kResume)}));
    EXPECT_FALSE(flag(150));
}

TEST_F(AdsTest, ConsentIsReadAfreshForEveryRequest) {
    start(false);
    // Unfilled ads keep each return on the path that requests again at once, so every
    // setPaused(false) below yields one request under the consent of that moment.
    game.ads().fill = false;
    load("resume");
    GdManager::Get(rt).set(1, true);
    rt.setPaused(false);
    GdManager::Get(rt).set(1, false);
    rt.setPaused(false);
    game.call("AdFooterBanner.RequestBanner2");
    GdManager::Get(rt).set(1, true);
    game.call("AdFooterBanner.RequestBanner2"); // the plain form stays plain
    game.call("AdFooterBanner.GdRequestBanner2");
    // Keeps the request lines, plain or with npa=1, and leaves out the create, show and destroy
    // lines around them.
    Lines requests;
    for (auto& line : game.take())
        if (line.find(" request") != std::string::npos) requests.push_back(line);
    EXPECT_EQ(requests, (Lines{kResume + " request npa=1", kResume + " request", "ad banner bottom request",
                               "ad banner bottom request", "ad banner bottom request npa=1"}));
}

TEST_F(AdsTest, AnOpeningAdNotLoadedAtEightSecondsIsNeverShown) {
    start(false);
    // Nine seconds puts the load after the eight-second check. The ad does load within the 20 s
    // wait, but the check is not repeated, so it stays unshown.
    game.ads().loadDelay = 9;
    load("opening");
    game.wait(20);
    EXPECT_EQ(game.take(), Lines{kOpening + " loaded"});
    EXPECT_TRUE(game.ads().view().fullScreen.empty());
    EXPECT_TRUE(game.object("nowload").activeSelf()) << "the overlay stays as it was";
}

TEST_F(AdsTest, AResumeComponentClearsARestoredFlag150WhenItIsCreated) {
    start(false);
    // Left on, the flag would make the first return look like the end of a video. Setting it is
    // traced as well, hence the take that follows.
    FlagManager::Get(rt).set(150, true); // as a continue restores it
    game.take();
    game.load("resume");
    auto lines = game.take();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "flag 150 off") << "before its first request";
    EXPECT_EQ(lines[2], kResume + " create");
}

TEST_F(AdsTest, AClosedEventAfterItsSceneIsGoneReachesNobody) {
    start(false);
    load("resume");
    rt.setPaused(false);
    game.wait(0.1);
    EXPECT_EQ(game.take(), (Lines{"show Load1", kResume + " show"}));
    // While the scene lived, closing would have hidden Load1 and requested a new ad; here the
    // dismissal must leave no line at all.
    load("video"); // the resume component dies with its scene, its interstitial with it
    game.ads().dismiss();
    EXPECT_TRUE(game.take().empty());
}

struct MoviePlayCase {
    const char* name;
    bool consent, video1, video2;
    Lines expected;
};

class MoviePlayTest : public AdsTest, public ::testing::WithParamInterface<MoviePlayCase> {};

TEST_P(MoviePlayTest, UsesTheFirstReadyNetworkThatConsentAllows) {
    const auto& c = GetParam();
    start(c.consent);
    load("resume");
    game.ads().videoAReady = c.video1;
    game.ads().videoBReady = c.video2;
    game.call("AdVideoPlayer.MoviePlay");
    // The order matters as well: flag 150 is already on when the video starts, so a return from it
    // finds the flag set.
    EXPECT_EQ(game.take(), c.expected);
    // An empty expected list stands for no video, so the flag must still be off and the banner
    // still visible; otherwise both are reversed.
    EXPECT_EQ(flag(150), !c.expected.empty());
    EXPECT_EQ(game.ads().view().bottomBanner, c.expected.empty()) << "the banner stays unless a video shows";
}

const Lines kVideo1{"ad banner bottom hide", "flag 150 on", "ad video1 show test-video-zone"};
const Lines kVideo2{"ad banner bottom hide", "flag 150 on", "ad video2 show"};

// With consent set the first network's readiness counts for nothing: ready alone it shows a video
// in the second case and none in ConsentAndSecondNotReady.
INSTANTIATE_TEST_SUITE_P(
    Networks, MoviePlayTest,
    ::testing::Values(MoviePlayCase{"FirstWhenAllowed", false, true, true, kVideo1},
                      MoviePlayCase{"FirstAloneWhenAllowed", false, true, false, kVideo1},
                      MoviePlayCase{"SecondWhenFirstNotReady", false, false, true, kVideo2},
                      MoviePlayCase{"NeitherReady", false, false, false, {}},
                      MoviePlayCase{"ConsentSkipsFirst", true, true, true, kVideo2},
                      MoviePlayCase{"ConsentAndSecondNotReady", true, true, false, {}},
                      MoviePlayCase{"ConsentSecondOnly", true, false, true, kVideo2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, MoviePlayWithNothingReadyKeepsFlag150AsItWas) {
    start(false);
    load("video");
    // The table's cases start with the flag off, so they cannot tell leaving it alone from
    // clearing it. Starting with it on can.
    FlagManager::Get(rt).set(150, true);
    game.take();
    game.ads().videoAReady = game.ads().videoBReady = false;
    game.call("AdVideoPlayer.MoviePlay");
    EXPECT_TRUE(game.take().empty());
    EXPECT_TRUE(flag(150));
}

TEST_F(AdsTest, MoviePlayAsksTheFirstNetworkBeforeReadingConsent) {
    // No consent store at all: the consent read is the lookup that logs and ends the handler.
    game.load("video");
    game.take();
    // The second network is ready by default, so the handler goes on to its branch. The store
    // named in the log shows how far it got: the flag store here, the consent store once the first
    // network is ready.
    game.ads().videoAReady = false;
    game.call("AdVideoPlayer.MoviePlay");
    EXPECT_EQ(game.take(), (Lines{"log FlagManageris nothing"}))
        << "first network not ready: consent is never read, and the second network's branch stops at flag "
           "150";
    game.ads().videoAReady = true;
    game.call("AdVideoPlayer.MoviePlay");
    EXPECT_EQ(game.take(), (Lines{"log GdManageris nothing"}));
}

// One banner position, with the names of the component operations that game.call runs on it, so
// the same tests cover top and bottom.
struct BannerCase {
    const char* name;
    const char* prefix; // trace label
    const char* hide;
    const char* show;
    const char* destroy;
    const char* request;
};

class BannerHandleTest : public AdsTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerHandleTest, HideDestroysSoALaterShowShowsNothing) {
    const auto& c = GetParam();
    start(false);
    load("banners");
    const std::string ad = std::string("ad banner ") + c.prefix;
    game.call(c.show);
    EXPECT_EQ(game.take(), Lines{ad + " show"});
    // This hide also destroys the banner and empties the handle, so the show, hide and destroy
    // after it find nothing and add no line: four calls, two lines.
    game.call(c.hide);
    game.call(c.show);
    game.call(c.hide);
    game.call(c.destroy);
    EXPECT_EQ(game.take(), (Lines{ad + " hide", ad + " destroy"}));
    auto view = game.ads().view();
    EXPECT_FALSE(std::string(c.prefix) == "top" ? view.topBanner : view.bottomBanner);
    // The emptied position is skipped, so the single line is the hide of the other banner.
    hideBothBanners(rt);
    auto rest = game.take();
    EXPECT_EQ(rest.size(), 1u) << "only the other position still has a banner";

    game.call(c.request);
    game.call(c.show);
    auto lines = game.take();
    ASSERT_FALSE(lines.empty());
    // Only the last line is compared, because the new request logs its own lines before the show.
    EXPECT_EQ(lines.back(), ad + " show") << "a new request brings the position back";
}

TEST_P(BannerHandleTest, DestroyLeavesThePositionEmptyUntilTheNextRequest) {
    const auto& c = GetParam();
    start(false);
    load("banners");
    const std::string ad = std::string("ad banner ") + c.prefix;
    // Destroying a banner directly logs no hide first, and the two calls after it must stay
    // silent.
    game.call(c.destroy);
    game.call(c.show);
    game.call(c.hide);
    EXPECT_EQ(game.take(), Lines{ad + " destroy"});
}

INSTANTIATE_TEST_SUITE_P(
    Positions, BannerHandleTest,
    ::testing::Values(BannerCase{"Top", "top", "AdHeaderBanner.HeaderHide", "AdHeaderBanner.HeaderShow",
                                 "AdHeaderBanner.HeaderDestroy", "AdHeaderBanner.RequestBanner1"},
                      BannerCase{"Bottom", "bottom", "AdFooterBanner.FooterHide", "AdFooterBanner.FooterShow",
                                 "AdFooterBanner.FooterDestroy", "AdFooterBanner.RequestBanner2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, HidingBothBannersHidesTheTopOneFirstAndSkipsEmptyPositions) {
    start(false);
    hideBothBanners(rt);
    EXPECT_TRUE(game.take().empty()) << "no banner yet";
    load("banners");
    hideBothBanners(rt);
    // No destroy lines here: unlike HeaderHide and FooterHide, hideBothBanners only hides and
    // leaves the banners in existence.
    EXPECT_EQ(game.take(), (Lines{"ad banner top hide", "ad banner bottom hide"}));
    auto view = game.ads().view();
    EXPECT_FALSE(view.topBanner);
    EXPECT_FALSE(view.bottomBanner);
}

TEST_F(AdsTest, ANewScenesBannerReplacesTheHandleAndLeavesTheOldBannerAlone) {
    start(false);
    load("banners");
    // Kept to compare with the handles after the next load; hiding both banners does not clear
    // them.
    auto oldTop = AdHeaderBanner::bannerView(rt);
    auto oldBottom = AdFooterBanner::bannerView(rt);
    hideBothBanners(rt);
    game.take();
    game.load("banners_custom");
    // The list has no destroy line for the old banners: the new scene only puts its own handles in
    // their place.
    EXPECT_EQ(game.take(),
              (Lines{"load banners_custom", "ad banner top create scene-top-unit", "ad banner top request",
                     "ad banner top loaded", "ad banner bottom create scene-bottom-unit",
                     "ad banner bottom request", "ad banner bottom loaded"}));
    EXPECT_NE(AdHeaderBanner::bannerView(rt), oldTop);
    EXPECT_NE(AdFooterBanner::bannerView(rt), oldBottom);
    EXPECT_EQ(bannerHandles(rt).top, AdHeaderBanner::bannerView(rt));
}

} // namespace
} // namespace game::test
