#include "backends/posix/posix_platform.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/device.h"

extern char** environ;

namespace backends {

namespace {

std::string errnoText(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void syncFolderOf(const std::string& path) {
    auto dir = std::filesystem::path(path).parent_path();
    if (dir.empty()) dir = ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::optional<std::string> PosixPrefsFile::read() {
    int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        throw std::runtime_error(errnoText("cannot open"));
    }
    std::string out;
    char buf[4096];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int e = errno;
            ::close(fd);
            errno = e;
            throw std::runtime_error(errnoText("cannot read"));
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

bool PosixPrefsFile::replace(const std::string& contents) {
    std::string tmp = path_ + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = writeAll(fd, contents) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    if (onStep) onStep("written");
    if (::rename(tmp.c_str(), path_.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    if (onStep) onStep("renamed");
    syncFolderOf(path_);
    return true;
}

std::string PosixPrefsFile::moveAside() {
    for (int n = 1; n < 1000; ++n) {
        std::string aside = path_ + ".unreadable-" + std::to_string(n);
        struct stat st {};
        if (::stat(aside.c_str(), &st) == 0) continue; // never overwrite an earlier one
        if (::rename(path_.c_str(), aside.c_str()) != 0) throw std::runtime_error(errnoText("cannot rename"));
        syncFolderOf(path_);
        return aside;
    }
    throw std::runtime_error("too many unreadable preference files kept aside");
}

std::string userDataDir() {
    std::filesystem::path base;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x && x[0] == '/')
        base = x;
    else if (const char* h = std::getenv("HOME"); h && *h)
        base = std::filesystem::path(h) / ".local" / "share";
    else
        base = std::filesystem::temp_directory_path();
    auto dir = base / "escape-room";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir.string();
}

void openInBrowser(const std::string& address) {
    if (!engine::isOpenableUrl(address)) return;
    char prog[] = "xdg-open";
    std::string arg = address;
    char* argv[] = {prog, arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, prog, nullptr, nullptr, argv, environ) == 0) {
        // xdg-open hands the address to the browser and exits at once.
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
}

} // namespace backends
