// Counts every allocation of the test program, so a test can tell that a frame made none.
// In a file of its own: the compiler then sees no new and delete to pair across it.

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/sdl/alloc_counter.h"

namespace {
std::atomic<long> allocations{0};
}

long sdltest::allocationCount() { return allocations.load(); }

namespace {
void* counted(std::size_t size) noexcept {
    ++allocations;
    return std::malloc(size ? size : 1);
}
} // namespace

// Every plain form is replaced, so whatever a library allocates pairs with the free below.
void* operator new(std::size_t size) {
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
