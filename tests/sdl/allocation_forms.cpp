// The shared allocation counter replaces plain operator new and delete. The libraries a window
// loads (the GL driver's compiler) also use the nothrow and array forms; under AddressSanitizer
// those would come from the sanitizer's allocator and then be freed by the counter's delete, a
// mismatch it aborts on. Here they go through the counted forms, so every pair matches and the
// counter sees them too. In a file of its own, like the counter.

#include <cstddef>
#include <new>

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return ::operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    ::operator delete(p);
}
void operator delete[](void* p) noexcept {
    ::operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    ::operator delete(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    ::operator delete(p);
}
