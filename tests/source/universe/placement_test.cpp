// Placement of the empires and minor races: hand-made galaxies for the
// steps, and generated galaxies of every size and minor-race setting for the
// rules the placement keeps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/os/osassert.h"
#include "source/game/gameinfo.h"
#include "source/game/race.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/galgen.h"
#include "source/universe/placement.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/stellar.h"
#include "source/util/random.h"
#include "source/util/randomtest.h"
#include "tests/support/racefixture.h"
#include "tests/support/recordimage.h"

namespace {

int32_t SectorDistance(const SolarSystem_t *a, const SolarSystem_t *b)
{
    return GenSectorDistance(a->mapX, a->mapY, b->mapX, b->mapY);
}

int32_t Manhattan(const SolarSystem_t *a, const SolarSystem_t *b)
{
    return std::abs(a->mapX / 5 - b->mapX / 5) + std::abs(a->mapY / 5 - b->mapY / 5);
}

// Other systems within one sector of a system.
int32_t Neighbours(int32_t system)
{
    int32_t n = 0;
    for (int32_t j = 0; j < GGalaxy.systemCount; j++)
        if (j != system && SectorDistance(GalaxyGetSystem(system), GalaxyGetSystem(j)) < 2)
            n++;
    return n;
}

class Placement : public ::testing::Test {
protected:
    void SetUp() override
    {
        MemoryInit();
        OsAssertSetHandler(nullptr);
        RandomReset();
        RaceFixtureOpenArchive(RaceFixtureMembers());
        table = StellarLoadTable(STELLAR_TABLE_FILE_NAME, &kinds);
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(PlaceLoadProvinceCounts(provinces), 1);
        std::memset(GCurrentGame.civLevel, 0, sizeof(GCurrentGame.civLevel));
    }
    void TearDown() override
    {
        StellarFreeTable(table);
        GalaxyFree();
        RaceFree();
        RaceDescriptionFree();
        RaceSetClear(&GCurrentGame.racesInGame);
        std::memset(GCurrentGame.civLevel, 0, sizeof(GCurrentGame.civLevel));
        RaceFixtureCloseArchive();
        RandomReset();
        MemoryShutdown();
    }

    // An empty galaxy of the size with star systems at the given cells.
    void MakeGalaxy(int32_t size, std::initializer_list<std::pair<int32_t, int32_t>> systems)
    {
        GalaxyInit(11, GALAXY_SHAPE_IRREGULAR, size);
        GalaxySetParameters(size, GALAXY_SHAPE_IRREGULAR);
        for (const auto &cell : systems)
            ASSERT_GE(SolarCreateSystem(5, cell.second, cell.first, table, kinds), 0);
    }

    // Generation up to the starting populations, as the galaxy's driver runs
    // it; the neighbour counts of the homes are taken right after the homes.
    void Generate(int32_t seed, int32_t shape, int32_t size, int32_t setting)
    {
        RandomSeedGame(seed, 1);
        GalaxyInit(seed, shape, size);
        const GalaxyParameters_t *p = GalaxySetParameters(size, shape);
        maximum = p->homeSpacingMax;
        uint8_t *bitmap = GenNew();
        ASSERT_NE(bitmap, nullptr);
        GalShapeBuild(bitmap, shape);
        GalFillObjects(bitmap, table, kinds);
        PlaceEmpireHomes(bitmap, shape, table, kinds, p->homeSpacingMin, p->homeSpacingMax);
        for (int32_t e = 0; e < 5; e++)
            homeNeighbours[e] = Neighbours(GRaceHomeSystem[e]);
        PlaceStartingProvinces(table, kinds);
        StarsSeparateNeighbours();
        int32_t before = RandomGetSeed();
        PlaceMinorRaces(setting);
        minorDraws = 0;
        for (int32_t s = before; s != RandomGetSeed() && minorDraws < 100000000;
             s = (int32_t)(((int64_t)s * 16807) % 2147483647))
            minorDraws++;
        RaceLoadGameRaces();
        PlaceSetStartingPopulations();
        GenFree(bitmap);
    }

