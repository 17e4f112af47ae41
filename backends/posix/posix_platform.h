#pragma once
// POSIX pieces shared by the desktop and headless backends: the durable preference file,
// the user's data folder, and opening an address in the browser without a shell.

#include <cstddef>
#include <functional>
#include <string>

#include "engine/prefs.h"

namespace backends {

// The preference file on disk. Only one copy of the game writes it at a time: the first to
// take the advisory lock (flock on PATH.lock beside the file) keeps it while it runs, and
// another copy is told so when it tries to save. A symbolic link at PATH is followed, for
// reading and for writing, and stays a link.
class PosixPrefsFile : public engine::PrefsFile {
  public:
    // More than any preference file the game writes (a few kB), and little enough to read.
    static constexpr long kMaxBytes = 1 << 20;

    explicit PosixPrefsFile(std::string path) : path_(std::move(path)) {}
    ~PosixPrefsFile() override;
    PosixPrefsFile(const PosixPrefsFile&) = delete;
    PosixPrefsFile& operator=(const PosixPrefsFile&) = delete;

    std::string describe() const override { return path_; }
    // Only a regular file (or a link to one) of at most kMaxBytes; a FIFO or a device is
    // refused without waiting on it, and so is a file this user may not read.
    std::optional<std::string> read() override;
    // A temporary file of its own beside the target (created exclusively, or the spare the
    // last save left), flushed, swapped with or renamed over the old one, then the folder
    // flushed: after a crash at any instant the file holds the old contents or the new ones whole.
    Written replace(const std::string& contents) override;
    std::string moveAside() override;

    // Tests: called with the name of each step ("written", "renamed"); throwing from it
    // simulates a crash at that point.
    std::function<void(const char* step)> onStep;

  private:
    // The file the path names, its links followed.
    std::string target() const;
    // Takes the lock if this copy does not hold it yet; the reason when it cannot.
    std::string lock(const std::string& target);

    // The spare, open for writing `bytes` over it, or -1 (and no spare) when it may not be used.
    int openSpare(std::size_t bytes);

    std::string path_;
    int lockFd_ = -1;     // held for as long as this file object lives
    std::string spare_;   // the previous file, swapped out by the last save; removed at the end
    std::string spareOf_; // the target it was swapped out of
};

// $XDG_DATA_HOME/escape-room (or ~/.local/share/escape-room), created if missing.
std::string userDataDir();

// Spawns xdg-open with the address as its one argument; never through a shell.
void openInBrowser(const std::string& address);

} // namespace backends
