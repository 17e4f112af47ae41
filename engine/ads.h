#pragma once
// Advertising interfaces, and a simulated network that stands in for the real SDKs: whether
// an ad loads and how long it takes are settings, and every call is traced as "ad ...".

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/trace.h"

namespace engine {

enum class AdPosition { Top, Bottom };
enum class AdSize { SmartBanner };

struct AdRequest {
    std::vector<std::pair<std::string, std::string>> extras;
};

class AdRequestBuilder {
  public:
    AdRequestBuilder& addExtra(std::string key, std::string value) {
        request_.extras.emplace_back(std::move(key), std::move(value));
        return *this;
    }
    AdRequest build() const { return request_; }

  private:
    AdRequest request_;
};

class BannerView {
  public:
    virtual ~BannerView() = default;
    virtual void loadAd(const AdRequest&) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void destroy() = 0;
};

class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;
    // Raised on the main thread when the player dismisses the advertisement.
    virtual void onClosed(std::function<void()> handler) = 0;
    virtual void loadAd(const AdRequest&) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    virtual void destroy() = 0;
};

// The first video network: started with a media id, shows zones.
class VideoNetworkA {
  public:
    virtual ~VideoNetworkA() = default;
    virtual void start(const std::string& mediaId) = 0;
    virtual bool canShow(const std::string& zoneId) = 0;
    virtual void show(const std::string& zoneId) = 0;
};

// The second video network: one default placement.
class VideoNetworkB {
  public:
    virtual ~VideoNetworkB() = default;
    virtual bool isReady() = 0;
    virtual void show() = 0;
};

class AdNetwork {
  public:
    virtual ~AdNetwork() = default;
    virtual std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize, AdPosition) = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId) = 0;
    virtual VideoNetworkA& videoA() = 0;
    virtual VideoNetworkB& videoB() = 0;
    // Called once a frame with the runtime clock, so loads complete on the main thread.
    virtual void update(double /*now*/) {}
};

// What a renderer needs to draw the simulated ads.
struct SimulatedAdView {
    bool topBanner = false, bottomBanner = false;
    std::string fullScreen; // non-empty while an interstitial or video covers the screen
};

class SimulatedAdNetwork : public AdNetwork {
  public:
    explicit SimulatedAdNetwork(Trace& trace);
    ~SimulatedAdNetwork() override;

    // Settings.
    bool fill = true;        // whether requests load at all
    double loadDelay = 0;    // seconds from request to loaded
    bool videoAReady = true; // whether each video network has something to show
    bool videoBReady = true;

    std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize, AdPosition) override;
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId) override;
    VideoNetworkA& videoA() override;
    VideoNetworkB& videoB() override;
    void update(double now) override;

    // The player dismisses whatever covers the screen (an interstitial raises its closed event).
    void dismiss();
    SimulatedAdView view() const;
    // The same, into a view kept by the caller: a renderer asks every frame without allocating.
    void view(SimulatedAdView& into) const;

    struct State;

  private:
    std::shared_ptr<State> state_;
    std::unique_ptr<VideoNetworkA> videoA_;
    std::unique_ptr<VideoNetworkB> videoB_;
};

std::string describeExtras(const AdRequest& r); // "npa=1" or ""

} // namespace engine
