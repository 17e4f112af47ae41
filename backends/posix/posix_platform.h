#pragma once
// POSIX pieces shared by the desktop and headless backends: the durable preference file,
// the user's data folder, and opening an address in the browser without a shell.

#include <functional>
#include <string>

#include "engine/prefs.h"

namespace backends {

class PosixPrefsFile : public engine::PrefsFile {
  public:
    explicit PosixPrefsFile(std::string path) : path_(std::move(path)) {}
    std::string describe() const override { return path_; }
    std::optional<std::string> read() override;
    // Temporary file, flush, rename over the old one, then flush the folder: after a crash
    // at any instant the file holds the old contents or the new ones whole.
    bool replace(const std::string& contents) override;
    std::string moveAside() override;

    // Tests: called with the name of each step ("written", "renamed"); throwing from it
    // simulates a crash at that point.
    std::function<void(const char* step)> onStep;

  private:
    std::string path_;
};

// $XDG_DATA_HOME/escape-room (or ~/.local/share/escape-room), created if missing.
std::string userDataDir();

// Spawns xdg-open with the address as its one argument; never through a shell.
void openInBrowser(const std::string& address);

} // namespace backends
