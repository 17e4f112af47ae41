/*
 * Runs a child process with its output discarded and reports its wall time, CPU time, peak memory
 * and exit code; a separate helper writes a file through to storage. The constructor starts the
 * child, and cpuSeconds() can sample it while it runs. wait() and stop() both end in reap(), which
 * collects the totals once and clears pid_, and the destructor stops a child that was not reaped.
 */
#include "backends/measure/measure.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

extern char** environ;

namespace backends {

namespace {

double monotonicSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

} // namespace

// argv must not be empty, and argv[0] must be a path, since posix_spawn does not search PATH. The
// pointer arrays refer to the strings in argv and env, so env must not change once they are built.
ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& environment) {
    std::vector<std::string> env = environment;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e); // later duplicates lose: getenv takes the first
    std::vector<char*> args, envp;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    // The child's output is not the benchmark's: both go to /dev/null.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Taken before the spawn so that wall time includes starting the process.
    startedAt_ = monotonicSeconds();
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0) pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) stop();
}

double ChildProcess::cpuSeconds() const {
    // Fields 14 and 15 of /proc/PID/stat: user and system clock ticks, all threads.
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // In "12 (my prog) S 1 ..." the text two past the last ')' starts at "S", which is field 3,
    // hence the loop's starting number. A stat file that cannot be read gives 0.
    std::size_t close = stat.rfind(')'); // the command name may hold spaces
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14) ticks += std::stol(field);
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

ProcessCost ChildProcess::wait() {
    return reap(false);
}

ProcessCost ChildProcess::stop() {
    return reap(true);
}

ProcessCost ChildProcess::reap(bool terminate) {
    ProcessCost cost;
    if (pid_ <= 0) return cost;
    // The child has not been reaped yet, so its pid cannot have passed to another process. The
    // wait below has no time limit and lasts until the child really ends.
    if (terminate) kill(pid_, SIGTERM);
    int status = 0;
    rusage usage{};
    // A signal delivered to this process can interrupt the wait, which is then simply repeated.
    while (wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    cost.wallSeconds = monotonicSeconds() - startedAt_;
    cost.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    cost.peakKilobytes = usage.ru_maxrss;
    // A child ended by a signal gives -1, the usual result of stop() unless the child handles
    // SIGTERM and exits itself.
    cost.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Makes a second wait() or stop() return an empty cost and keeps the destructor from
    // signalling a pid that may be reused.
    pid_ = -1;
    return cost;
}

bool writeSynced(const std::string& path, const std::string& bytes) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // A short write counts as failure and is not continued. The file was already truncated on
    // opening, so its former content is gone either way.
    bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // The call stands before `&& ok` so that it runs even after a failed write; close() below is
    // placed first for the same reason, so the descriptor is not leaked.
    ok = fsync(fd) == 0 && ok;
    return close(fd) == 0 && ok;
}

} // namespace backends
