/*
 * Simulates banners, interstitials and two video networks against a clock that moves only when
 * update() is called. The network, its ads and its videos share one State, which holds the clock,
 * the trace, whatever covers the screen and weak references to the ads. A load request sets a due
 * time and update() finishes the load once the clock gets there, unless a zero delay lets it
 * finish at once. Showing an interstitial or a video stores a close handler in State, and
 * dismiss() later runs it to raise the closed event.
 */
#include "backends/headless/simulated_ads.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/runtime.h"

namespace backends {

using engine::AdPosition;
using engine::AdRequest;
using engine::AdSize;
using engine::BannerView;
using engine::describeExtras;
using engine::InterstitialAd;
using engine::VideoNetworkA;
using engine::VideoNetworkB;

struct SimulatedAdNetwork::State {
    engine::Trace& trace;
    SimulatedAdNetwork& settings;
    double now = 0;
    // Set together with closeHandler by a show and cleared together by dismiss(). There is one
    // slot, so a later show replaces both.
    std::string fullScreen;
    std::function<void()> closeHandler; // of the interstitial or video on screen
    // Writing `struct SimAd` here declares it in namespace backends, so its definition has to stay
    // outside the anonymous namespaces below.
    std::vector<std::weak_ptr<struct SimAd>> ads;
    int pendingLoads = 0; // ads with a load to come: a frame without any looks at none
};

namespace {

// The result becomes part of a banner's label, which view() compares with "banner top" and "banner
// bottom", so the texts must change together.
const char* positionName(AdPosition p) {
    return p == AdPosition::Top ? "top" : "bottom";
}

} // namespace

// Loading logic shared by banners and interstitials.
struct SimAd {
    std::shared_ptr<SimulatedAdNetwork::State> s;
    std::string label; // "banner top" or "interstitial UNIT"
    bool destroyed = false, loaded = false, visible = false, pendingLoad = false;
    bool showOnLoad = false; // banners display themselves once loaded
    double loadDue = 0;

