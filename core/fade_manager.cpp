/*
 * Fades the screen to black, requests the next scene and fades back in. fadeTo finds the fader,
 * LoadLevel traces the request and TransScene starts a Transition routine on the fader's object.
 * Each step of that routine updates isFading and fadeAlpha, which onGui reads to draw a tinted
 * texture over the whole screen.
 */
#include "core/fade_manager.h"

#include <algorithm>

namespace game {

namespace {

float lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.f, 1.f);
}

class Transition : public engine::Routine {
  public:
    Transition(FadeManager& fader, std::string scene, float interval)
        : fader_(fader), scene_(std::move(scene)), interval_(interval) {}

    // The phases fall through, so the step that requests the scene also sets the first fade-in
    // alpha. With an interval of 0.5 and frames of 0.25, alpha runs 0, 0.5, 1, then the request
    // and 1, 0.5, 0; the seventh step clears isFading and returns false.
    bool step() override {
        engine::Runtime& rt = fader_.runtime();
        switch (phase_) {
        case Phase::NotStarted:
            fader_.isFading = true;
            elapsed_ = 0;
            phase_ = Phase::FadingOut;
            [[fallthrough]];
        case Phase::FadingOut:
            if (elapsed_ <= interval_) {
                fader_.fadeAlpha = lerp(0, 1, fraction());
                elapsed_ += rt.deltaTime();
                return true;
            }
            rt.requestScene(scene_);
            elapsed_ = 0;
            phase_ = Phase::FadingIn;
            [[fallthrough]];
        case Phase::FadingIn:
            if (elapsed_ <= interval_) {
                fader_.fadeAlpha = lerp(1, 0, fraction());
                elapsed_ += rt.deltaTime();
                return true;
            }
            fader_.isFading = false;
            phase_ = Phase::Finished;
            [[fallthrough]];
        case Phase::Finished:
            return false;
        }
        return false;
    }

  private:
    enum class Phase { NotStarted, FadingOut, FadingIn, Finished };
    // With an interval of 0 both single steps draw fully black.
    float fraction() const {
        // Returning early also keeps a division by zero out of the alpha.
        if (interval_ <= 0) return phase_ == Phase::FadingOut ? 1.f : 0.f;
        return elapsed_ / interval_;
    }

    FadeManager& fader_;
    std::string scene_;
    float interval_;
    float elapsed_ = 0;
    Phase phase_ = Phase::NotStarted;
};

} // namespace

void FadeManager::onCreate() {
    if (Instance(runtime()) != this) {
        destroySelf(); // only the duplicate component goes; its object stays
        return;
    }
    // Transition holds a reference to this fader and still has its fade-in to run after requesting
    // the scene, so the object must outlive the scene change.
    runtime().keepAcrossLoads(object());
    blackTexture = std::make_unique<engine::Texture>(32, 32);
    blackTexture->setPixel(0, 0, {1, 1, 1, 1});
    blackTexture->apply();
}

void FadeManager::onGui(engine::Gui& gui) {
    if (!isFading || !blackTexture) return;
    gui.setColor({0, 0, 0, fadeAlpha});
    auto screen = runtime().device().screenSize;
    gui.drawTexture({0, 0, screen.x, screen.y}, *blackTexture);
}

void FadeManager::LoadLevel(const std::string& scene, float interval) {
    runtime().trace().line("fade", scene, interval);
    TransScene(scene, interval);
}

void FadeManager::TransScene(const std::string& scene, float interval) {
    runtime().startRoutine(object(), std::make_unique<Transition>(*this, scene, interval));
}

void fadeTo(engine::Runtime& rt, const std::string& scene, float interval) {
    FadeManager::Get(rt).LoadLevel(scene, interval);
}

} // namespace game
