// The sector grid: filling from the galaxy's objects, names and positions,
// the per-sector task-force lists and explored sets, and the spreading of a
// sector's occupants during generation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/containers/gheap.h"
#include "source/game/gameinfo.h"
#include "source/game/military/milheap.h"
#include "source/game/ship.h"
#include "platform/os/osassert.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/stellar.h"
#include "source/util/random.h"
#include "source/util/randomtest.h"

namespace {

// The game generator's step, to know which numbers a seeded generator draws.
int32_t NextDraw(int32_t *seed)
{
    *seed = (int32_t)(((int64_t)*seed * 16807) % 2147483647);
    // The new seed is itself the number drawn, so after a run of calls the caller's seed is what
    // RandomGetSeed must report after as many draws. From seed 1 the first two numbers are 16807
    // and 282475249.
    return *seed;
}

// Gives each test a fresh memory system and generator. Tests build their own galaxy, and call
// SectorTablesCreate themselves when they need the grid, as the spreading tests do not.
class Sectors : public ::testing::Test {
protected:
    void SetUp() override
    {
        MemoryInit();
        OsAssertSetHandler(nullptr);
        RandomReset();
    }
    void TearDown() override
    {
        // The galaxy's blocks come from the strategic pool, so it goes before the memory shutdown.
        // This call also runs after tests that have already freed their galaxy or never made one.
        GalaxyFree();
        RandomReset();
        MemoryShutdown();
    }

    // A galaxy of the size holding systems at the given cells and stellar
    // objects (kind, first corner, second corner); the grid is not made.
    static void MakeGalaxy(int32_t size, std::initializer_list<std::pair<int32_t, int32_t>> systems,
                           std::initializer_list<StellarObject_t> objects = {})
    {
        GalaxyInit(7, 0, size);
        // The count comes first, since the loop below fetches systems by id. Ids follow the order
        // of the list, starting at 0. A failed ASSERT leaves only this helper, not the calling
        // test.
        ASSERT_EQ(GalaxySetSystemCount((uint16_t)systems.size()), 1);
        int16_t id = 0;
        for (const auto &cell : systems) {
            SolarInit(id);
            GalaxyGetSystem(id)->mapX = cell.first;
            GalaxyGetSystem(id)->mapY = cell.second;
            id++;
        }
        ASSERT_EQ(GalaxySetStellarCount((uint16_t)objects.size()), 1);
        int32_t k = 0;
        for (const StellarObject_t &object : objects)
            *GalaxyGetStellarObject(k++) = object;
    }