    // Takes this ad out of pendingLoads if it is freed with a load outstanding. destroy() leaves
    // the count alone, so a destroyed ad that is still referenced may keep update() scanning, but
    // it no longer loads.
    ~SimAd() { setPending(false); }
    // The early return keeps pendingLoads a count of ads, not of requests: two requests in a row
    // on one ad raise it by 1, and finishLoad() lowers it by 1.
    void setPending(bool pending) {
        if (pending == pendingLoad) return;
        pendingLoad = pending;
        s->pendingLoads += pending ? 1 : -1;
    }
    void trace(std::string_view what, std::string_view extra = {}) {
        if (extra.empty())
            s->trace.line("ad", label, what);
        else
            s->trace.line("ad", label, what, extra);
    }
    void request(const AdRequest& r) {
        if (destroyed) return;
        trace("request", describeExtras(r));
        // A reload drops what was loaded before, so a banner leaves view() until the new load
        // finishes. With fill off nothing becomes pending, and an earlier pending load is
        // cancelled as well.
        loaded = false;
        setPending(s->settings.fill);
        // The clock holds the time of the last update(): a request at 10 with a delay of 2 is due
        // at 12 and loads in the first update at or after that.
        loadDue = s->now + s->settings.loadDelay;
        // With no delay the load finishes inside loadAd(), so an interstitial's isLoaded() is
        // already true when it returns. An offline banner stays pending and is left to update().
        if (pendingLoad && s->settings.loadDelay <= 0 && canLoad()) finishLoad();
    }
    // A banner needs the network to load; an offline device keeps it waiting.
    bool canLoad() const { return !showOnLoad || s->settings.online(); }
    void finishLoad() {
        setPending(false);
        loaded = true;
        if (showOnLoad) visible = true;
        trace("loaded");
    }
    void update() {
        if (!destroyed && pendingLoad && s->now >= loadDue && canLoad()) finishLoad();
    }
    // A load that only time stands between; one waiting for the network waits for input.
    bool waiting() const { return !destroyed && pendingLoad && canLoad(); }
};

namespace {

class SimBanner : public BannerView, public SimAd {
  public:
    void loadAd(const AdRequest& r) override { request(r); }
    // Before the load has finished this only sets the flag; view() also requires loaded, so
    // nothing is drawn yet.
    void show() override {
        if (destroyed) return;
        trace("show");
        visible = true;
    }
    void hide() override {
        if (destroyed) return;
        trace("hide");
        visible = false;
    }
    void destroy() override {
        if (destroyed) return;
        trace("destroy");
        destroyed = true;
        visible = false;
    }
};

class SimInterstitial : public InterstitialAd,
                        public SimAd,
                        public std::enable_shared_from_this<SimInterstitial> {
  public:
    void onClosed(std::function<void()> h) override { closed_ = std::move(h); }
    void loadAd(const AdRequest& r) override { request(r); }
    bool isLoaded() const override { return loaded && !destroyed; }
    // Without a finished load the call is ignored and leaves no trace line. Showing again takes
    // another loadAd() first.
    void show() override {
        if (destroyed || !loaded) return;
        trace("show");
        loaded = false; // an interstitial is shown once
        s->fullScreen = label;
        // The handler is stored in State, which this ad shares ownership of, so a strong pointer
        // would form a cycle and keep the ad alive. If the ad is freed while on screen, dismiss()
        // still clears the screen but traces no "closed".
        std::weak_ptr<SimInterstitial> self = shared_from_this();
        s->closeHandler = [self] {
            if (auto me = self.lock()) {
                me->trace("closed");
                if (me->closed_ && !me->destroyed) me->closed_();
            }
        };
    }
    void destroy() override {
        if (destroyed) return;
        trace("destroy");
        // If the ad is on screen it stays there until dismiss(), which then traces "closed" but
        // skips the closed handler.
        destroyed = true;
    }

  private:
    std::function<void()> closed_;
};

// A shown video covers the screen until dismissed, and tells its closed handler whether it had
// played its length by then. Traced as before: a close prints nothing.
struct SimVideo {
    std::shared_ptr<SimulatedAdNetwork::State> s;
    std::function<void(bool)> closed;

    void cover(const char* label) {
        s->fullScreen = label;
        // With videoSeconds at 15, a video shown at 100 reports true when dismissed at 115 and
        // false at 114. The setting and the closed handler are read at dismissal, so changes made
        // while the video is up count.
        const double shownAt = s->now;
        s->closeHandler = [this, shownAt] { // the network owns its videos and dismisses them
            if (closed) closed(s->now - shownAt >= s->settings.videoSeconds);
        };
    }
};

class SimVideoA : public VideoNetworkA {
  public:
    explicit SimVideoA(std::shared_ptr<SimulatedAdNetwork::State> s) : video_{std::move(s), {}} {}
    void onClosed(std::function<void(bool)> h) override { video_.closed = std::move(h); }
    void start(const std::string& mediaId) override {
        video_.s->trace.line("ad", "video1", "start", mediaId);
    }
    bool canShow(const std::string&) override { return video_.s->settings.videoAReady; }
    void show(const std::string& zone) override {
        video_.s->trace.line("ad", "video1", "show", zone);
        video_.cover("video1");
    }

  private:
    SimVideo video_;
};

class SimVideoB : public VideoNetworkB {
  public:
    explicit SimVideoB(std::shared_ptr<SimulatedAdNetwork::State> s) : video_{std::move(s), {}} {}
    void onClosed(std::function<void(bool)> h) override { video_.closed = std::move(h); }
    bool isReady() override { return video_.s->settings.videoBReady; }
    void show() override {
        video_.s->trace.line("ad", "video2", "show");
        video_.cover("video2");
    }

