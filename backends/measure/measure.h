#pragma once
// What the benchmarks measure of other programs and of the disk: a child process's wall time,
// CPU time and peak memory, and one plain synced write to compare a durable save with.

#include <string>
#include <vector>

namespace backends {

struct ProcessCost {
    double wallSeconds = 0; // from the spawn to the exit
    double cpuSeconds = 0;  // user and system, every thread
    long peakKilobytes = 0; // largest resident set
    int exitCode = -1;      // -1: did not exit by itself
};

// A program run for measuring; stopped (and waited for) when it goes out of scope.
class ChildProcess {
  public:
    // argv[0] is the program's path; `environment` entries ("NAME=value") come on top of ours.
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // CPU seconds so far (every thread), while it runs.
    double cpuSeconds() const;
    // Waits for it to end by itself.
    ProcessCost wait();
    // Ends it (SIGTERM) and waits.
    ProcessCost stop();

  private:
    ProcessCost reap(bool terminate);
    int pid_ = -1;
    double startedAt_ = 0;
};

// Writes `bytes` to `path` in one write and flushes it to the disk (fsync): the least a
// durable save can cost.
bool writeSynced(const std::string& path, const std::string& bytes);

} // namespace backends
