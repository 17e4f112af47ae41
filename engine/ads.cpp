/*
 * Supplies the ad network that does nothing, and turns a request's extras into text. Its banners
 * and interstitials are real objects with empty methods, so callers can use them without a null
 * check.
 */
#include "engine/ads.h"

namespace engine {

std::string describeExtras(const AdRequest& r) {
    std::string out;
    for (auto& [k, v] : r.extras) {
        // A space goes before each pair but the first: a=1 and b=2 give "a=1 b=2".
        if (!out.empty()) out += ' ';
        out += k + "=" + v;
    }
    return out;
}

namespace {

class NoBanner : public BannerView {
  public:
    void loadAd(const AdRequest&) override {}
    void show() override {}
    void hide() override {}
    void destroy() override {}
};

class NoInterstitial : public InterstitialAd {
  public:
    // The handler is dropped, so no close is ever reported.
    void onClosed(std::function<void()>) override {}
    void loadAd(const AdRequest&) override {}
    bool isLoaded() const override { return false; }
    void show() override {}
    void destroy() override {}
};

} // namespace

std::shared_ptr<BannerView> NoAdNetwork::createBanner(const std::string&, AdSize, AdPosition) {
    return std::make_shared<NoBanner>();
}

std::shared_ptr<InterstitialAd> NoAdNetwork::createInterstitial(const std::string&) {
    return std::make_shared<NoInterstitial>();
}

} // namespace engine
