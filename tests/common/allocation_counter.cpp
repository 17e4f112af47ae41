// The replacement of the global operator new behind allocationsDuring. Every test program gets
// it; while no counter is armed it is a plain malloc. In a file of its own, so the compiler sees
// no new and delete to pair across it.
//
// Weak, so that a test program with a replacement of its own keeps that one instead. Under
// AddressSanitizer this still replaces the sanitizer's operator new; malloc and free stay checked.

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/common/allocation_counter.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
} // namespace

void testsupport::startCountingAllocations() {
    allocations = 0;
    counting = true;
}

long testsupport::stopCountingAllocations() {
    counting = false;
    return allocations.load();
}

[[gnu::weak]] void* operator new(std::size_t size) {
    if (counting) ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::weak]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::weak]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
