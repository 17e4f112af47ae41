#pragma once
// The simulated ad network, the stand-in for the real advertising SDKs that the headless driver
// and the desktop window share: whether an ad loads and how long it takes are settings, and
// every call is traced as "ad ...". Main builds it and hands it to the runtime as its ad
// network, and to the driver and the window, which set it and draw it.

#include <functional>
#include <memory>
#include <string>

#include "engine/ads.h"
#include "engine/trace.h"

namespace engine {
class Runtime;
}

namespace backends {

// What a renderer needs to draw the simulated ads.
struct SimulatedAdView {
    bool topBanner = false, bottomBanner = false;
    std::string fullScreen; // non-empty while an interstitial or video covers the screen
};

class SimulatedAdNetwork : public engine::AdNetwork {
  public:
    explicit SimulatedAdNetwork(engine::Trace& trace);
    ~SimulatedAdNetwork() override;

    // Settings.
    bool fill = true;        // whether requests load at all
    double loadDelay = 0;    // seconds from request to loaded
    bool videoAReady = true; // whether each video network has something to show
    bool videoBReady = true;
    double videoSeconds = 15; // how long a video plays: closed sooner, it was closed early
    // Whether the device can reach the network; a banner requested offline loads once it can.
    std::function<bool()> online = [] { return true; };

    std::shared_ptr<engine::BannerView> createBanner(const std::string& unitId, engine::AdSize,
                                                     engine::AdPosition) override;
    std::shared_ptr<engine::InterstitialAd> createInterstitial(const std::string& unitId) override;
    engine::VideoNetworkA& videoA() override;
    engine::VideoNetworkB& videoB() override;
    void update(double now) override;
    bool waiting() const override;

    // The player dismisses whatever covers the screen (an interstitial or a video raises its
    // closed event).
    void dismiss();
    SimulatedAdView view() const;
    // The same, into a view kept by the caller: a renderer asks every frame without allocating.
    void view(SimulatedAdView& into) const;

    struct State;

  private:
    std::shared_ptr<State> state_;
    std::unique_ptr<engine::VideoNetworkA> videoA_;
    std::unique_ptr<engine::VideoNetworkB> videoB_;
};

// Builds a simulated network on the runtime's trace, hands it to the runtime and returns it.
SimulatedAdNetwork& installSimulatedAds(engine::Runtime& rt);

} // namespace backends