    StellarKind_t *table = nullptr;
    int32_t kinds = 0;
    int32_t provinces[5] = {};
    int32_t maximum = 0;
    int32_t homeNeighbours[5] = {};
    int32_t minorDraws = 0;   // game draws of the minor-race placement
};

TEST_F(Placement, MinorRaceAmountsBySizeAndSetting)
{
    struct Case {
        int32_t size, setting, minimum, figure;
    } cases[] = {
        {0, 1, 1, 3},  {0, 2, 3, 5},   {0, 3, 5, 8},   {1, 1, 3, 8},   {1, 2, 9, 15},
        {1, 3, 15, 21}, {2, 1, 6, 12}, {2, 2, 12, 24}, {2, 3, 24, 30},
    };
    for (const Case &c : cases) {
        int32_t minimum = -1, figure = -1;
        PlaceMinorRaceAmounts(c.size, c.setting, &minimum, &figure);
        EXPECT_EQ(minimum, c.minimum) << c.size << "/" << c.setting;
        EXPECT_EQ(figure, c.figure) << c.size << "/" << c.setting;
    }
    for (int32_t shape = 0; shape < 4; shape++) {
        EXPECT_EQ(PlaceMinorRaceSpacing(GALAXY_SIZE_SMALL, shape), shape == GALAXY_SHAPE_SPIRAL ? 2 : 1);
        EXPECT_EQ(PlaceMinorRaceSpacing(GALAXY_SIZE_MEDIUM, shape), 1);
        EXPECT_EQ(PlaceMinorRaceSpacing(GALAXY_SIZE_LARGE, shape), 1);
    }
}

// Every size, shape and setting: the empires' homes and provinces and the
// minor races as the rules place them.
TEST_F(Placement, GeneratedGalaxiesKeepThePlacementRules)
{
    for (int32_t size = 0; size < 3; size++) {
        for (int32_t setting = 1; setting <= 3; setting++) {
            for (int32_t shape = 0; shape < 4; shape++) {
                int32_t seed = 1000 + size * 97 + setting * 13 + shape;
                for (int32_t e = 0; e < 5; e++)
                    GCurrentGame.civLevel[e] = (uint8_t)((seed + e) % 5);
                Generate(seed, shape, size, setting);
                SCOPED_TRACE(testing::Message() << "size " << size << " setting " << setting << " shape " << shape);
                // The empires.
                for (int32_t e = 0; e < 5; e++) {
                    ASSERT_NE(GRaceHomeSystem[e], GALAXY_NO_HOME) << e;
                    const SolarSystem_t *home = GalaxyGetSystem(GRaceHomeSystem[e]);
                    EXPECT_EQ(home->status, SOLAR_STATUS_HOME);
                    EXPECT_EQ(home->owner, e);
                    EXPECT_EQ(home->inhabitants, e);
                    EXPECT_GE(homeNeighbours[e], 2) << e;
                    for (int32_t o = 0; o < e; o++) {
                        EXPECT_NE(GRaceHomeSystem[o], GRaceHomeSystem[e]);
                        EXPECT_LE(SectorDistance(home, GalaxyGetSystem(GRaceHomeSystem[o])), maximum);
                    }
                    int32_t owned = 0;
                    for (int32_t i = 0; i < GGalaxy.systemCount; i++) {
                        const SolarSystem_t *s = GalaxyGetSystem(i);
                        if (s->owner != e || i == GRaceHomeSystem[e])
                            continue;
                        owned++;
                        EXPECT_EQ(s->status, SOLAR_STATUS_COLONY);
                        EXPECT_EQ(s->inhabitants, e);
                        EXPECT_LE(SectorDistance(s, home), 1);
                    }
                    EXPECT_EQ(owned, provinces[GCurrentGame.civLevel[e]]) << e;
                }
                EXPECT_EQ(GalaxyGetSystem(GRaceHomeSystem[1])->starType, STELLAR_KIND_YELLOW_STAR);
                // The minor races.
                int32_t minimum = 0, figure = 0;
                PlaceMinorRaceAmounts(size, setting, &minimum, &figure);
                int32_t spacing = PlaceMinorRaceSpacing(size, shape);
                int32_t minors = 0;
                for (int32_t race = 5; race < 35; race++) {
                    if (GRaceHomeSystem[race] == GALAXY_NO_HOME)
                        continue;
                    minors++;
                    const SolarSystem_t *home = GalaxyGetSystem(GRaceHomeSystem[race]);
                    EXPECT_EQ(home->inhabitants, race);
                    EXPECT_EQ(home->status, SOLAR_STATUS_INDEPENDENT);
                    EXPECT_EQ(home->owner, SOLAR_OWNER_NONE);
                    for (int32_t other = 0; other < 35; other++) {
                        if (other == race || GRaceHomeSystem[other] == GALAXY_NO_HOME)
                            continue;
                        // Kept apart from every home, the empires' included.
                        EXPECT_GT(Manhattan(home, GalaxyGetSystem(GRaceHomeSystem[other])), spacing)
                            << race << " and " << other;
                    }
                }
                // The quadrant pass places up to min(figure, 4); the scan adds
                // only while fewer than figure - 1 are placed.
                int32_t most = figure < 4 ? figure : 4;
                if (figure - 1 > most)
                    most = figure - 1;
                EXPECT_LE(minors, most);
                // Short of the minimum only after all 1000 attempts failed,
                // with the best of them kept.
                if (minors < minimum) {
                    EXPECT_GE(minorDraws, 1000 * 2);
                }
                EXPECT_EQ(RaceSetCount(&GCurrentGame.racesInGame), 5 + minors);
                // Every inhabited system has its race's starting population.
                int32_t inhabited = 0;
                for (int32_t i = 0; i < GGalaxy.systemCount; i++) {
                    const SolarSystem_t *s = GalaxyGetSystem(i);
                    if (s->inhabitants == SOLAR_INHABITANTS_NONE)
                        continue;
                    inhabited++;
                    EXPECT_EQ(s->population, RaceRecord(s->inhabitants)->startPopulation) << i;
                }
                EXPECT_GE(inhabited, 5 + minors);
                GalaxyFree();
                RaceFree();
            }
        }
    }
}

TEST_F(Placement, TheSameSeedPlacesTheSameRaces)
{
    std::vector<int16_t> homes[2];
    std::vector<uint8_t> systems[2];
    for (int32_t run = 0; run < 3; run++) {
        Generate(run < 2 ? 4242 : 4243, GALAXY_SHAPE_ELLIPTICAL, GALAXY_SIZE_MEDIUM, 2);
        std::vector<int16_t> h(GRaceHomeSystem, GRaceHomeSystem + 35);
        std::vector<uint8_t> s = RecordImage(&GSolarSystemTable, GGalaxy.systems, GGalaxy.systemCount);
        if (run < 2) {
            homes[run] = h;
            systems[run] = s;
        } else {
            EXPECT_NE(h, homes[0]);   // another seed, another placement
        }
        GalaxyFree();
        RaceFree();
    }
    EXPECT_EQ(homes[0], homes[1]);
    EXPECT_EQ(systems[0], systems[1]);
}

TEST_F(Placement, LoneHomesGetTwoNeighboursAndObjectsMakeWay)
{
    // One system in each quadrant and one more, nothing near any of them;
    // a stellar object in the sector next to the first.
    MakeGalaxy(GALAXY_SIZE_SMALL, {{52, 42}, {12, 42}, {12, 12}, {52, 12}, {42, 32}});
    ASSERT_GE(StellarCreate(1, 37, 47, table, kinds), 0);
    RandomSeedGame(77, 1);
    PlaceEmpireHomes(nullptr, GALAXY_SHAPE_IRREGULAR, table, kinds, 2, 13);
    for (int32_t e = 0; e < 5; e++) {
        ASSERT_NE(GRaceHomeSystem[e], GALAXY_NO_HOME);
        EXPECT_GE(Neighbours(GRaceHomeSystem[e]), 2) << e;
    }
    // No home had a neighbour: each got two, one of them where the object stood.
    EXPECT_EQ(GGalaxy.systemCount, 15);
    EXPECT_EQ(GGalaxy.stellarCount, 0);
    int32_t atObject = 0;
    for (int32_t i = 5; i < GGalaxy.systemCount; i++) {
        const SolarSystem_t *s = GalaxyGetSystem(i);
        EXPECT_GE(s->starType, STELLAR_KIND_STAR_FIRST);
        EXPECT_LE(s->starType, STELLAR_KIND_STAR_LAST);
        EXPECT_EQ(s->inhabitants, SOLAR_INHABITANTS_NONE);
        atObject += s->mapX == 47 && s->mapY == 37;
        for (int32_t j = 0; j < i; j++)
            EXPECT_FALSE(s->mapX / 5 == GalaxyGetSystem(j)->mapX / 5 && s->mapY / 5 == GalaxyGetSystem(j)->mapY / 5)
                << "a new neighbour shares a sector";
    }
    EXPECT_EQ(atObject, 1);
    EXPECT_EQ(GalaxyGetSystem(GRaceHomeSystem[1])->starType, STELLAR_KIND_YELLOW_STAR);
    EXPECT_STREQ(GalaxyGetSystem(GRaceHomeSystem[1])->altName,
                 std::string(StellarFindKind(table, kinds, 6)->name).substr(0, 12).c_str());
}

TEST_F(Placement, NeighboursAreAddedOnlyWhereTheMatrixHasTooFew)
{
    // Homes 0, 3 and 4 with two neighbours, home 1 with one, home 2 alone.
    MakeGalaxy(GALAXY_SIZE_SMALL, {{12, 12}, {17, 12}, {12, 17},     // home 0 and two
                                   {52, 12}, {57, 12},               // home 1 and one
                                   {32, 27},                         // home 2
                                   {12, 42}, {17, 42}, {12, 37},     // home 3 and two
                                   {52, 42}, {57, 42}, {52, 37}});   // home 4 and two
    const int16_t homes[5] = {0, 3, 5, 6, 9};
    for (int32_t e = 0; e < 5; e++)
        GRaceHomeSystem[e] = homes[e];
    RandomSeedGame(21, 1);
    PlaceBuildDistanceMatrix();
    EnsureNeighbours(1, 1, table, kinds);
    EXPECT_EQ(GGalaxy.systemCount, 13);   // home 2 gets one
    EnsureNeighbours(2, 2, table, kinds);
    // Homes 1 and 2 get one more each; the system added for home 2 in the
    // first pass is not in the matrix, so it does not count.
    EXPECT_EQ(GGalaxy.systemCount, 15);
    PlaceFreeDistanceMatrix();
    int32_t expected[5] = {2, 2, 2, 2, 2};
    for (int32_t e = 0; e < 5; e++)
        EXPECT_EQ(Neighbours(homes[e]), expected[e]) << e;
}

TEST_F(Placement, ACrowdedGalaxyEasesTheHomeSpacing)
{
    // Eight systems within three sectors of the centre cannot keep homes six
    // sectors apart: the spacing is eased until they fit.
    MakeGalaxy(GALAXY_SIZE_MEDIUM, {{45, 35}, {35, 35}, {35, 25}, {45, 25}, {50, 40}, {30, 40}, {30, 20}, {50, 20}});
    RandomSeedGame(5, 1);
    PlaceEmpireHomes(nullptr, GALAXY_SHAPE_IRREGULAR, table, kinds, 6, 16);
    for (int32_t e = 0; e < 5; e++) {
        ASSERT_NE(GRaceHomeSystem[e], GALAXY_NO_HOME);
        ASSERT_LT(GRaceHomeSystem[e], 8);
        for (int32_t o = 0; o < e; o++)
            EXPECT_NE(GRaceHomeSystem[o], GRaceHomeSystem[e]);
    }
    // More than a hundred attempts were made before the spacing fitted: an
    // attempt draws at least 7 numbers (the quadrant left out, four for the
    // order of the empires, the first home's quadrant and system).
    int32_t draws = 0;
    for (int32_t seed = 5; seed != RandomGetSeed(); seed = (int32_t)(((int64_t)seed * 16807) % 2147483647))
        draws++;
    EXPECT_GT(draws, 101 * 7);
}

TEST_F(Placement, HomesAvoidTheCornersOfTheGrid)
{
    MakeGalaxy(GALAXY_SIZE_SMALL, {{2, 2}, {52, 42}, {12, 42}, {12, 12}, {52, 12}, {42, 32}});
    struct Case {
        int32_t size;
        int16_t homes[5];
        int32_t clear;
    } cases[] = {
        {GALAXY_SIZE_SMALL, {1, 2, 3, 4, 5}, 1},
        {GALAXY_SIZE_SMALL, {0, 2, 3, 4, 5}, 0},   // sector (0, 0)
        {GALAXY_SIZE_MEDIUM, {1, 2, 3, 4, 5}, 1},
    };
    for (const Case &c : cases) {
        GGalaxy.size = c.size;
        EXPECT_EQ(PlaceHomesClearOfCorners(c.homes), c.clear);
    }
    // On a medium grid the corner blocks are 2 x 2 sectors: (1, 1) is in one.
    GGalaxy.size = GALAXY_SIZE_MEDIUM;
    GalaxyGetSystem(0)->mapX = 7;
    GalaxyGetSystem(0)->mapY = 7;
    int16_t homes[5] = {0, 2, 3, 4, 5};
    EXPECT_EQ(PlaceHomesClearOfCorners(homes), 0);
    GGalaxy.size = GALAXY_SIZE_SMALL;
    EXPECT_EQ(PlaceHomesClearOfCorners(homes), 1);
}

TEST_F(Placement, FreeAdjacentSectorStaysOnTheGridAndOffOccupiedSectors)
{
    // A home on the left edge with systems above and below it.
    MakeGalaxy(GALAXY_SIZE_SMALL, {{2, 27}, {2, 22}, {2, 32}});
    ASSERT_GE(StellarCreate(1, 27, 7, table, kinds), 0);
    int32_t seen[3][3] = {};
    for (int32_t seed = 1; seed <= 60; seed++) {
        RandomSeedGame(seed, 1);
        SectorPos_t pos = FreeAdjacentSector(0);
        ASSERT_GE(pos.col, 0);
        ASSERT_LE(pos.col, 1);
        ASSERT_GE(pos.row, 4);
        ASSERT_LE(pos.row, 6);
        ASSERT_EQ(pos.col, 1) << "column 0 is taken above and below";
        EXPECT_NE(pos.row, 5) << "the object's sector";
        seen[pos.row - 4][pos.col]++;
    }
    EXPECT_GT(seen[0][1], 0);
    EXPECT_GT(seen[2][1], 0);
}

TEST_F(Placement, AHomeWithoutAFreeSectorAroundItIsFatal)
{
    MakeGalaxy(GALAXY_SIZE_SMALL,
               {{27, 27}, {22, 22}, {27, 22}, {32, 22}, {22, 27}, {32, 27}, {22, 32}, {27, 32}, {32, 32}});
    EXPECT_EXIT(FreeAdjacentSector(0), testing::ExitedWithCode(255), "fullSects<8");
}

TEST_F(Placement, SectorFlagsMarkWhatEachSectorHolds)
{
    // Homes of empires 0 and 1 two sectors apart; a wormhole and a system.
    MakeGalaxy(GALAXY_SIZE_SMALL, {{22, 22}, {32, 22}, {47, 42}});
    ASSERT_GE(StellarCreate(STELLAR_KIND_WORMHOLE, 47, 12, table, kinds), 0);
    ASSERT_GE(StellarCreate(1, 42, 47, table, kinds), 0);
    GalaxyGetSystem(0)->inhabitants = 0;
    GalaxyGetSystem(1)->inhabitants = 1;
    GRaceHomeSystem[0] = 0;
    GRaceHomeSystem[1] = 1;
    std::vector<int32_t> flags((size_t)(GalaxyGetNumRows() * GalaxyGetNumCols()));
    PlaceBuildSectorFlags(flags.data());
    auto at = [&](int32_t row, int32_t col) { return flags[(size_t)(row * GalaxyGetNumCols() + col)]; };
    struct Case {
        int32_t row, col, flags;
    } cases[] = {
        {4, 4, 0x08 | 0x02 | 0x40},          // home 0
        {4, 6, 0x08 | 0x02 | 0x40},          // home 1
        {4, 5, 0x01 | 0x40 | 0x04},          // between them
        {3, 3, 0x01 | 0x40},
        {5, 7, 0x01 | 0x40},
        {8, 9, 0x08 | 0x10},                 // a system and an object
        {9, 2, 0x10 | 0x20},                 // the wormhole
        {0, 0, 0x01},
    };
    for (const Case &c : cases)
        EXPECT_EQ(at(c.row, c.col), c.flags) << c.row << "," << c.col;
}

TEST_F(Placement, ProvincesTakeEmptySectorsFirstThenSystems)
{
    // Empire 0's home with systems in seven of the eight sectors around it;
    // the others' homes far off with room.
    MakeGalaxy(GALAXY_SIZE_SMALL, {{27, 27}, {22, 22}, {27, 22}, {32, 22}, {22, 27}, {32, 27}, {22, 32}, {27, 32},
                                   {7, 7}, {57, 7}, {7, 42}, {57, 42}});
    for (int32_t e = 0; e < 5; e++) {
        int32_t system = e == 0 ? 0 : 7 + e;
        GalaxyGetSystem(system)->inhabitants = (uint16_t)e;
        GalaxyGetSystem(system)->owner = (uint8_t)e;
        GRaceHomeSystem[e] = (int16_t)system;
    }
    GCurrentGame.civLevel[0] = 4;
    ASSERT_GE(provinces[4], 2);
    RandomSeedGame(9, 1);
    int32_t before = GGalaxy.systemCount;
    PlaceStartingProvinces(table, kinds);
    const SolarSystem_t *home = GalaxyGetSystem(GRaceHomeSystem[0]);
    int32_t inEmpty = 0, owned = 0;
    for (int32_t i = 0; i < GGalaxy.systemCount; i++) {
        const SolarSystem_t *s = GalaxyGetSystem(i);
        if (s->owner != 0 || i == GRaceHomeSystem[0])
            continue;
        owned++;
        EXPECT_EQ(s->mapX % 5, 2);
        EXPECT_EQ(s->mapY % 5, 2);
        EXPECT_LE(SectorDistance(s, home), 1);
        inEmpty += s->mapX == 32 && s->mapY == 32;   // the one empty sector
    }
    EXPECT_EQ(owned, provinces[4]);
    EXPECT_EQ(inEmpty, 1);
    // The other provinces replaced systems: one new system per province
    // less the ones removed.
    EXPECT_EQ(GGalaxy.systemCount, before + 1);
}

TEST_F(Placement, AHomeWithNoRoomForAProvinceIsFatal)
{
    MakeGalaxy(GALAXY_SIZE_SMALL, {{27, 27}, {22, 22}, {27, 22}, {32, 22}, {22, 27}, {32, 27}, {22, 32}, {27, 32},
                                   {32, 32}});
    for (int32_t i = 1; i < 9; i++)
        GalaxyGetSystem(i)->inhabitants = (uint16_t)(4 + i);   // minor races all around
    GalaxyGetSystem(0)->inhabitants = 0;
    GRaceHomeSystem[0] = 0;
    GCurrentGame.civLevel[0] = 4;
    EXPECT_EXIT(PlaceStartingProvinces(table, kinds), testing::ExitedWithCode(255), "pos.row>=0 && pos.col>=0");
}

TEST_F(Placement, TooFewSystemsForTheHomesAreRefused)
{
    MakeGalaxy(GALAXY_SIZE_SMALL, {{52, 42}, {12, 42}, {12, 12}, {52, 12}});
    EXPECT_EXIT(PlaceEmpireHomes(nullptr, 0, table, kinds, 4, 13), testing::ExitedWithCode(255),
                "too few star systems for the empire homes");
    GalaxyFree();
    // Five systems, but only in two quadrants.
    MakeGalaxy(GALAXY_SIZE_SMALL, {{52, 42}, {50, 40}, {12, 42}, {14, 40}, {16, 44}});
    EXPECT_EXIT(PlaceEmpireHomes(nullptr, 0, table, kinds, 4, 13), testing::ExitedWithCode(255),
                "too few star systems for the empire homes");
}

}  // namespace
