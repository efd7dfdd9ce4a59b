// Structure upgrade tracks, over the real structure table.
#include "source/game/building/upgrade.h"

#include "tests/support/aliensfixture.h"

namespace {

// The tests read structures without loading anything themselves, so they rely on the base fixture
// to have the structure table loaded.
class Upgrades : public AliensTest {};

// Every track followed from its start to its end: nine structures of the
// track's build type, each further along than the one before, then none.
TEST_F(Upgrades, EveryTrackFollowedToItsEnd)
{
    const int32_t firstIds[5] = {98, 88, 116, 107, 125};   // families by build type / 6
    for (int32_t buildType = 0; buildType < 29; buildType++) {
        // Remainder 5 marks the shared types, which have no track; UpgradeNext would end the
        // program for them.
        if (buildType % 6 == 5)
            continue;
        SCOPED_TRACE(buildType);
        // Each empire's tracks lie 46 ids after those of the one before. Type 7 is family 1,
        // empire 1: 88 + 46 = 134.
        int32_t expected = firstIds[buildType / 6] + 46 * (buildType % 6);
        // UPGRADE_NONE as the current structure asks for the start of the track.
        int32_t id = UpgradeNext(UPGRADE_NONE, buildType);
        int32_t previous = -1;
        for (int32_t level = 0; level < 9; level++) {
            ASSERT_EQ(id, expected + level);
            EXPECT_EQ(UpgradeTrackEntry(level, buildType), id);
            StructureDef_t def;
            ASSERT_EQ(EdificeGet((uint16_t)id, &def), 1);
            EXPECT_EQ(def.buildType, buildType) << def.name;
            if (previous >= 0) {
                EXPECT_EQ(UpgradeCompare(id, previous, buildType), 1);
                EXPECT_EQ(UpgradeCompare(previous, id, buildType), -1);
            }
            EXPECT_EQ(UpgradeCompare(id, id, buildType), 0);
            previous = id;
            id = UpgradeNext(id, buildType);
        }
        EXPECT_EQ(id, UPGRADE_NONE);
        EXPECT_EQ(UpgradeTrackEntry(9, buildType), UPGRADE_NONE);
    }
    // The last step of the last track is also the highest structure id: 125 + 46 * 4 + 8 = 317.
    EXPECT_EQ(UpgradeTrackEntry(8, 28), 317);
}

TEST_F(Upgrades, SensorListFollowedToItsEnd)
{
    std::vector<int32_t> seen;
    for (int32_t id = UpgradeNext(UPGRADE_NONE, 30); id != UPGRADE_NONE; id = UpgradeNext(id, 30)) {
        // Stops the loop if the list ever runs in a circle. Four entries are expected.
        ASSERT_LT(seen.size(), 5u);
        seen.push_back(id);
    }
    // The list has its own order, not that of the ids: 24 comes before 14.
    EXPECT_EQ(seen, (std::vector<int32_t>{12, 13, 24, 14}));
    for (int32_t level = 0; level < 4; level++)
        EXPECT_EQ(UpgradeTrackEntry(level, 30), seen[level]);
    EXPECT_EQ(UpgradeTrackEntry(4, 30), UPGRADE_NONE);
    EXPECT_EQ(UpgradeNext(5, 30), UPGRADE_NONE);   // not in the list
}

TEST_F(Upgrades, NextOutsideTheTrack)
{
    // Type 7 runs from 134 to 142, so 142 has no successor and 98 is foreign to it. Type 6 ends at
    // 96, which puts 97 just outside.
    struct Case {
        int32_t id, buildType, next;
    } cases[] = {
        {UPGRADE_NONE, 7, 134}, {142, 7, UPGRADE_NONE}, {98, 7, UPGRADE_NONE},
        {141, 7, 142},          {97, 6, UPGRADE_NONE},  {0, 0, UPGRADE_NONE},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UpgradeNext(c.id, c.buildType), c.next) << c.id << " " << c.buildType;
}

TEST_F(Upgrades, CompareOutsideTheTrackUsesTechLevels)
{
    StructureDef_t a, b;
    ASSERT_EQ(EdificeGet(100, &a), 1);
    ASSERT_EQ(EdificeGet(5, &b), 1);
    // Structure 5 is not in track 0, so position cannot decide. The expected sign is worked out
    // from the table, and swapping the arguments must flip it.
    int32_t expected = a.techLevel > b.techLevel ? 1 : (a.techLevel < b.techLevel ? -1 : 0);
    EXPECT_EQ(UpgradeCompare(100, 5, 0), expected);
    EXPECT_EQ(UpgradeCompare(5, 100, 0), -expected);
    // Two structures of another track compare by tech level too: the last
    // level of the Vasrin factories against the first of the Kelvaari ones.
    EXPECT_EQ(UpgradeCompare(142, 88, 0), 1);
    EXPECT_EQ(UpgradeCompare(100, 99, 0), 1);
}

TEST_F(Upgrades, CompareInTheSensorList)
{
    struct Case {
        // Inside the list the position decides, so 13 is below 24. A structure outside it ranks
        // below any listed one, and two outsiders are equal.
        int32_t a, b, result;
    } cases[] = {{13, 24, -1}, {14, 12, 1}, {24, 24, 0}, {5, 12, -1}, {12, 5, 1}, {5, 6, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(UpgradeCompare(c.a, c.b, 30), c.result) << c.a << " " << c.b;
}

TEST_F(Upgrades, TrackEntryWithoutATrack)
{
    // Unlike UpgradeNext and UpgradeCompare, a lookup by level answers UPGRADE_NONE for a type
    // without a track.
    for (int32_t buildType : {5, 11, 17, 23, 29, 31, 34, -1})
        EXPECT_EQ(UpgradeTrackEntry(0, buildType), UPGRADE_NONE) << buildType;
    EXPECT_EQ(UpgradeTrackEntry(-1, 0), UPGRADE_NONE);
}

// Has a suite name of its own because googletest does not allow TEST and TEST_F in one suite. The
// pattern accepts any line number, so upgrade.cpp can be edited freely.
TEST(UpgradesDeath, BuildTypeWithoutTrackIsAnInternalError)
{
    EXPECT_EXIT(UpgradeCompare(98, 99, 5), testing::ExitedWithCode(255), "upgrade.cpp, Line: [0-9]+, 0\n");
    EXPECT_EXIT(UpgradeNext(98, 11), testing::ExitedWithCode(255), "upgrade.cpp, Line: [0-9]+, 0\n");
    EXPECT_EXIT(UpgradeNext(98, 31), testing::ExitedWithCode(255), "upgrade.cpp, Line: [0-9]+, 0\n");
}

}  // namespace