    // Fields not passed in are 0, except link, which is -1. Both corners are cells and belong to
    // the object: with five cells to a sector, (3, 3) to (12, 8) touches columns 0-2 and rows 0-1.
    static StellarObject_t Object(uint32_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        StellarObject_t object;
        memset(&object, 0, sizeof(object));
        object.kind = kind;
        object.link = -1;
        object.x1 = x1;
        object.y1 = y1;
        object.x2 = x2;
        object.y2 = y2;
        return object;
    }
};

// Sectors are five cells wide and high, so cell (24, 9) falls in row 1, column 4, and cell (124,
// 89) in row 17, column 24. Map x gives the column and map y the row.
TEST_F(Sectors, FillResetsEveryRecordAndPlacesTheObjects)
{
    // Two systems, a kind-2 object over rows 0-1 and columns 0-2, and a
    // single-sector object in the last sector of the large map.
    MakeGalaxy(GALAXY_SIZE_LARGE, {{24, 9}, {124, 89}},
               {Object(2, 3, 3, 12, 8), Object(10, 120, 85, 120, 85)});
    EXPECT_EQ(SectorTablesCreate(), 2);
    // The loop below indexes the sectors up to this count, 18 rows of 25, so a wrong count must
    // stop the test here.
    ASSERT_EQ(GGalaxy.sectorCount, 450);
    for (int32_t index = 0; index < 450; index++) {
        const Sector_t &s = GGalaxy.sectors[index];
        SCOPED_TRACE(index);
        ASSERT_EQ(s.sectorPos.row, index / 25);
        ASSERT_EQ(s.sectorPos.col, index % 25);
        ASSERT_EQ(s.starBaseId, -1);
        ASSERT_EQ(s.minorRaceId, -1);
        for (int32_t e = 0; e < 5; e++) {
            ASSERT_EQ(s.claim[e], -1);
            ASSERT_EQ(s.scanStrength[e], 0);
            ASSERT_EQ(s.passage[e], 0);
        }
        ASSERT_EQ(s.territoryMask, 0);
        ASSERT_EQ(s.explored.words[0] | s.explored.words[1], 0u);
        ASSERT_EQ(s.taskForces, nullptr);
        ASSERT_EQ(s.workingTaskForces, nullptr);
        // Row 1, column 4 is index 29 and holds system 0. Index 449 holds system 1.
        int16_t system = index == 1 * 25 + 4 ? 0 : (index == 449 ? 1 : -1);
        ASSERT_EQ(s.systemId, system);
        int16_t stellar = -1;
        // The wide object marks six sectors: 0, 1, 2, 25, 26 and 27.
        if (index / 25 <= 1 && index % 25 <= 2)
            stellar = 0;
        // This is sector 449 again, which also holds system 1: a system and a stellar object can
        // share a sector, as each has its own field.
        if (index == 17 * 25 + 24)
            stellar = 1;
        ASSERT_EQ(s.stellarIndex, stellar);
    }
    EXPECT_EQ(SectorSystem((int16_t)(1 * 25 + 4)), 0);
    EXPECT_EQ(SectorOfSystem(1), &GGalaxy.sectors[449]);
    EXPECT_EQ(SectorIndexOfSystem(0), 29);
    SectorPos_t pos;
    SectorPosOfSystem(1, &pos);
    EXPECT_EQ(pos.row, 17);
    EXPECT_EQ(pos.col, 24);
    // On this map 191 is 7 * 25 + 16. The same index means row 11, column 15 on the medium map, so
    // an index is only meaningful together with the galaxy size.
    SectorPosOfIndex(191, &pos);
    EXPECT_EQ(pos.row, 7);
    EXPECT_EQ(pos.col, 16);
}

// Only the size is set and no grid exists, so the index must come from the size alone. The widths
// are 13, 16 and 25: row 9, column 12 gives 9 * 13 + 12 = 129, and row 11, column 15 gives 11 * 16
// + 15 = 191.
TEST_F(Sectors, IndexFollowsTheGridWidthOfEachSize)
{
    struct Case {
        int32_t size, row, col, index;
    } cases[] = {
        {0, 0, 0, 0}, {0, 9, 12, 129}, {0, 1, 0, 13},
        {1, 11, 15, 191}, {1, 1, 0, 16},
        {2, 17, 24, 449}, {2, 1, 0, 25},
    };
    for (const Case &c : cases) {
        GGalaxy.size = c.size;
        EXPECT_EQ(SectorIndex(c.row, c.col), c.index) << c.size;
    }
}

// The column counts from 'a' and the row from 1, so row 17, column 24 becomes "y18". The column
// comes first in the name although the row is passed first.
TEST(SectorNames, LetterForTheColumnNumberForTheRow)
{
    struct Case {
        int32_t row, col;
        const char *name;
    } cases[] = {{0, 0, "a1"}, {17, 24, "y18"}, {9, 12, "m10"}, {11, 15, "p12"}, {0, 1, "b1"}};
    for (const Case &c : cases) {
        char text[SECTOR_NAME_SIZE];
        // Filled with letters so that a missing terminator would leave an x behind the name and
        // fail the comparison.
        memset(text, 'x', sizeof(text));
        SectorName(c.row, c.col, text);
        EXPECT_STREQ(text, c.name);
    }
}

// The results are exactly -1, 0 and 1, not just a sign. Row 0, column 24 sorts before row 1,
// column 0, which is also the order of the grid indexes.
TEST(SectorPositions, CompareRowFirstThenColumn)
{
    struct Case {
        SectorPos_t a, b;
        int expected;
    } cases[] = {
        {{1, 5}, {2, 0}, -1}, {{2, 0}, {1, 5}, 1}, {{3, 3}, {3, 4}, -1},
        {{3, 4}, {3, 3}, 1},  {{3, 3}, {3, 3}, 0}, {{0, 24}, {1, 0}, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SectorPosCompare(&c.a, &c.b), c.expected)
            << c.a.row << "," << c.a.col << " vs " << c.b.row << "," << c.b.col;
}

TEST(SectorMasks, AndWordByWord)
{
    // The output starts with a value that is wrong for both words, so a word left unwritten is
    // noticed.
    RaceSet a = {{0xF0F0F0F0u, 0x7u}}, b = {{0xFF00FF00u, 0x5u}}, out = {{1, 1}};
    SectorMaskAnd(&out, &a, &b);
    EXPECT_EQ(out.words[0], 0xF000F000u);
    EXPECT_EQ(out.words[1], 0x5u);
}

TEST_F(Sectors, ExplorationIsSharedOverTheEmpiresTerritory)
{
    MakeGalaxy(GALAXY_SIZE_SMALL, {});
    SectorTablesCreate();
    GGalaxy.sectors[0].territoryMask = 1u << 2;
    // Held by two empires, so the empire's bit has to be tested on its own rather than the whole
    // mask compared.
    GGalaxy.sectors[5].territoryMask = (1u << 2) | (1u << 3);
    GGalaxy.sectors[9].territoryMask = 1u << 3;
    // Sector 9 belongs to empire 3 only: it must not gain race 33, and must keep the race it
    // already has.
    RaceSetAdd(&GGalaxy.sectors[9].explored, 1);
    // Race 33 does not fit in the 32 bits of a single word, so the second word of the set is
    // exercised too.
    SectorShareExplored(2, 33);
    for (int32_t index = 0; index < GGalaxy.sectorCount; index++) {
        bool held = index == 0 || index == 5;
        EXPECT_EQ(RaceSetHas(&GGalaxy.sectors[index].explored, 33), held ? 1 : 0) << index;
    }
    EXPECT_EQ(RaceSetHas(&GGalaxy.sectors[9].explored, 1), 1);
}

// The two lists end differently: the main list is freed and its pointer cleared when its last id
// goes, while the working list remains with a count of 0. Code reading the main list must
// therefore expect null.
TEST_F(Sectors, RemovingTheLastTaskForceDropsTheList)
{
    MakeGalaxy(GALAXY_SIZE_MEDIUM, {});
    SectorTablesCreate();
    const SectorPos_t pos = {3, 7};
    int32_t index = SectorIndex(pos.row, pos.col);
    SectorAddTaskForceId(index, 4);
    SectorAddTaskForceId(index, 9);
    SectorAddWorkingTaskForceId(index, 9);
    SectorAddWorkingTaskForceId(index, -2);
    Sector_t *sector = &GGalaxy.sectors[index];

    SectorRemoveTaskForceId(9, 1, pos);
    ASSERT_NE(sector->taskForces, nullptr);
    EXPECT_EQ(GdlListGetCount(sector->taskForces), 1);
    // List entries are 16-bit ids, not pointers to task forces, hence the cast before reading.
    EXPECT_EQ(*(int16_t *)GdlListGetFirst(sector->taskForces), 4);
    // The id also left the working list, which keeps its other entry.
    ASSERT_NE(sector->workingTaskForces, nullptr);
    EXPECT_EQ(GdlListGetCount(sector->workingTaskForces), 1);
    EXPECT_EQ(*(int16_t *)GdlListGetFirst(sector->workingTaskForces), -2);

    // Id 4 was never in the working list. That is accepted, whereas an id missing from the main
    // list is fatal.
    SectorRemoveTaskForceId(4, 1, pos);
    EXPECT_EQ(sector->taskForces, nullptr);
    ASSERT_NE(sector->workingTaskForces, nullptr);
    EXPECT_EQ(GdlListGetCount(sector->workingTaskForces), 1);

    // An emptied working list stays.
    SectorAddTaskForceId(index, -2);
    SectorRemoveTaskForceId(-2, 1, pos);
    ASSERT_NE(sector->workingTaskForces, nullptr);
    EXPECT_EQ(GdlListGetCount(sector->workingTaskForces), 0);
}

TEST_F(Sectors, FreeingTheGridReleasesItsLists)
{
    // Block counts are taken before the galaxy and again before the grid, so a leak can be placed
    // in one or the other.
    uint32_t before = HeapPoolBlockCount(MemStrategicPool);
    MakeGalaxy(GALAXY_SIZE_SMALL, {});
    uint32_t withGalaxy = HeapPoolBlockCount(MemStrategicPool);
    SectorTablesCreate();
    SectorAddTaskForceId(3, 1);
    SectorAddWorkingTaskForceId(3, 1);
    // Sector 4 gets only a working list, so freeing must not depend on a main list being there.
    SectorAddWorkingTaskForceId(4, 2);
    SectorTablesFree();
    EXPECT_EQ(GGalaxy.sectors, nullptr);
    EXPECT_EQ(HeapPoolBlockCount(MemStrategicPool), withGalaxy);
    GalaxyFree();
    EXPECT_EQ(HeapPoolBlockCount(MemStrategicPool), before);
}

TEST_F(Sectors, ShipCountsAndRemovalGoThroughTheFleetRecords)
{
    MakeGalaxy(GALAXY_SIZE_LARGE, {});
    SectorTablesCreate();
    // The fleet heaps must exist before the first insert below. The fixture does not free them, so
    // the test does so at its end.
    MilitaryInitHeaps();
    const SectorPos_t here = {17, 24}, there = {0, 0};
    struct Fleet {
        int16_t id;
        uint16_t owner;
        int32_t ships;
        SectorPos_t pos;
    } fleets[] = {{1, 2, 3, here}, {2, 2, 4, here}, {3, 40, 9, here}, {4, 2, 5, there}};
    for (const Fleet &f : fleets) {
        TaskForce_t taskForce;
        ShipTaskForceInit(&taskForce);
        taskForce.taskForceId = f.id;
        taskForce.owner = f.owner;
        taskForce.shipCount = f.ships;
        taskForce.sectorPos = f.pos;
        // A sector list holds only ids; owner and ship count are read from the fleet's record.
        // Both the record and the list entry are therefore needed before counting.
        ASSERT_NE(GHeapInsert(GTForceList, &taskForce), 0);
        SectorAddTaskForceId(SectorIndex(f.pos.row, f.pos.col), f.id);
    }
    // Fleets 1 and 2 add up to 3 + 4 = 7. Fleet 3 stands in the same sector but has another owner.
    EXPECT_EQ(SectorOwnerShipCount(here, 2), 7);
    EXPECT_EQ(SectorOwnerShipCount(here, 40), 9);
    EXPECT_EQ(SectorOwnerShipCount(here, 3), 0);
    EXPECT_EQ(SectorOwnerShipCount(there, 2), 5);
    EXPECT_EQ(SectorOwnerShipCount({5, 5}, 2), 0);   // a sector without a list

    // Id, owner and sector are taken from the record. Taking fleet 2 out leaves the 3 ships of
    // fleet 1.
    SectorRemoveTaskForce(ShipTaskForceGet(2, 0));
    EXPECT_EQ(SectorOwnerShipCount(here, 2), 3);
    SectorRemoveTaskForce(ShipTaskForceGet(4, 0));
    EXPECT_EQ(GGalaxy.sectors[0].taskForces, nullptr);
    MilitaryFreeHeaps();
}

TEST_F(Sectors, RemovingAnAbsentTaskForceIsFatal)
{
    MakeGalaxy(GALAXY_SIZE_SMALL, {});
    SectorTablesCreate();
    SectorAddTaskForceId(SectorIndex(2, 3), 5);
    // The call runs in a child process, so the parent's grid is unchanged for the second check.
    // Here the sector has a list without id 6; in the second check sector (2, 4) has no list at
    // all, and both end the same way.
    EXPECT_EXIT(SectorRemoveTaskForceId(6, 3, {2, 3}), testing::ExitedWithCode(255),
                "taskForceIdinSector != NULL\nTaskForce: 6 Owner: 3 sectorPos: 2 3");
    EXPECT_EXIT(SectorRemoveTaskForceId(5, 3, {2, 4}), testing::ExitedWithCode(255),
                "TaskForce: 5 Owner: 3 sectorPos: 2 4");
}

TEST_F(Sectors, InteriorPairKeepsItsPlacesAndDrawsNothing)
{
    // Both systems stand in sector (1, 1), which covers cells 5-9, at offsets 1 and 3. Offsets 1
    // to 3 are interior, 0 and 4 are the edge.
    MakeGalaxy(GALAXY_SIZE_SMALL, {{6, 6}, {8, 8}});
    RandomSeedGame(12345, 1);
    SectorSpreadObjects();
    // An unchanged seed proves that no number was drawn, which matters because each extra draw
    // would shift everything generated afterwards.
    EXPECT_EQ(RandomGetSeed(), 12345);
    EXPECT_EQ(GalaxyGetSystem(0)->mapX, 6);
    EXPECT_EQ(GalaxyGetSystem(1)->mapY, 8);
}

TEST_F(Sectors, SingleOccupantOnTheEdgeMovesInsideWithTwoDraws)
{
    // Sector (1, 2) starts at cell (10, 5); the system stands on its edge.
    struct Case {
        // One cell on each side of the sector: left, right, top and bottom.
        int32_t x, y;
    } cells[] = {{10, 7}, {14, 6}, {12, 5}, {11, 9}};
    // The first and last seeds are the ends of the generator's range, 1 to 2147483646.
    for (int32_t seed : {1, 777, 2147483646}) {
        for (const Case &cell : cells) {
            SCOPED_TRACE(testing::Message() << seed << " " << cell.x << "," << cell.y);
            MakeGalaxy(GALAXY_SIZE_SMALL, {{cell.x, cell.y}});
            RandomSeedGame(seed, 1);
            int32_t expect = seed;
            int32_t a = NextDraw(&expect);
            int32_t b = NextDraw(&expect);
            SectorSpreadObjects();
            EXPECT_EQ(RandomGetSeed(), expect);
            // The remainder by 3 plus 1 gives an offset of 1 to 3, the column being drawn before
            // the row. With seed 1 both remainders are 1, so the system lands on cell (12, 7).
            EXPECT_EQ(GalaxyGetSystem(0)->mapX, 10 + a % 3 + 1);
            EXPECT_EQ(GalaxyGetSystem(0)->mapY, 5 + b % 3 + 1);
            // Each pass builds a new galaxy, so the old one is released first.
            GalaxyFree();
        }
    }
}

TEST_F(Sectors, PairWithAnEdgeOccupantGoesOntoADiagonalWithThreeDraws)
{
    for (int32_t seed = 1; seed < 40; seed++) {
        SCOPED_TRACE(seed);
        // A system on the edge and a stellar object inside sector (0, 0),
        // and a kind-2 object there too, which is left out.
        MakeGalaxy(GALAXY_SIZE_MEDIUM, {{0, 2}},
                   {Object(2, 1, 1, 9, 9), Object(3, 2, 2, 3, 3)});
        RandomSeedGame(seed, 1);
        int32_t expect = seed;
        int32_t c = NextDraw(&expect);
        int32_t d = NextDraw(&expect);
        int32_t e = NextDraw(&expect);
        int32_t colOffset, rowOffset;
        // The first draw decides whether the column or the row takes the second draw, and the
        // other takes the third. Seed 2 draws 33614, 564950498 and 1097816499: even, so the column
        // comes first and gets 1, then the row gets 3.
        if (c % 2 == 0) {
            colOffset = d % 2 ? 3 : 1;
            rowOffset = e % 2 ? 3 : 1;
        } else {
            rowOffset = d % 2 ? 3 : 1;
            colOffset = e % 2 ? 3 : 1;
        }
        SectorSpreadObjects();
        EXPECT_EQ(RandomGetSeed(), expect);
        EXPECT_EQ(GalaxyGetSystem(0)->mapX, colOffset);
        EXPECT_EQ(GalaxyGetSystem(0)->mapY, rowOffset);
        const StellarObject_t *object = GalaxyGetStellarObject(1);
        // The partner takes the mirrored offsets, 1 for 3 and 3 for 1, so the two end in opposite
        // corners of the inner square and never share a cell. With seed 2 the system goes to (1,
        // 3) and the object to (3, 1).
        EXPECT_EQ(object->x1, 4 - colOffset);
        EXPECT_EQ(object->y1, 4 - rowOffset);
        // Only the first corner moves.
        EXPECT_EQ(object->x2, 3);
        EXPECT_EQ(object->y2, 3);
        // The spread object is untouched.
        EXPECT_EQ(GalaxyGetStellarObject(0)->x1, 1);
        EXPECT_EQ(GalaxyGetStellarObject(0)->y1, 1);
        GalaxyFree();
    }
}

// The object's cell (5, 5) is on the sector's edge, so it would cause draws if it were counted.
// Systems are taken before stellar objects, and two of them leave no place for it.
TEST_F(Sectors, AThirdObjectInASectorIsSkipped)
{
    // Two systems fill the sector; the stellar object there stays put.
    MakeGalaxy(GALAXY_SIZE_SMALL, {{6, 6}, {8, 8}}, {Object(1, 5, 5, 5, 5)});
    RandomSeedGame(99, 1);
    SectorSpreadObjects();
    EXPECT_EQ(RandomGetSeed(), 99);
    EXPECT_EQ(GalaxyGetStellarObject(0)->x1, 5);
}

TEST_F(Sectors, ThreeStarsInOneSectorAreFatal)
{
    // All three cells lie in sector (1, 1). A surplus stellar object is passed over, but a third
    // system ends the program.
    MakeGalaxy(GALAXY_SIZE_SMALL, {{6, 6}, {7, 7}, {8, 8}});
    EXPECT_EXIT(SectorSpreadObjects(), testing::ExitedWithCode(255), "More than two stars in one sector");
}

TEST_F(Sectors, GameRacesAreThoseWithAHome)
{
    MakeGalaxy(GALAXY_SIZE_SMALL, {});
    RaceSetAdd(&GCurrentGame.racesInGame, 40);   // replaced, not added to
    GRaceHomeSystem[0] = 3;
    // A home in system 0 counts, so 0 must not be read as having no home.
    GRaceHomeSystem[4] = 0;
    // Races 31 and 34 lie on either side of the 32-bit word boundary of the set.
    GRaceHomeSystem[31] = 12;
    GRaceHomeSystem[34] = 7;
    EXPECT_EQ(RaceLoadGameRaces(), 4);
    for (int32_t race = 0; race < 64; race++) {
        bool in = race == 0 || race == 4 || race == 31 || race == 34;
        EXPECT_EQ(RaceSetHas(&GCurrentGame.racesInGame, race), in ? 1 : 0) << race;
    }
    // The set is global and the fixture does not clear it, so the test leaves it empty for those
    // that follow.
    RaceSetClear(&GCurrentGame.racesInGame);
}

}  // namespace
