// The military evaluation: the matchup table's check, the value ordering,
// the role ranks, the two grid paintings, fleets and troops against a system
// and an empire's military strength.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/containers/gheap.h"
#include "source/game/building/edifformat.h"
#include "source/game/gamestat.h"
#include "source/game/map/gridmap.h"
#include "source/game/military/mileval.h"
#include "source/system/memory.h"
#include "source/universe/sysquery.h"
#include "tests/source/game/military/fleetworld.h"

namespace {

std::vector<uint8_t> Table(int32_t size)
{
    std::vector<uint8_t> data((size_t)size, 0);
    for (size_t i = 0; i < data.size(); i++)
        data[i] = (uint8_t)(i * 7 % 251);
    return data;
}

}  // namespace

TEST(MilEvalTable, OnlyAWholeTableWithoutMinusOneIsSound)
{
    char message[80];
    std::vector<uint8_t> good = Table(MILEVAL_TABLE_SIZE);
    EXPECT_EQ(MilEvalCheckTable(good.data(), (int32_t)good.size(), message, sizeof(message)), 1);
    EXPECT_STREQ(message, "");
    for (int32_t size : {0, 4, MILEVAL_TABLE_SIZE - 4, MILEVAL_TABLE_SIZE + 4, MILEVAL_TABLE_SIZE + 1}) {
        std::vector<uint8_t> bad = Table(size);
        EXPECT_EQ(MilEvalCheckTable(bad.data(), size, message, sizeof(message)), 0) << size;
        EXPECT_NE(std::string(message).find("not 62500"), std::string::npos) << message;
    }
    // -1 anywhere, the first entry, the last and one in the middle.
    for (int32_t entry : {0, 125 * 125 - 1, 3 * 125 + 7}) {
        std::vector<uint8_t> bad = good;
        std::memset(&bad[(size_t)entry * 4], 0xFF, 4);
        EXPECT_EQ(MilEvalCheckTable(bad.data(), (int32_t)bad.size(), message, sizeof(message)), 0) << entry;
        const std::string expected =
            "entry " + std::to_string(entry % 125) + " of row " + std::to_string(entry / 125) + " is -1";
        EXPECT_EQ(message, expected);
    }
    // Three bytes of 0xFF are not -1.
    std::vector<uint8_t> near = good;
    std::memset(&near[40], 0xFF, 3);
    near[43] = 0x7F;
    EXPECT_EQ(MilEvalCheckTable(near.data(), (int32_t)near.size(), message, sizeof(message)), 1);
}

TEST(MilEvalRanks, RoleRanksAfterTheLoad)
{
    MilEvalLoad();
    const int32_t expected[10] = {3, 4, 5, 10, 15, 1, 8, 20, 30, 2};
    for (int32_t role = 0; role < 10; role++)
        EXPECT_EQ(MilEvalRoleRank(role), expected[role]) << role;
    EXPECT_EQ(MilEvalRoleRank(-1), 0);
    EXPECT_EQ(MilEvalRoleRank(10), 0);
}

TEST(MilEvalCompare, ValuePairs)
{
    struct Case {
        int32_t x1, y1, x2, y2;
        int expected;
    };
    const Case cases[] = {
        {5, 5, 1, 1, 1},     // both higher
        {1, 1, 5, 5, -1},    // both lower
        {3, 4, 3, 4, 0},     // equal
        {5, 3, 1, 3, -1},    // x higher, y equal
        {5, 1, 3, 5, 1},     // x higher by 2, y lower by 4: |dx| <= |dy|
        {5, 1, 1, 3, -1},    // x higher by 4, y lower by 2
        {5, 1, 1, 5, 1},     // x higher by 4, y lower by 4: equal distances
        {1, 3, 5, 3, 1},     // x lower, y equal
        {1, 5, 5, 3, 1},     // x lower by 4, y higher by 2: |dx| > |dy|
        {1, 5, 3, 1, -1},    // x lower by 2, y higher by 4
        {1, 5, 5, 1, -1},    // x lower by 4, y higher by 4
        {3, 5, 3, 1, -1},    // x equal, y higher
        {3, 1, 3, 5, -1},    // x equal, y lower
    };
    for (const Case &c : cases)
        EXPECT_EQ(MilEvalCompareValues(c.x1, c.y1, c.x2, c.y2), c.expected)
            << c.x1 << "," << c.y1 << " against " << c.x2 << "," << c.y2;
}

class MilEvalPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        MemoryInit();
        map = GridMapCreate(6, 8);
        ASSERT_NE(map, nullptr);
    }
    void TearDown() override
    {
        GridMapDestroy(map);
        MemoryShutdown();
    }
    GridMap_t *map = nullptr;
};

TEST_F(MilEvalPaint, HalvingByDistance)
{
    MilEvalPaintHalving(map, 3, 2, 2, 64.0);
    // d = 2 max + min: centre 0 (64 / 2), a step along a row 2 (64 / 8),
    // a diagonal step 3 (64 / 16), two steps 4 (64 / 32).
    EXPECT_DOUBLE_EQ(GridMapGet(map, 2, 3), 32.0);
    EXPECT_DOUBLE_EQ(GridMapGet(map, 2, 4), 8.0);
    EXPECT_DOUBLE_EQ(GridMapGet(map, 3, 3), 8.0);
    EXPECT_DOUBLE_EQ(GridMapGet(map, 3, 4), 4.0);
    EXPECT_DOUBLE_EQ(GridMapGet(map, 2, 5), 2.0);
    // Columns two away lose a row at each end (h = 1): rows 1 to 3 only.
    EXPECT_DOUBLE_EQ(GridMapGet(map, 0, 5), 0.0);
    EXPECT_DOUBLE_EQ(GridMapGet(map, 1, 5), 1.0);   // d = 5: 64 / 64, at least 1
    EXPECT_DOUBLE_EQ(GridMapGet(map, 4, 5), 0.0);
    EXPECT_DOUBLE_EQ(GridMapGet(map, 4, 3), 2.0);
    // Outside the radius nothing.
    EXPECT_DOUBLE_EQ(GridMapGet(map, 2, 6), 0.0);
    EXPECT_DOUBLE_EQ(GridMapGet(map, 2, 0), 0.0);
    // A second painting adds.
    MilEvalPaintHalving(map, 3, 2, 2, 64.0);
    EXPECT_DOUBLE_EQ(GridMapGet(map, 2, 3), 64.0);
}

TEST_F(MilEvalPaint, ACornerClipsAndEveryCellGainsAtLeastOne)
{
    MilEvalPaintHalving(map, 0, 0, 3, 1.0);
    MilEvalPaintLinear(map, 7, 5, 3, 0.5);
    int32_t painted = 0;
    for (int32_t r = 0; r < map->numRow; r++)
        for (int32_t c = 0; c < map->numCol; c++) {
            const double v = GridMapGet(map, r, c);
            if (v != 0.0) {
                EXPECT_GE(v, 1.0) << r << "," << c;
                painted++;
            }
        }
    // Halving at (0, 0): columns 0-3, rows 0..3-h: 4 + 4 + 3 + 3; linear at
    // (7, 5): columns 4-7, rows 5-h-... down to 2+h: 4 + 4 + 3 + 3.
    EXPECT_EQ(painted, 28);
    EXPECT_DOUBLE_EQ(GridMapGet(map, 0, 0), 1.0);
    EXPECT_DOUBLE_EQ(GridMapGet(map, 5, 7), 1.0);
}

TEST_F(MilEvalPaint, LinearFallOff)
{
    MilEvalPaintLinear(map, 3, 2, 2, 40.0);
    // f = max(1, 4 - d); amount = 40 f / 4.
    EXPECT_DOUBLE_EQ(GridMapGet(map, 2, 3), 40.0);
    EXPECT_DOUBLE_EQ(GridMapGet(map, 2, 4), 20.0);
    EXPECT_DOUBLE_EQ(GridMapGet(map, 3, 4), 10.0);
    EXPECT_DOUBLE_EQ(GridMapGet(map, 4, 3), 10.0);   // d = 4: f = 1
    EXPECT_DOUBLE_EQ(GridMapGet(map, 1, 5), 10.0);   // d = 5: f = 1
}

// ---------------------------------------------------------------------------
// Fleets and troops against a system

