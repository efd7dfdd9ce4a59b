/*
 * Exercises the heap through its public calls, with pools as the unit of ownership: blocks are
 * allocated from a pool, counted by it and released singly or with it. The error handler and block
 * limit are set by global calls, so the tests that change them set them again once done.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/heap/heap.h"
#include "platform/heap/heaptest.h"

namespace {

int _heapErrors;
int _lastError;

int CountingHandler(int error, const char *what)
{
    (void)what;
    _heapErrors++;
    _lastError = error;
    return 0;
}

TEST(Heap, PoolFreedWholeTakesItsBlocksAndOnlyThem)
{
    HeapPool_t *a = HeapPoolCreate("a", 0x8002);
    HeapPool_t *b = HeapPoolCreate("b", 0x8002);
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(HeapPoolName(a), "a");
    void *kept = HeapAlloc(b, 40, 0);
    for (int i = 0; i < 100; i++)
        ASSERT_NE(HeapAlloc(a, 10 + i, 0), nullptr);
    EXPECT_EQ(HeapPoolBlockCount(a), 100u);
    // Sizes run from 10 to 109, so the sum is 1000 + 4950 = 5950 requested bytes, with no overhead
    // counted.
    EXPECT_EQ(HeapPoolByteCount(a), 100u * 10u + 99u * 100u / 2u);
    EXPECT_EQ(HeapPoolFree(a), 1);
    EXPECT_EQ(HeapBlockPool(kept), b);
    // Writing all 40 bytes after the other pool is gone checks that this block's memory survived.
    std::memset(kept, 0x5A, 40);
    EXPECT_EQ(HeapFree(kept), 1);
    EXPECT_EQ(HeapPoolBlockCount(b), 0u);
    EXPECT_EQ(HeapPoolFree(b), 1);
}

TEST(Heap, BadHandlesAndAddressesAreRefusedAndReported)
{
    HeapSetErrorHandler(CountingHandler);
    _heapErrors = 0;
    HeapPool_t *pool = HeapPoolCreate("gone", 0);
    ASSERT_EQ(HeapPoolFree(pool), 1);
    EXPECT_EQ(HeapPoolFree(pool), 0);
    EXPECT_EQ(_lastError, HEAP_ERR_BAD_POOL);
    EXPECT_EQ(HeapAlloc(pool, 8, 0), nullptr);
    // An address inside a foreign buffer is no block of ours.
    char *foreign = (char *)std::malloc(128);
    // Gives the bytes ahead of foreign + 64 known contents instead of malloc leftovers.
    std::memset(foreign, 0, 128);
    EXPECT_EQ(HeapFree(foreign + 64), 0);
    EXPECT_EQ(_lastError, HEAP_ERR_BAD_BLOCK);
    EXPECT_EQ(HeapBlockPool(foreign + 64), nullptr);
    std::free(foreign);
    // The second pool free, the alloc and the block free report once each; the HeapBlockPool
    // lookup fails silently.
    EXPECT_EQ(_heapErrors, 3);
    HeapSetErrorHandler(nullptr);
}

TEST(Heap, FailedReallocLeavesTheBlockValid)
{
    HeapPool_t *pool = HeapPoolCreate("r", 0);
    char *block = (char *)HeapAlloc(pool, 16, 0);
    std::strcpy(block, "sector");
    HeapSetBlockLimit(1024);
    EXPECT_EQ(HeapRealloc(block, 4096, 0), nullptr);
    // Zero lifts the limit, letting the same 4096-byte request succeed below.
    HeapSetBlockLimit(0);
    EXPECT_STREQ(block, "sector");
    EXPECT_EQ(HeapPoolBlockCount(pool), 1u);
    EXPECT_EQ(HeapPoolByteCount(pool), 16u);
    char *moved = (char *)HeapRealloc(block, 4096, 0);
    ASSERT_NE(moved, nullptr);
    EXPECT_STREQ(moved, "sector");
    EXPECT_EQ(HeapPoolByteCount(pool), 4096u);
    EXPECT_EQ(HeapPoolFree(pool), 1);
}

TEST(Heap, GeneralFunctionsUseTheDefaultPool)
{
    void *block = HeapGeneralAlloc(32);
    EXPECT_EQ(HeapBlockPool(block), HeapDefaultPool());
    block = HeapGeneralRealloc(block, 64);
    EXPECT_EQ(HeapBlockPool(block), HeapDefaultPool());
    HeapGeneralFree(block);
    HeapGeneralFree(nullptr);
}

}  // namespace
