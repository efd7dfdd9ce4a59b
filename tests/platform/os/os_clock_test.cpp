/*
 * Checks the millisecond clock in its real and manual modes, and the calendar time in seconds. The
 * manual mode outlives a single test, so the fixture switches it off after each one. Tests of the
 * manual clock switch it on first, then set or advance it and read it back.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <thread>
#include <vector>

#include "platform/os/osclock.h"

namespace {

class ClockTest : public ::testing::Test {
protected:
    void TearDown() override { OsClockSetManual(0); }
};

TEST_F(ClockTest, RealClockAdvancesBySleeps)
{
    ASSERT_FALSE(OsClockIsManual());
    uint32_t before = OsClockMs();
    OsSleepMs(20);
    uint32_t elapsed = OsClockMs() - before;
    EXPECT_GE(elapsed, 20u);
    // The upper limit is loose so that a busy machine does not fail the test.
    EXPECT_LT(elapsed, 5000u);
}

TEST_F(ClockTest, ManualClockMovesOnlyWhenDriven)
{
    uint32_t before = OsClockMs();
    OsClockSetManual(1);
    uint32_t start = OsClockMs();
    uint32_t after = OsClockMs();
    EXPECT_TRUE(OsClockIsManual());
    // Switching on keeps the current reading: no jump for a running timer queue.
    EXPECT_LT(start - before, 5000u);
    OsSleepMs(15);
    EXPECT_EQ(OsClockMs(), after);

    OsClockSet(1000);
    EXPECT_EQ(OsClockMs(), 1000u);
    OsClockAdvance(250);
    EXPECT_EQ(OsClockMs(), 1250u);
    // Switching on again while on keeps the manual value.
    OsClockSetManual(1);
    EXPECT_EQ(OsClockMs(), 1250u);

    OsClockSetManual(0);
    EXPECT_FALSE(OsClockIsManual());
    uint32_t real = OsClockMs();
    OsSleepMs(5);
    EXPECT_NE(OsClockMs(), real);
}

TEST_F(ClockTest, ManualClockWrapsAndUnsignedDifferenceHolds)
{
    OsClockSetManual(1);
    // This is 16 below the 32-bit wrap: adding 0x20 leaves 0x10, and 0x10 - 0xFFFFFFF0 in unsigned
    // arithmetic is 0x20 again.
    OsClockSet(0xFFFFFFF0u);
    uint32_t last = OsClockMs();
    OsClockAdvance(0x20);
    EXPECT_EQ(OsClockMs(), 0x10u);
    EXPECT_EQ(OsClockMs() - last, 0x20u);
}

TEST_F(ClockTest, ManualAdvancesFromManyThreadsAllCount)
{
    OsClockSetManual(1);
    OsClockSet(7);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++)
        threads.emplace_back([] {
            for (int i = 0; i < 10000; i++)
                OsClockAdvance(3);
        });
    for (auto &thread : threads)
        thread.join();
    // The sum is 120007; an advance that was not atomic could lose steps and end lower.
    EXPECT_EQ(OsClockMs(), 7u + 4u * 10000u * 3u);
}

TEST_F(ClockTest, TimeSecondsIsTheCalendarTime)
{
    int64_t now = OsTimeSeconds();
    int64_t reference = (int64_t)std::time(nullptr);
    EXPECT_GT(now, 1577836800);   // after 2020-01-01
    EXPECT_LE(now - reference, 2);
    EXPECT_GE(now - reference, -2);
}

}   // namespace
