/*
 * Takes and returns blocks through the engine's block pool and watches kept(), the number of
 * blocks waiting for reuse, to check reuse by size class and the limits on what is held.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/BlockPool.h"

namespace {

using namespace engine;

TEST(BlockPool, AFreedBlockServesTheNextTakeOfItsSize) {
    void* first = blocks::take(40);
    blocks::give(first, 40);
    const std::size_t kept = blocks::kept();
    EXPECT_EQ(blocks::take(48), first);  // the same 16-byte class
    EXPECT_EQ(blocks::kept(), kept - 1);
    void* other = blocks::take(72);
    EXPECT_NE(other, first);
    blocks::give(first, 40);
    blocks::give(other, 72);
}

TEST(BlockPool, ListsKeepABoundedNumberOfBlocksAndLargeOnesGoToTheHeap) {
    const std::size_t before = blocks::kept();
    std::vector<void*> many;
    for (int i = 0; i < 5000; ++i) many.push_back(blocks::take(24));
    for (void* block : many) blocks::give(block, 24);
    const std::size_t after = blocks::kept();
    EXPECT_GT(after, before);
    // Of the 5000 blocks returned, fewer than 1000 may stay in the lists.
    EXPECT_LT(after - before, 1000u);
    void* large = blocks::take(4096);
    blocks::give(large, 4096);
    EXPECT_EQ(blocks::kept(), after);
}

}  // namespace
