#pragma once
// Device services: what the phone tells the game and what the game asks of it.

#include <functional>
#include <string>

#include "engine/trace.h"
#include "engine/types.h"

namespace engine {

enum class Reachability { None, MobileData, LocalNetwork };

class Device {
  public:
    explicit Device(Trace& trace) : trace_(trace) {}

    Reachability reachability = Reachability::LocalNetwork;
    std::string language = "English"; // English, Japanese, Korean, ChineseTraditional, ChineseSimplified, ...
    std::string model = "Desktop";
    bool android = false;
    Vec2 screenSize{1080, 1920}; // pixels

    // True during the frame in which the back key went down.
    bool backKeyDown() const { return backDown_; }

    // Opens an http or https address in the browser; anything else is refused and logged.
    void openUrl(const std::string& address);
    void quit();
    void fullscreenOff();
    bool quitRequested() const { return quit_; }

    // Backends: how an address is actually opened (never through a shell).
    std::function<void(const std::string&)> urlOpener;
    std::function<void()> fullscreenSwitch;
    std::function<void(const std::string&)> logger;

  private:
    friend class Runtime;
    Trace& trace_;
    bool backDown_ = false;
    bool quit_ = false;
};

// Whether an address may be handed to the browser: http or https, no control characters.
bool isOpenableUrl(const std::string& address);

} // namespace engine
