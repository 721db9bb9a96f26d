// Free lists of small memory blocks, one per size class and per thread, for
// engine objects that are made and dropped many times a second (the moves,
// fades and calls a table runs for every shot and every coin). A freed block
// waits for the next object of its size instead of going back to the heap;
// each list keeps a bounded number of blocks, so a burst costs the heap once
// and the memory held stays small. Classes opt in with operator new and
// delete that call take and give (see Action).
#pragma once

#include <cstddef>

namespace engine::blocks {

// A block of at least `size` bytes, aligned as operator new aligns.
void* take(std::size_t size);
// Returns a block from take with the same size.
void give(void* block, std::size_t size) noexcept;

// Blocks waiting in the calling thread's lists (for tests).
std::size_t kept();

}  // namespace engine::blocks
