#include "engine/BlockPool.h"

#include <array>
#include <new>
#include <utility>

// Under the address sanitizer a kept block is poisoned while it waits, so a
// use of a dropped object is still reported although its memory is not freed.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define BLOCK_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define BLOCK_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define BLOCK_POISON(p, n) ((void)(p), (void)(n))
#define BLOCK_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine::blocks {
namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = 32;  // blocks up to 512 bytes; bigger ones use the heap directly
constexpr std::size_t kKeepPerClass = 256;

struct FreeBlock {
    FreeBlock* next;
};

// Per thread: an object freed on another thread than the one that made it
// lands in that thread's list, which needs no lock.
struct Lists {
    std::array<FreeBlock*, kClasses> heads{};
    std::array<std::size_t, kClasses> counts{};

    ~Lists();
};

// Objects that outlive the thread's lists (the singletons end after them)
// go straight back to the heap.
thread_local bool listsGone = false;

Lists::~Lists() {
    listsGone = true;
    for (std::size_t c = 0; c < kClasses; ++c) {
        FreeBlock* head = heads[c];
        while (head) {
            BLOCK_UNPOISON(head, (c + 1) * kGrain);
            ::operator delete(std::exchange(head, head->next));
        }
    }
}

Lists* lists() {
    if (listsGone) return nullptr;
    thread_local Lists perThread;
    return &perThread;
}

// Zero for sizes the lists do not serve.
std::size_t classOf(std::size_t size) {
    const std::size_t c = (size + kGrain - 1) / kGrain;
    return c >= 1 && c <= kClasses ? c : 0;
}

}  // namespace

void* take(std::size_t size) {
    const std::size_t c = classOf(size);
    if (c == 0) return ::operator new(size);
    Lists* l = lists();
    if (FreeBlock* block = l ? l->heads[c - 1] : nullptr) {
        BLOCK_UNPOISON(block, c * kGrain);
        l->heads[c - 1] = block->next;
        --l->counts[c - 1];
        return block;
    }
    return ::operator new(c * kGrain);
}

void give(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t c = classOf(size);
    if (c == 0) {
        ::operator delete(block);
        return;
    }
    Lists* l = lists();
    if (!l || l->counts[c - 1] >= kKeepPerClass) {
        ::operator delete(block);
        return;
    }
    l->heads[c - 1] = new (block) FreeBlock{l->heads[c - 1]};
    ++l->counts[c - 1];
    BLOCK_POISON(block, c * kGrain);
}

std::size_t kept() {
    std::size_t n = 0;
    if (const Lists* l = lists())
        for (std::size_t count : l->counts) n += count;
    return n;
}

}  // namespace engine::blocks
