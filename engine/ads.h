#pragma once
// Advertising interfaces: what the game's placements ask of an ad network. A backend provides
// the network (backends/headless/simulated_ads.h stands in for the real SDKs).

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

// What both video networks tell of a shown video: raised on the main thread when the player
// closes it, with whether it played to its end or was closed early. One handler at a time; a
// network that cannot tell raises nothing.
class VideoClosedEvent {
  public:
    virtual ~VideoClosedEvent() = default;
    virtual void onClosed(std::function<void(bool toTheEnd)> handler) { (void)handler; }
};

// The first video network: started with a media id, shows zones.
class VideoNetworkA : public VideoClosedEvent {
  public:
    virtual void start(const std::string& mediaId) = 0;
    virtual bool canShow(const std::string& zoneId) = 0;
    virtual void show(const std::string& zoneId) = 0;
};

// The second video network: one default placement.
class VideoNetworkB : public VideoClosedEvent {
  public:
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
    // Whether an ad is on its way, due in some frame's update (a window then keeps them coming).
    virtual bool waiting() const { return false; }
};

// No advertising at all: nothing ever loads, no video is ever ready. The runtime's network
// until a backend hands it another.
class NoAdNetwork : public AdNetwork {
  public:
    std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize, AdPosition) override;
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId) override;
    VideoNetworkA& videoA() override { return videoA_; }
    VideoNetworkB& videoB() override { return videoB_; }

  private:
    struct NoVideoA : VideoNetworkA {
        void start(const std::string&) override {}
        bool canShow(const std::string&) override { return false; }
        void show(const std::string&) override {}
    } videoA_;
    struct NoVideoB : VideoNetworkB {
        bool isReady() override { return false; }
        void show() override {}
    } videoB_;
};

std::string describeExtras(const AdRequest& r); // "npa=1" or ""

} // namespace engine
