/*
 * Checks that each allocation function draws from its expected heap pool, that shutdown releases
 * what is still held, and how failures surface. The fixture builds the pools before a test and
 * tears them down afterwards, so tests share the global pool handles but start with fresh pools.
 * Two tests run fatal paths in a child process and then read the log it left on disk.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/heap/heap.h"
#include "platform/heap/heaptest.h"
#include "source/system/memory.h"

namespace {

std::string ReadFile(const char *path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class MemoryTest : public ::testing::Test {
protected:
    void SetUp() override { MemoryInit(); }
    void TearDown() override
    {
        // A test may have shut the pools down itself; the strategic handle stands for the whole
        // set here, so shutdown does not run twice.
        if (MemStrategicPool != nullptr)
            MemoryShutdown();
    }
};

TEST_F(MemoryTest, EachAllocatorDrawsFromItsOwnPool)
{
    struct Case {
        void *(*alloc)(size_t);
        HeapPool_t **pool;
    } cases[] = {
        {MemoryAllocStrategic, &MemStrategicPool}, {MemoryAllocStrategicZeroed, &MemStrategicPool},
        {MemoryAllocDB, &MemDBPool},               {MemoryAllocUI, &MemUIPool},
        {MemoryAllocAI, &MemAIPool},               {MemoryAllocSound, &MemSoundPool},
        {MemoryAllocTactical, &MemTacticalPool},   {MemoryAllocNetwork, &MemNetworkPool},
    };
    for (const Case &c : cases) {
        // Counts are compared with a starting value because the strategic pool appears twice in
        // the table.
        uint32_t before = HeapPoolBlockCount(*c.pool);
        void *block = c.alloc(100);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(HeapBlockPool(block), *c.pool) << HeapPoolName(*c.pool);
        EXPECT_EQ(HeapPoolBlockCount(*c.pool), before + 1);
        MemoryFree(block);
        EXPECT_EQ(HeapPoolBlockCount(*c.pool), before);
    }
}

TEST_F(MemoryTest, ZeroedAllocationIsZeroAndReallocKeepsPoolAndContents)
{
    unsigned char *block = (unsigned char *)MemoryAllocStrategicZeroed(4096);
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 4096; i++)
        ASSERT_EQ(block[i], 0) << i;
    // Seven bytes take in the terminator, which the string comparison after the move relies on.
    std::memcpy(block, "galaxy", 7);
    void *ui = MemoryAllocUI(8);
    unsigned char *grown = (unsigned char *)MemoryRealloc(block, 1 << 20);
    ASSERT_NE(grown, nullptr);
    EXPECT_STREQ((const char *)grown, "galaxy");
    EXPECT_EQ(HeapBlockPool(grown), MemStrategicPool);
    EXPECT_EQ(HeapBlockPool(ui), MemUIPool);
    MemoryFree(grown);
    MemoryFree(ui);
}

TEST_F(MemoryTest, ShutdownReleasesBlocksStillInThePools)
{
    for (int i = 0; i < 50; i++) {
        ASSERT_NE(MemoryAllocDB(64 + i), nullptr);
        ASSERT_NE(MemoryAllocAI(32), nullptr);
    }
    EXPECT_EQ(HeapPoolBlockCount(MemDBPool), 50u);
    EXPECT_GE(HeapPoolByteCount(MemDBPool), 50u * 64u);
    // Shutdown clears the global handle, so a copy is kept for the count check below.
    HeapPool_t *db = MemDBPool;
    MemoryShutdown();
    // The blocks went with their pools (the sanitizer build checks that
    // nothing leaked); the handles are forgotten.
    EXPECT_EQ(MemDBPool, nullptr);
    EXPECT_EQ(MemAIPool, nullptr);
    EXPECT_EQ(HeapPoolBlockCount(db), 0u);
    EXPECT_EQ(MemoryAllocDB(16), nullptr);
}

TEST_F(MemoryTest, AllocationFailureReturnsNull)
{
    // The limit is inclusive: 1001 bytes fail, 1000 succeed. Neither SetUp nor TearDown touches
    // it, so the test itself must set it back to 0.
    HeapSetBlockLimit(1000);
    EXPECT_EQ(MemoryAllocTactical(1001), nullptr);
    EXPECT_NE(MemoryAllocTactical(1000), nullptr);
    HeapSetBlockLimit(0);
}

TEST_F(MemoryTest, PoolsServeSeveralThreadsAtOnce)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; t++) {
        // The thread number is captured by value because the loop changes it while earlier threads
        // run.
        threads.emplace_back([t] {
            void *(*alloc)(size_t) = (t % 2) ? MemoryAllocSound : MemoryAllocNetwork;
            std::vector<void *> held;
            for (int i = 0; i < 2000; i++) {
                held.push_back(alloc(16 + (i % 64)));
                // Frees mix with allocations: 667 of the 2000 blocks go at once, 1333 stay until
                // the end.
                if (i % 3 == 0) {
                    MemoryFree(held.back());
                    held.pop_back();
                }
            }
            for (void *p : held)
                MemoryFree(p);
        });
    }
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(HeapPoolBlockCount(MemSoundPool), 0u);
    EXPECT_EQ(HeapPoolBlockCount(MemNetworkPool), 0u);
    EXPECT_EQ(HeapPoolByteCount(MemSoundPool), 0u);
}

TEST_F(MemoryTest, FreeOfNullEndsTheProgramWithItsCrashLogBlock)
{
    // An old log would let the text checks pass without the child having written anything.
    std::remove("crash.log");
    EXPECT_EXIT(MemoryFree(nullptr), testing::ExitedWithCode(255), "");
    std::string log = ReadFile("crash.log");
    EXPECT_NE(log.find("File: memory.cpp, Line: "), std::string::npos) << log;
    EXPECT_NE(log.find(", ptr != 0\n"), std::string::npos) << log;
}

// Uses no fixture, since SetUp would already have called MemoryInit. The limit is set inside the
// child, so it does not reach other tests.
TEST(MemoryStartup, TooLittleMemoryEndsBeforeAnythingElse)
{
    std::remove("crash.log");
    EXPECT_EXIT(
        {
            HeapSetBlockLimit(0x9FFFFF);
            MemoryInit();
        },
        testing::ExitedWithCode(255), "");
    std::string log = ReadFile("crash.log");
    EXPECT_NE(log.find(", ptr != NULL\n"), std::string::npos) << log;
}

}  // namespace