namespace {

int CompareIds(const void *a, const void *b)
{
    const int16_t x = *(const int16_t *)a;
    const int16_t y = *(const int16_t *)b;
    return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace

class MilEvalFleetWorld : public FleetWorld {
protected:
    static constexpr uint16_t kBunker = 40;

    std::vector<FleetClass> Classes() const override
    {
        FleetClass warship;
        warship.id = 1;
        warship.role = 0;
        FleetClass colony;
        colony.id = 2;
        colony.role = 5;
        FleetClass troops;
        troops.id = 3;
        troops.role = SHIP_ROLE_TROOPS;
        troops.capacity = 100;
        return {warship, colony, troops};
    }

    std::vector<EconFixtureStructure> Structures() const override
    {
        EconFixtureStructure bunker;
        bunker.id = kBunker;
        bunker.benefitType = SB_GROUND_DEFENSE;
        bunker.value = 4;
        return {bunker};
    }

    void SetUp() override
    {
        FleetWorld::SetUp();
        ships = GHeapCreate(CompareIds, nullptr, nullptr, nullptr, sizeof(int16_t), 8, GHEAP_GROWABLE);
        ASSERT_NE(ships, nullptr);
    }

    void TearDown() override
    {
        GHeapDestroy(ships);
        FleetWorld::TearDown();
    }

    void Add(int32_t owner, int32_t classId)
    {
        const int16_t id = (int16_t)NewShip(owner, classId);
        ASSERT_GE(id, 0);
        GHeapInsert(ships, &id);
    }

    GHeap_t *ships = nullptr;
};

TEST_F(MilEvalFleetWorld, FleetsAgainstTheGroundDefences)
{
    SolarSystem_t *native = GalaxyGetSystem(1);
    native->owner = 35;
    native->inhabitants = 35;
    native->population = 80;
    // No ships at all: nothing.
    EXPECT_DOUBLE_EQ(MilEvalFleetAgainstSystem(ships, 1), 0.0);
    Add(0, 2);
    // Without ground defences the system is open to any ships.
    EXPECT_DOUBLE_EQ(MilEvalFleetAgainstSystem(ships, 1), 1.0);
    Room(1);
    Build(1, kBunker, 2);
    ASSERT_EQ(SolarCountGroundDefenseStructures(1), 2);
    // Defences and no armed ship: nothing.
    EXPECT_DOUBLE_EQ(MilEvalFleetAgainstSystem(ships, 1), 0.0);
    // An armed ship against a people with no research (race 35): a defence
    // of 0 is no defence.
    Add(0, 1);
    EXPECT_DOUBLE_EQ(MilEvalFleetAgainstSystem(ships, 1), 1.0);
}

TEST_F(MilEvalFleetWorld, TroopsNeedPeopleAndTroopShips)
{
    SolarSystem_t *system = GalaxyGetSystem(2);
    system->owner = 35;
    system->inhabitants = 35;
    system->population = 0;
    Add(0, 3);
    EXPECT_DOUBLE_EQ(MilEvalTroopsAgainstSystem(ships, 2), 0.0);   // nobody to fight
    system->population = 50;
    GHeap_t *empty = GHeapCreate(CompareIds, nullptr, nullptr, nullptr, sizeof(int16_t), 2, 0);
    EXPECT_DOUBLE_EQ(MilEvalTroopsAgainstSystem(empty, 2), 0.0);   // no ships
    GHeapDestroy(empty);
    GHeap_t *colonists = GHeapCreate(CompareIds, nullptr, nullptr, nullptr, sizeof(int16_t), 2, 0);
    const int16_t colony = (int16_t)NewShip(0, 2);
    GHeapInsert(colonists, &colony);
    EXPECT_DOUBLE_EQ(MilEvalTroopsAgainstSystem(colonists, 2), 0.0);   // no troop ships
    GHeapDestroy(colonists);
    // Troops against a people of no strength factor take it whole.
    EXPECT_DOUBLE_EQ(MilEvalTroopsAgainstSystem(ships, 2), 1.0);
}

TEST_F(MilEvalFleetWorld, MilitaryStrengthCountsWarshipsTroopsAndGroundDefences)
{
    EXPECT_EQ(GameStatMilitaryStrength(0), 0);
    Add(0, 1);
    Add(0, 1);
    Add(0, 2);   // colony ships add nothing
    Add(1, 1);   // another empire's
    EXPECT_EQ(GameStatMilitaryStrength(0), 200 / 20);
    Add(0, 3);   // troops count
    EXPECT_EQ(GameStatMilitaryStrength(0), 300 / 20);
    // Four bunkers of build cost 10 in an owned system: 10 x 4 / 2.
    Give(0, 1);
    Room(1);
    Build(1, kBunker, 4);
    EXPECT_EQ(GameStatMilitaryStrength(0), 320 / 20);
    // A dead empire has none.
    RaceSetAdd(&GCurrentGame.deadRaces, 0);
    EXPECT_EQ(GameStatMilitaryStrength(0), 0);
}
