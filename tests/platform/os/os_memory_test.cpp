/*
 * Checks the memory totals reported for the real machine and under an override, which stays in
 * force until it is set to 0.
 */
#include <gtest/gtest.h>

#include "platform/os/osmemory.h"

namespace {

TEST(Memory, StatusOfThisMachineIsSane)
{
    uint64_t total = 0;
    uint64_t available = 0;
    ASSERT_EQ(OsGetMemoryStatus(&total, &available), 1);
    EXPECT_GT(total, 0x1000000u);   // any machine that builds this has more than 16 MB
    EXPECT_GT(available, 0u);
    EXPECT_LE(available, total);
    uint64_t again = 0;
    EXPECT_EQ(OsGetMemoryStatus(&again, nullptr), 1);
    EXPECT_EQ(again, total);
    EXPECT_EQ(OsGetMemoryStatus(nullptr, nullptr), 1);
}

TEST(Memory, OverridePretendsASmallMachineUntilRemoved)
{
    uint64_t real = 0;
    ASSERT_EQ(OsGetMemoryStatus(&real, nullptr), 1);

    OsMemorySetOverride(0x1000000u);
    uint64_t total = 0;
    uint64_t available = 0;
    EXPECT_EQ(OsGetMemoryStatus(&total, &available), 1);
    EXPECT_EQ(total, 0x1000000u);
    EXPECT_GT(available, 0u);
    // On a machine with more than 16 MB free this holds only if the available figure is limited
    // along with the total.
    EXPECT_LE(available, total);

    OsMemorySetOverride(0);
    EXPECT_EQ(OsGetMemoryStatus(&total, &available), 1);
    EXPECT_EQ(total, real);
}

}   // namespace
