#pragma once
// Counts the calls of the global operator new while a test runs a stretch of work, so the test
// can tell that the work allocated nothing.

namespace testsupport {

// Arms the counter from zero.
void startCountingAllocations();
// Disarms it and returns what it counted since the start.
long stopCountingAllocations();

// Allocations through operator new while `work` runs.
template <class F> long allocationsDuring(F&& work) {
    startCountingAllocations();
    work();
    return stopCountingAllocations();
}

} // namespace testsupport
