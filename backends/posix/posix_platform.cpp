#include "backends/posix/posix_platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <stdexcept>
#include <sys/file.h>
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

// Flushes the folder holding path, so that a rename in it survives a power cut. Some file
// systems cannot flush a folder (EINVAL); there is nothing more to do on those.
bool syncFolderOf(const std::string& path) {
    auto dir = std::filesystem::path(path).parent_path();
    if (dir.empty()) dir = ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

// Puts tmp in the place of real. Where the system can (Linux), a regular file there is swapped
// with it in one step, so that the old file stays beside the new one as the next save's spare
// (`kept`); anything else, or a file system that cannot swap, takes a rename.
bool swapIn(const std::string& tmp, const std::string& real, bool& kept) {
    kept = false;
#if defined(__GLIBC__) && defined(RENAME_EXCHANGE)
    struct stat st {};
    if (::lstat(real.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, real.c_str(), RENAME_EXCHANGE) == 0) {
            kept = true;
            return true;
        }
        if (errno != EINVAL && errno != ENOSYS && errno != ENOENT) return false;
    }
#endif
    return ::rename(tmp.c_str(), real.c_str()) == 0;
}

// Closes the descriptor when it goes out of scope.
struct OpenFile {
    int fd;
    ~OpenFile() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

PosixPrefsFile::~PosixPrefsFile() {
    if (!spare_.empty()) ::unlink(spare_.c_str()); // the save before the last, no longer needed
    if (lockFd_ >= 0) ::close(lockFd_);            // closing releases the lock
}

std::string PosixPrefsFile::target() const {
    std::filesystem::path p = path_;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(p, ec))) break;
        auto to = std::filesystem::read_symlink(p, ec);
        if (ec) break;
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return p.string();
}

std::string PosixPrefsFile::lock(const std::string& target) {
    if (lockFd_ >= 0) return {};
    const std::string lockPath = target + ".lock";
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return errnoText("cannot open the lock file " + lockPath);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int e = errno;
        ::close(fd);
        if (e == EWOULDBLOCK) return "another copy of the game holds the save (" + lockPath + "); not saved";
        errno = e;
        return errnoText("cannot lock " + lockPath);
    }
    lockFd_ = fd;
    // Temporary files left by a copy that was killed mid-save; only the lock holder writes them.
    auto file = std::filesystem::path(target);
    const std::string prefix = file.filename().string() + ".tmp";
    auto dir = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(dir, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        if (it->path().filename().string().rfind(prefix, 0) == 0) std::filesystem::remove(it->path(), ec);
    return {};
}

std::optional<std::string> PosixPrefsFile::read() {
    lock(target()); // the first copy to start holds the save; another learns it when it saves
    // Without O_NONBLOCK, opening a FIFO would wait for a writer that never comes.
    OpenFile file{::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        if (errno == EACCES || errno == EPERM) throw Refused("permission denied");
        throw Refused(errnoText("cannot open"));
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) throw std::runtime_error(errnoText("cannot read"));
    if (!S_ISREG(st.st_mode)) throw Refused("not a regular file");
    if (st.st_size > kMaxBytes) throw Refused("larger than 1 MiB");
    std::string out;
    char buf[4096];
    while (true) {
        ssize_t n = ::read(file.fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(errnoText("cannot read"));
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
        if (static_cast<long>(out.size()) > kMaxBytes) throw Refused("larger than 1 MiB"); // it grew
    }
    return out;
}

// The spare file of the last save, when it may be written over: still our regular file, and
// no other name links to it (that name would keep the old save). It is cut to `bytes` if it
// is longer, and otherwise written over where it lies: a save the length of the last one then
// changes no block of the file system, only the bytes in them.
int PosixPrefsFile::openSpare(std::size_t bytes) {
    const auto length = static_cast<off_t>(bytes);
    if (spare_.empty()) return -1;
    int fd = ::open(spare_.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 ||
                    st.st_uid != ::geteuid() || (st.st_size > length && ::ftruncate(fd, length) != 0))) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) spare_.clear(); // gone or changed: a fresh temporary file instead
    return fd;
}

engine::PrefsFile::Written PosixPrefsFile::replace(const std::string& contents) {
    const std::string real = target();
    if (std::string why = lock(real); !why.empty()) return {why};
    // A save writes into a file of its own, never into the live one. Creating that file costs
    // more to flush than rewriting one, so the old file, swapped out by the last save, is
    // reused when it is still there; otherwise a fresh one is created exclusively.
    if (spareOf_ != real) spare_.clear(); // the link now points elsewhere
    std::string tmp = spare_;
    int fd = openSpare(contents.size());
    if (fd < 0) {
        tmp = real + ".tmp-XXXXXX";
        fd = ::mkostemp(tmp.data(), O_CLOEXEC);
        if (fd < 0) return {errnoText("cannot create a temporary file beside " + real)};
    }
    spare_.clear(); // until this save has landed, the file is not to be written over
    bool ok = writeAll(fd, contents) && ::fsync(fd) == 0;
    int e = errno;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        ::unlink(tmp.c_str());
        errno = e;
        return {errnoText("cannot write " + tmp)};
    }
    if (onStep) onStep("written");
    bool kept = false;
    if (!swapIn(tmp, real, kept)) {
        e = errno;
        ::unlink(tmp.c_str());
        errno = e;
        return {errnoText("cannot rename " + tmp + " to " + real)};
    }
    if (onStep) onStep("renamed");
    if (!syncFolderOf(real)) return {errnoText("cannot flush the folder of " + real)};
    // Only now is the swap on the disk, so that the old file may be written over next time.
    if (kept) {
        spare_ = tmp;
        spareOf_ = real;
    }
    return {};
}

std::string PosixPrefsFile::moveAside() {
    const std::string real = target();
    for (int n = 1; n < 1000; ++n) {
        std::string aside = real + ".unreadable-" + std::to_string(n);
        struct stat st {};
        if (::lstat(aside.c_str(), &st) == 0) continue; // never overwrite an earlier one
        if (::rename(real.c_str(), aside.c_str()) != 0) throw std::runtime_error(errnoText("cannot rename"));
        syncFolderOf(real);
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
