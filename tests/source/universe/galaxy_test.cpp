// The galaxy record's lifecycle and the queries over its grid, on all three
// grid sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "source/lexicon/lexicon.h"
#include "platform/os/osassert.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/stellar.h"
#include "tests/support/testarchive.h"
#include "tools/resbuild/lexcompile.h"

namespace {

// GalaxyFree has to run before MemoryShutdown because the galaxy's blocks come from the pools that
// MemoryInit sets up. Tests may therefore leave a galaxy in place, or have freed it already.
class Galaxy : public ::testing::Test {
protected:
    void SetUp() override
    {
        MemoryInit();
        OsAssertSetHandler(nullptr);
    }
    void TearDown() override
    {
        GalaxyFree();
        MemoryShutdown();
    }
};

struct GridCase {
    int32_t size;
    int32_t rows;
    int32_t cols;
};

// Both queries are tried on either side of the range, -1 just below the small size and 3 just
// above the large one, as well as on a value further off.
const GridCase kGrids[] = {
    {0, 10, 13}, {1, 12, 16}, {2, 18, 25},
    {7, 10, 13}, {-1, 10, 13}, {3, 10, 13},   // any other size is the small grid
};

TEST_F(Galaxy, GridSizeFollowsTheGalaxySize)
{
    for (const GridCase &c : kGrids) {
        SCOPED_TRACE(c.size);
        // The size is written straight into the record with no GalaxyInit, so both queries must
        // answer from this field alone, before a grid exists.
        GGalaxy.size = c.size;
        EXPECT_EQ(GalaxyGetNumRows(), c.rows);
        EXPECT_EQ(GalaxyGetNumCols(), c.cols);
    }
}

TEST_F(Galaxy, NewGalaxyHasTheEmptyGridOfItsSize)
{
    for (const GridCase &c : kGrids) {
        SCOPED_TRACE(c.size);
        // SectorTablesCreate takes no arguments and relies on the record GalaxyInit has filled, so
        // the two calls must stay in this order.
        GalaxyInit(1234, GALAXY_SHAPE_SPIRAL, c.size);
        SectorTablesCreate();
        EXPECT_EQ(GGalaxy.seed, 1234);
        EXPECT_EQ(GGalaxy.shape, GALAXY_SHAPE_SPIRAL);
        EXPECT_EQ(GGalaxy.size, c.size);
        // These are assertions rather than expectations because the loops below index the sector
        // array with them.
        ASSERT_EQ(GGalaxy.sectorCount, c.rows * c.cols);
        ASSERT_NE(GGalaxy.sectors, nullptr);
        ASSERT_NE(GGalaxy.monsters, nullptr);
        EXPECT_EQ(GdlListGetCount(GGalaxy.monsters), 0);
        // An unused entry needs its own marker since 0 is a real system id.
        for (int32_t race = 0; race < GALAXY_RACE_HOME_COUNT; race++)
            EXPECT_EQ(GRaceHomeSystem[race], GALAXY_NO_HOME);
        EXPECT_EQ(GGalaxy.systems, nullptr);
        EXPECT_EQ(GGalaxy.stellarObjects, nullptr);
        EXPECT_EQ(GGalaxy.starBases, nullptr);
        for (int32_t row = 0; row < c.rows; row++) {
            for (int32_t col = 0; col < c.cols; col++) {
                Sector_t *sector = GalaxyGetSector({row, col});
                // The grid is stored row by row: on the small grid, 13 columns wide, sector (1, 4)
                // is element 1 * 13 + 4 = 17.
                ASSERT_EQ(sector, &GGalaxy.sectors[row * c.cols + col]);
                ASSERT_EQ(sector->sectorPos.row, row);
                ASSERT_EQ(sector->sectorPos.col, col);
            }
        }
        // Each round must release its galaxy before the next GalaxyInit. The fixture then frees
        // the empty record once more.
        GalaxyFree();
    }
}

TEST_F(Galaxy, LastSectorOfAMediumGalaxy)
{
    GalaxyInit(1, 0, GALAXY_SIZE_MEDIUM);
    SectorTablesCreate();
    // Index 191 is 11 * 16 + 15, the last of 12 * 16 = 192 sectors.
    EXPECT_EQ(GalaxyGetSector({11, 15}) - GGalaxy.sectors, 191);
    EXPECT_EQ(GGalaxy.sectorCount, 192);
}

TEST_F(Galaxy, FreeZeroesTheRecordAndReleasesEverything)
{
    HeapPool_t *pool = MemStrategicPool;
    // Taken before GalaxyInit, so equality after the free accounts for each block the galaxy took
    // from this pool.
    uint32_t blocksBefore = HeapPoolBlockCount(pool);
    GalaxyInit(99, GALAXY_SHAPE_RING, GALAXY_SIZE_LARGE);
    SectorTablesCreate();
    ASSERT_EQ(GalaxySetSystemCount(3), 1);
    // The system array must be sized before SolarInit can fill its records. From here on the test
    // hangs data of many kinds on the galaxy, so the final count covers what the records own as
    // well as the arrays.
    for (int16_t id = 0; id < 3; id++) {
        SolarInit(id);
        GalaxyGetSystem(id)->controlKind = SOLAR_CONTROL_COMPUTER;
        SolarCreateStructureTable(id);
    }
    SolarAddInRoute(1, 0x00020001);
    ASSERT_EQ(GalaxySetStellarCount(2), 1);
    SectorAddTaskForceId(5, 17);
    SectorAddWorkingTaskForceId(5, -3);
    // The item comes from the list's own allocator and belongs to the list once appended. Nothing
    // here frees it, so GalaxyFree must.
    int16_t *monster = (int16_t *)GdlListAllocItem(GGalaxy.monsters, sizeof(int16_t));
    *monster = 40;
    GdlListAppend(GGalaxy.monsters, monster);
    // Guards the comparison below: had nothing been taken from this pool, equal counts would prove
    // nothing.
    EXPECT_GT(HeapPoolBlockCount(pool), blocksBefore);

    GalaxyFree();
    EXPECT_EQ(HeapPoolBlockCount(pool), blocksBefore);
    // The comparison runs over raw bytes, padding included, so the record has to be cleared as a
    // block and not field by field.
    GalaxyInfo_t zero;
    memset(&zero, 0, sizeof(zero));
    EXPECT_EQ(memcmp(&GGalaxy, &zero, sizeof(zero)), 0);
    EXPECT_EQ(GGalaxy.systems, nullptr);
    EXPECT_EQ(GGalaxy.sectors, nullptr);
    EXPECT_EQ(GGalaxy.monsters, nullptr);
    GalaxyFree();   // a second free of the empty galaxy is harmless
    EXPECT_EQ(HeapPoolBlockCount(pool), blocksBefore);
}

TEST_F(Galaxy, ResizingTheSystemArrayKeepsRecordsAndZeroesNewOnes)
{
    GalaxyInit(5, 0, 0);
    ASSERT_EQ(GalaxySetSystemCount(2), 1);
    SolarInit(0);
    SolarInit(1);
    // Written through SolarNamePtr before the resize and read from the record after it, which
    // shows the contents were carried over.
    strcpy(SolarNamePtr(1), "Veyra");
    ASSERT_EQ(GalaxySetSystemCount(4), 1);
    EXPECT_EQ(GGalaxy.systemCount, 4);
    EXPECT_STREQ(GalaxyGetSystem(1)->name, "Veyra");
    EXPECT_EQ(GalaxyGetSystem(1)->id, 1);
    // Fetched after the resize, as an older pointer could refer to the previous array. SolarInit
    // has not run for system 3, so even its id is still 0.
    const SolarSystem_t *fresh = GalaxyGetSystem(3);
    for (size_t i = 0; i < sizeof(SolarSystem_t); i++)
        ASSERT_EQ(((const uint8_t *)fresh)[i], 0) << i;
    ASSERT_EQ(GalaxySetSystemCount(1), 1);
    EXPECT_EQ(GGalaxy.systemCount, 1);
    EXPECT_EQ(GalaxyGetSystem(0)->id, 0);
    // A count of zero leaves a null array pointer, not an empty block.
    ASSERT_EQ(GalaxySetSystemCount(0), 1);
    EXPECT_EQ(GGalaxy.systems, nullptr);
}

// These queries need no galaxy and no memory pools, hence no fixture. A sector is 5 by 5 map
// cells, so point (24, 9) lies in column 24 / 5 = 4 and row 9 / 5 = 1.
TEST(GalaxyQueries, MapPointsToSectors)
{
    struct Case {
        uint32_t x, y;
        int32_t row, col;
    } cases[] = {
        {24, 9, 1, 4}, {0, 0, 0, 0}, {4, 4, 0, 0}, {5, 4, 0, 1}, {4, 5, 1, 0},
        {64, 49, 9, 12},     // last cell of the small map
        {79, 59, 11, 15},    // last cell of the medium map
        {124, 89, 17, 24},   // last cell of the large map
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // No case expects -7, so a field the call fails to write shows up as a mismatch.
        SectorPos_t pos = {-7, -7};
        GalaxyMapToSectorPos(&pos, {c.x, c.y});
        EXPECT_EQ(pos.row, c.row);
        EXPECT_EQ(pos.col, c.col);
    }
}

TEST(GalaxyQueries, RectanglesFromPointsAndPositions)
{
    GalaxyRect_t r;
    // The corners are map points given as (x, y), and each is divided by 5: (124, 89) becomes
    // column 24, row 17.
    GalaxyMapRectToSectorRect(&r, {24, 9}, {124, 89});
    EXPECT_EQ(r.x0, 4u);
    EXPECT_EQ(r.y0, 1u);
    EXPECT_EQ(r.x1, 24u);
    EXPECT_EQ(r.y1, 17u);
    // Positions are (row, col); rectangles are (x = col, y = row).
    GalaxySetRect(&r, {2, 7}, {11, 15});
    EXPECT_EQ(r.x0, 7u);
    EXPECT_EQ(r.y0, 2u);
    EXPECT_EQ(r.x1, 15u);
    EXPECT_EQ(r.y1, 11u);
}

TEST(GalaxyQueries, PositionEquality)
{
    EXPECT_EQ(GalaxySectorPosEqual({3, 4}, {3, 4}), 1);
    // Swapped coordinates have the same sum and the same two values, so the fields must be
    // compared one to one.
    EXPECT_EQ(GalaxySectorPosEqual({3, 4}, {4, 3}), 0);
    EXPECT_EQ(GalaxySectorPosEqual({3, 4}, {3, 5}), 0);
    EXPECT_EQ(GalaxySectorPosEqual({2, 4}, {3, 4}), 0);
}

TEST(GalaxyQueries, RectangleOverlap)
{
    struct Case {
        GalaxyRect_t a, b;
        int32_t overlap;
    } cases[] = {
        {{0, 0, 4, 4}, {4, 0, 9, 4}, 1},    // touching at one edge
        {{0, 0, 4, 4}, {5, 0, 9, 4}, 0},
        {{0, 0, 4, 4}, {0, 4, 4, 9}, 1},    // touching below
        {{0, 0, 4, 4}, {0, 5, 4, 9}, 0},
        {{0, 0, 9, 9}, {3, 3, 4, 4}, 1},    // containment
        {{3, 3, 4, 4}, {0, 0, 9, 9}, 1},
        {{0, 0, 4, 4}, {5, 5, 9, 9}, 0},
        {{2, 0, 6, 4}, {0, 5, 9, 9}, 0},    // columns overlap, rows do not
        {{0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu}, {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}, 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GalaxyRectsOverlap(c.a, c.b), c.overlap)
            << c.a.x0 << "," << c.a.y0 << "," << c.a.x1 << "," << c.a.y1 << " / " << c.b.x0
            << "," << c.b.y0 << "," << c.b.x1 << "," << c.b.y1;
    }
}

TEST(GalaxyQueries, PointInRectangleIncludesTheBounds)
{
    // The cases take the four corners and an inner point, then one step beyond each side in turn.
    const GalaxyRect_t rect = {2, 3, 6, 8};
    struct Case {
        uint32_t x, y;
        int32_t inside;
    } cases[] = {
        {2, 3, 1}, {6, 8, 1}, {2, 8, 1}, {6, 3, 1}, {4, 5, 1},
        {1, 5, 0}, {7, 5, 0}, {4, 2, 0}, {4, 9, 0}, {0xFFFFFFFFu, 5, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GalaxyPointInRect({c.x, c.y}, rect), c.inside) << c.x << "," << c.y;
}

// The star type names come from the dictionary: a dictionary whose word n
// reads "w<n>" shows which word each type uses.
TEST(GalaxyQueries, StarTypeNamesUseTheirWords)
{
    // Indexed by star type: type 0 reads word 94, type 1 word 1450. The numbers are all different,
    // so a type that used another's word would fail.
    const uint32_t words[GALAXY_STAR_TYPE_COUNT] = {94, 1450, 801, 809, 989, 888,
                                                    1452, 1446, 420, 96, 1447, 970};
    std::vector<LexWordDef_t> defs;
    for (uint32_t n : words)
        defs.push_back({n, {"WORD_T" + std::to_string(n)}, "w" + std::to_string(n), "test", 1});
    // The definitions stand in star type order, so their numbers jump about. LexCheckWords works
    // on this copy through a pointer, and the dictionary is built from its result.
    std::vector<LexWordDef_t> sorted = defs;
    std::vector<std::string> errors;
    ASSERT_EQ(LexCheckWords(&sorted, &errors), 1);
    // Without a fixture the test sets up memory itself and undoes everything in reverse at the
    // end: lexicon, archive, memory.
    MemoryInit();
    OsAssertSetHandler(nullptr);
    UnzipCloseArchive();
    ASSERT_NE(TestArchiveOpen("galaxy_test.res", {{"lexicon.dic", LexBuildDictionary(sorted)}}), "");
    ASSERT_EQ(LexiconLoad(), 1);
    for (int32_t type = 0; type < GALAXY_STAR_TYPE_COUNT; type++)
        EXPECT_EQ(std::string(GalaxyGetStarTypeName(type)), "w" + std::to_string(words[type]))
            << type;
    LexiconFree();
    UnzipCloseArchive();
    MemoryShutdown();
}

TEST(GalaxyQueriesDeathTest, UnknownStarTypeIsAnInternalError)
{
    // Valid types run from 0 to 11, so 12 is the first one past the end. EXPECT_EXIT makes the
    // call in a child process, which lets it exit without ending the test run, and matches the
    // text against its stderr.
    for (int32_t type : {12, -1, 255}) {
        EXPECT_EXIT(GalaxyGetStarTypeName(type), testing::ExitedWithCode(255), "Unknown StarType!")
            << type;
    }
}

// The game's own dictionary names every star type.
TEST(GalaxyData, EveryStarTypeHasAName)
{
    // Reads the dictionary's source text, not a compiled dictionary, so no archive or memory setup
    // is needed.
    std::string dir = std::string(HV_DATA_DIR) + "/lexicon";
    std::vector<LexWordDef_t> defs;
    std::vector<std::string> errors;
    // Both files are parsed into the same vector, so a word may come from either of them.
    for (const char *name : {"galaxy.txt", "structures.txt"}) {
        SrcFile_t src;
        ASSERT_EQ(SrcFileRead(dir + "/" + name, name, &src, &errors), 1) << name;
        ASSERT_EQ(LexParseSource(src, &defs, &errors), 1) << name;
    }
    // The same twelve numbers as in StarTypeNamesUseTheirWords; a change to one list has to be
    // made in the other.
    for (uint32_t n : {94u, 1450u, 801u, 809u, 989u, 888u, 1452u, 1446u, 420u, 96u, 1447u, 970u}) {
        bool found = false;
        for (const LexWordDef_t &d : defs)
            found = found || (d.number == n && !d.text.empty());
        EXPECT_TRUE(found) << n;
    }
}

}  // namespace
