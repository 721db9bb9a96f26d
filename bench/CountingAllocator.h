// Replaces the global allocator of a benchmark executable with one that
// counts, so that a benchmark can report the heap allocations per step.
// Include it in exactly one source file of the executable.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace benchsupport {
inline std::atomic<std::int64_t> allocations{0};
}  // namespace benchsupport

// GCC cannot tell that these free() calls pair with the malloc() below.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    benchsupport::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
