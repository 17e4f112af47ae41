#pragma once
// The browser front end: the desktop front end (SDL2, built for WebAssembly) driven by the
// browser's frame clock, with the page's own services around it: saves in the browser's local
// storage, the browser's back button as the device's back key, addresses opened in a new tab,
// and full screen through the page.

#include <memory>
#include <optional>
#include <string>

#include "backends/sdl/sdl_app.h"
#include "engine/prefs.h"

namespace engine {
class Registry;
class Runtime;
} // namespace engine

namespace backends {

// The preference file as one local-storage entry. Storing an entry is a single call that
// either replaces the whole value or fails, so a reload or a crash at any instant leaves the
// previous save or the new one, whole.
class BrowserPrefs : public engine::PrefsFile {
  public:
    explicit BrowserPrefs(std::string key) : key_(std::move(key)) {}
    std::string describe() const override { return "browser storage '" + key_ + "'"; }
    std::optional<std::string> read() override;
    Written replace(const std::string& contents) override;
    std::string moveAside() override;

  private:
    std::string key_;
};

// Runs the game in the page's canvas as the options say. Hands the frames to the browser and
// returns at once: the page's loop keeps the runtime, and the registry it was built on, for as
// long as the page is open. Returns the process exit code (0 once the loop runs).
int runWeb(std::unique_ptr<engine::Registry> registry, std::unique_ptr<engine::Runtime> rt,
           const SdlOptions& options);

} // namespace backends