  private:
    SimVideo video_;
};

} // namespace

SimulatedAdNetwork::SimulatedAdNetwork(engine::Trace& trace)
    : state_(std::make_shared<State>(State{trace, *this, 0, {}, {}, {}})) {}

SimulatedAdNetwork::~SimulatedAdNetwork() = default;

std::shared_ptr<BannerView> SimulatedAdNetwork::createBanner(const std::string& unitId, AdSize,
                                                             AdPosition pos) {
    auto b = std::make_shared<SimBanner>();
    b->s = state_;
    b->label = std::string("banner ") + positionName(pos);
    b->showOnLoad = true;
    state_->trace.line("ad", b->label, "create", unitId);
    std::erase_if(state_->ads, [](const std::weak_ptr<SimAd>& w) { return w.expired(); });
    // The SimAd pointer shares ownership with the banner, so the stored weak reference expires
    // when the caller drops its last one. The line above prunes expired entries, which keeps the
    // list from growing with each ad created.
    state_->ads.push_back(std::shared_ptr<SimAd>(b, static_cast<SimAd*>(b.get())));
    return b;
}

std::shared_ptr<InterstitialAd> SimulatedAdNetwork::createInterstitial(const std::string& unitId) {
    auto i = std::make_shared<SimInterstitial>();
    i->s = state_;
    i->label = "interstitial " + unitId;
    state_->trace.line("ad", i->label, "create");
    std::erase_if(state_->ads, [](const std::weak_ptr<SimAd>& w) { return w.expired(); });
    state_->ads.push_back(std::shared_ptr<SimAd>(i, static_cast<SimAd*>(i.get())));
    return i;
}

// Created on first use and kept, so later calls return the same object and a registered closed
// handler stays in place.
VideoNetworkA& SimulatedAdNetwork::videoA() {
    if (!videoA_) videoA_ = std::make_unique<SimVideoA>(state_);
    return *videoA_;
}

VideoNetworkB& SimulatedAdNetwork::videoB() {
    if (!videoB_) videoB_ = std::make_unique<SimVideoB>(state_);
    return *videoB_;
}

void SimulatedAdNetwork::update(double now) {
    // Must come before the early return: due times and video lengths are measured from this clock
    // even while no load is pending.
    state_->now = now;
    if (state_->pendingLoads == 0) return;
    for (auto& w : state_->ads)
        if (auto a = w.lock()) a->update();
}

bool SimulatedAdNetwork::waiting() const {
    for (auto& w : state_->ads)
        if (auto a = w.lock(); a && a->waiting()) return true;
    return false;
}

void SimulatedAdNetwork::dismiss() {
    if (state_->fullScreen.empty()) return;
    state_->fullScreen.clear();
    // The slot is emptied before the handler runs, so a handler that shows another ad fills it
    // afresh. Clearing it afterwards would wipe out that new ad.
    auto h = std::move(state_->closeHandler);
    state_->closeHandler = nullptr;
    if (h) h();
}

SimulatedAdView SimulatedAdNetwork::view() const {
    SimulatedAdView v;
    view(v);
    return v;
}

void SimulatedAdNetwork::view(SimulatedAdView& v) const {
    v.topBanner = v.bottomBanner = false;
    for (auto& w : state_->ads)
        if (auto a = w.lock()) {
            if (a->destroyed || !a->loaded) continue;
            if (a->label == "banner top" && a->visible) v.topBanner = true;
            if (a->label == "banner bottom" && a->visible) v.bottomBanner = true;
        }
    v.fullScreen = state_->fullScreen; // reuses the caller's capacity
}

SimulatedAdNetwork& installSimulatedAds(engine::Runtime& rt) {
    auto ads = std::make_unique<SimulatedAdNetwork>(rt.trace());
    SimulatedAdNetwork& network = *ads;
    // Reads the reachability anew on each call, so a banner waiting offline loads in an update
    // after the setting changes. The runtime is captured by reference and must outlive this
    // function's use.
    network.online = [&rt] { return rt.device().reachability != engine::Reachability::None; };
    rt.setAds(std::move(ads));
    return network;
}

} // namespace backends
