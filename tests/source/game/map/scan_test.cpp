// Scan coverage: the falloff of one source, ships with and without a
// scanner, systems, starbases, allies, the stellar objects that lower the
// strengths, team sharing and the revealed map.
#include "source/game/map/scan.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

#include "platform/os/osbytes.h"
#include "source/game/building/edifice.h"
#include "source/game/gameinfo.h"
#include "source/game/military/shipclass.h"
#include "source/universe/stellar.h"
#include "source/universe/sysquery.h"
#include "tests/source/game/map/mapfixture.h"
#include "tests/support/testarchive.h"

namespace {

// Ship classes of the test's class file: one without a scanner, the others
// with the range their name says.
const int16_t kNoScanner = 1;
const int16_t kRange1 = 2;
const int16_t kRange2 = 3;
const int16_t kRange3 = 4;
const int16_t kScannerStructure = 12;   // a sensor of the structure database that needs power

using Strengths = std::map<std::pair<int32_t, int32_t>, int32_t>;

class Scan : public MapTest {
protected:
    void SetUp() override
    {
        MapTest::SetUp();
        UnzipCloseArchive();
        std::vector<uint8_t> list(SHIP_CLASS_COUNT * SHIP_CLASS_RECORD_SIZE, 0);
        for (int32_t id = 0; id < SHIP_CLASS_COUNT; id++)
            LeWrite16(&list[(size_t)id * SHIP_CLASS_RECORD_SIZE + FieldTableFind(&GShipClassTable, "classId")->fileOffset],
                      (uint16_t)id);
        for (const auto &[id, range] : {std::pair<int16_t, int32_t>{kRange1, 1}, {kRange2, 2}, {kRange3, 3}})
            LeWrite16(&list[(size_t)id * SHIP_CLASS_RECORD_SIZE + FieldTableFind(&GShipClassTable, "scanRange")->fileOffset],
                      (uint16_t)range);
        ASSERT_NE(TestArchiveOpen("scan_test.res", std::vector<TestArchiveMember_t>{{"shiplist.sst", list}}), "");
        ASSERT_EQ(ShipClassLoadList("shiplist.sst"), 1);
    }

    void TearDown() override
    {
        ShipClassFreeList();
        MapTest::TearDown();
    }

    // A task force of the owner in the sector with one ship of each class.
    static void Ships(int16_t taskForceId, int32_t owner, SectorPos_t at, std::vector<int16_t> classes)
    {
        TaskForce_t tf;
        ShipTaskForceInit(&tf);
        tf.taskForceId = taskForceId;
        tf.owner = (uint16_t)owner;
        tf.sectorPos = at;
        for (int16_t classId : classes) {
            Ship_t ship;
            ShipInit(&ship);
            ship.shipId = (int16_t)ShipCntr++;
            ship.owner = (int16_t)owner;
            ship.classId = classId;
            ship.taskForce = taskForceId;
            ASSERT_EQ(GHeapInsert(GShipList, &ship), GHEAP_SUCCESS);
            tf.ships[tf.shipCount++] = ship.shipId;
        }
        ASSERT_EQ(GHeapInsert(GTForceList, &tf), GHEAP_SUCCESS);
    }

    // Finished (or unfinished) starbases with their scanner ranges.
    struct ScanStarbase {
        int32_t owner;
        SectorPos_t at;
        int32_t scanRange;
        bool finished;
    };
    static void ScanStarbases(const std::vector<ScanStarbase> &list)
    {
        std::vector<Starbase> records;
        for (const ScanStarbase &b : list)
            records.push_back({b.owner, 7, b.at, 100.0, b.finished ? 100.0 : 99.5, b.scanRange});
        Starbases(records);
    }

    // A stellar object of the kind whose corners lie in the map cells.
    static void Object(uint32_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        const uint16_t k = GGalaxy.stellarCount;
        ASSERT_EQ(GalaxySetStellarCount((uint16_t)(k + 1)), 1);
        StellarObject_t *object = GalaxyGetStellarObject(k);
        object->kind = kind;
        object->link = STELLAR_NO_LINK;
        object->x1 = x1;
        object->y1 = y1;
        object->x2 = x2;
        object->y2 = y2;
    }
    // The same in the centre cell of a sector.
    static void ObjectIn(uint32_t kind, int32_t row, int32_t col)
    {
        Object(kind, col * SECTOR_CELLS + 2, row * SECTOR_CELLS + 2, col * SECTOR_CELLS + 2, row * SECTOR_CELLS + 2);
    }

    static void Ally(int32_t a, int32_t b)
    {
        GEmpires[a].relation[b] = EMPIRE_RELATION_ALLIANCE;
        GEmpires[b].relation[a] = EMPIRE_RELATION_ALLIANCE;
    }

    static const Sector_t &At_(int32_t row, int32_t col) { return *GalaxyGetSector(At(row, col)); }
    static int32_t Strength(int32_t empire, int32_t row, int32_t col) { return At_(row, col).scanStrength[empire]; }

    // Every non-zero strength of the empire.
    static Strengths NonZero(int32_t empire)
    {
        Strengths out;
        for (int32_t row = 0; row < MAP_ROWS; row++)
            for (int32_t col = 0; col < MAP_COLS; col++)
                if (Strength(empire, row, col) != 0)
                    out[{row, col}] = Strength(empire, row, col);
        return out;
    }
    // The sectors whose scanned set holds the race.
    static std::set<std::pair<int32_t, int32_t>> Scanned(int32_t race)
    {
        std::set<std::pair<int32_t, int32_t>> out;
        for (int32_t row = 0; row < MAP_ROWS; row++)
            for (int32_t col = 0; col < MAP_COLS; col++)
                if (RaceSetHas(&At_(row, col).scanned, race))
                    out.insert({row, col});
        return out;
    }
    // What one source of range and strength at (row, col) gives, worked out
    // here cell by cell from the falloff rule.
    static Strengths Expected(int32_t range, int32_t strength, int32_t row, int32_t col)
    {
        Strengths out;
        for (int32_t r = 0; r < MAP_ROWS; r++) {
            for (int32_t c = 0; c < MAP_COLS; c++) {
                const int32_t a = std::abs(r - row), b = std::abs(c - col);
                const int32_t t = std::max(a, b) + std::min(a, b) / 2;
                if (t <= range && strength != 0)
                    out[{r, c}] = strength * (range - t + 1);
            }
        }
        return out;
    }
    static std::set<std::pair<int32_t, int32_t>> Cells(const Strengths &strengths)
    {
        std::set<std::pair<int32_t, int32_t>> out;
        for (const auto &[cell, value] : strengths)
            out.insert(cell);
        return out;
    }
};

TEST_F(Scan, ApplyFallsOffByTheLongerOffsetAndHalfTheShorter)
{
    ScanApply(2, 3, 5, 5, 6);
    EXPECT_EQ(Strength(2, 5, 6), 20);
    EXPECT_EQ(Strength(2, 5, 9), 5);   // three straight
    EXPECT_EQ(Strength(2, 7, 7), 10);  // 2 + 1 / 2
    EXPECT_EQ(Strength(2, 7, 8), 5);   // 2 + 2 / 2
    EXPECT_EQ(Strength(2, 8, 8), 0);   // 3 + 2 / 2: out of range
    EXPECT_EQ(NonZero(2), Expected(3, 5, 5, 6));
    EXPECT_EQ(Scanned(2), Cells(Expected(3, 5, 5, 6)));
    for (int32_t e : {0, 1, 3, 4})
        EXPECT_TRUE(NonZero(e).empty()) << e;
}

TEST_F(Scan, ApplyIsClippedAtTheCornersAndAddsUp)
{
    struct Case {
        int32_t range, strength, row, col;
    } cases[] = {
        {2, 5, 0, 0}, {3, 10, MAP_ROWS - 1, MAP_COLS - 1}, {1, -32, 0, MAP_COLS - 1}, {0, 1, MAP_ROWS - 1, 0},
        // Beyond the distances of a 10-sector table: the whole grid and more.
        {12, 1, 0, 0}, {25, 2, 4, 6},
    };
    for (const Case &c : cases) {
        for (int32_t i = 0; i < GGalaxy.sectorCount; i++) {
            GGalaxy.sectors[i].scanStrength[1] = 0;
            RaceSetClear(&GGalaxy.sectors[i].scanned);
        }
        ScanApply(1, c.range, c.strength, c.row, c.col);
        EXPECT_EQ(NonZero(1), Expected(c.range, c.strength, c.row, c.col))
            << c.range << " at " << c.row << ", " << c.col;
        EXPECT_EQ(Scanned(1), Cells(Expected(c.range, 1, c.row, c.col))) << c.range;
    }
    // Sources add up.
    for (int32_t i = 0; i < GGalaxy.sectorCount; i++)
        GGalaxy.sectors[i].scanStrength[1] = 0;
    ScanApply(1, 1, 3, 0, 0);
    ScanApply(1, 2, 3, 0, 1);
    EXPECT_EQ(Strength(1, 0, 0), 3 * 2 + 3 * 2);
    EXPECT_EQ(Strength(1, 1, 1), 3 * 1 + 3 * 2);
}

TEST_F(Scan, ApplyForAllEmpiresMarksRaceFive)
{
    ScanApply(SCAN_ALL_EMPIRES, 1, -32, 3, 3);
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        EXPECT_EQ(NonZero(e), Expected(1, -32, 3, 3)) << e;
        EXPECT_TRUE(Scanned(e).empty()) << e;
    }
    EXPECT_EQ(Scanned(SCAN_ALL_EMPIRES), Cells(Expected(1, 1, 3, 3)));
    // Neither an empire nor the code for all: nothing.
    ScanApply(6, 2, 5, 5, 5);
    ScanApply(-1, 2, 5, 5, 5);
    ScanApply(0, -1, 5, 5, 5);
    EXPECT_TRUE(Scanned(6).empty());
    EXPECT_EQ(NonZero(0), Expected(1, -32, 3, 3));
    EXPECT_EQ(Scanned(0), (std::set<std::pair<int32_t, int32_t>>{}));
}

TEST_F(Scan, AShipWithoutScannerGivesOneInItsOwnSector)
{
    Ships(1, 3, At(4, 7), {kNoScanner});
    ScanCoverageTurnUpdate();
    EXPECT_EQ(NonZero(3), (Strengths{{{4, 7}, 1}}));
    EXPECT_EQ(Scanned(3), (std::set<std::pair<int32_t, int32_t>>{{4, 7}}));
}

TEST_F(Scan, EveryShipOfATaskForceCountsByItsClass)
{
    Ships(1, 0, At(2, 3), {kRange2, kNoScanner, kRange1});
    Ships(2, 0, At(2, 5), {kRange3});
    ScanCoverageTurnUpdate();
    Strengths expected = Expected(2, 5, 2, 3);
    for (const auto &[cell, value] : Expected(1, 5, 2, 3))
        expected[cell] += value;
    expected[{2, 3}] += 1;
    for (const auto &[cell, value] : Expected(3, 5, 2, 5))
        expected[cell] += value;
    EXPECT_EQ(NonZero(0), expected);
}

TEST_F(Scan, AlliesShareShipsAndStarbasesButNotSystems)
{
    Ally(1, 4);
    GEmpires[1].relation[2] = EMPIRE_RELATION_PEACE;
    GEmpires[2].relation[1] = EMPIRE_RELATION_PEACE;
    Ships(1, 1, At(1, 1), {kRange1});
    ScanStarbases({{1, At(8, 10), 2, true}});
    Colony(1, 0, 5, 6);
    Build(0, kScannerStructure, 1, 1);
    const int32_t systemRange = SolarGetScannerRange(0);
    ASSERT_GT(systemRange, 0);

    ScanCoverageTurnUpdate();
    Strengths shared = Expected(1, SCAN_STRENGTH_SHIP, 1, 1);
    for (const auto &[cell, value] : Expected(2, SCAN_STRENGTH_STARBASE, 8, 10))
        shared[cell] += value;
    Strengths own = shared;
    for (const auto &[cell, value] : Expected(systemRange, SCAN_STRENGTH_SYSTEM, 5, 6))
        own[cell] += value;
    EXPECT_EQ(NonZero(1), own);
    EXPECT_EQ(NonZero(4), shared);
    EXPECT_EQ(Scanned(4), Cells(shared));
    for (int32_t e : {0, 2, 3})
        EXPECT_TRUE(NonZero(e).empty()) << e;
}

TEST_F(Scan, SystemsScanByTheirPoweredScanner)
{
    StructureDef_t sensor;
    ASSERT_EQ(EdificeGet(kScannerStructure, &sensor), 1);
    Colony(2, 0, 4, 4);   // no scanner: its own sector
    Colony(2, 1, 4, 9);
    Build(1, kScannerStructure, 1, 0);   // a scanner without power: the same
    Colony(3, 2, 7, 2);
    Build(2, kScannerStructure, 1, 1);
    Place(3, 0, 0);       // nobody's: nothing
    Build(3, kScannerStructure, 1, 1);
    ScanCoverageTurnUpdate();
    Strengths expected = Expected(0, SCAN_STRENGTH_SYSTEM, 4, 4);
    expected[{4, 9}] = SCAN_STRENGTH_SYSTEM;
    EXPECT_EQ(NonZero(2), expected);
    EXPECT_EQ(NonZero(3), Expected(sensor.ownerValue[3], SCAN_STRENGTH_SYSTEM, 7, 2));
    EXPECT_TRUE(NonZero(0).empty());
}

TEST_F(Scan, OnlyFinishedStarbasesOfEmpiresScan)
{
    ScanStarbases({{0, At(3, 3), 2, true}, {0, At(6, 9), 3, false}, {ALIENS_MINOR_SHIPS, At(1, 10), 2, true}});
    ScanCoverageTurnUpdate();
    EXPECT_EQ(NonZero(0), Expected(2, SCAN_STRENGTH_STARBASE, 3, 3));
    EXPECT_TRUE(Scanned(ALIENS_MINOR_SHIPS).empty());
}

TEST_F(Scan, AFlaresReachCyclesWithTheTurn)
{
    ObjectIn(STELLAR_KIND_FLARE, 4, 4);   // row + col a multiple of four
    const int32_t reach[] = {0, 1, 2, 1, 0, 1, 2, 1};
    for (int32_t turn = 0; turn < 8; turn++) {
        GCurrentGame.turn = turn;
        ScanCoverageTurnUpdate();
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            EXPECT_EQ(NonZero(e), Expected(reach[turn], SCAN_STRENGTH_FLARE, 4, 4)) << "turn " << turn;
    }
    // Elsewhere the cycle starts further on: (2 + 3 + turn 0) & 3 = 1.
    GalaxyGetStellarObject(0)->x1 = 3 * SECTOR_CELLS + 1;
    GalaxyGetStellarObject(0)->y1 = 2 * SECTOR_CELLS + 4;
    GCurrentGame.turn = 0;
    ScanCoverageTurnUpdate();
    EXPECT_EQ(NonZero(0), Expected(1, SCAN_STRENGTH_FLARE, 2, 3));
}

TEST_F(Scan, StellarObjectsLowerEveryEmpire)
{
    struct Case {
        uint32_t kind;
        int32_t x1, y1, x2, y2;
        Strengths expected;
    } cases[] = {
        {STELLAR_KIND_SECTOR_CENTRE, 32, 22, 32, 22, Expected(1, SCAN_STRENGTH_SECTOR_CENTRE, 4, 6)},
        {STELLAR_KIND_DARK, 13, 48, 13, 48, {{{9, 2}, SCAN_STRENGTH_DARK}}},
        // A rectangle of 2 x 2 sectors, corners in either order.
        {STELLAR_KIND_SPREAD, 14, 7, 5, 13, {{{1, 1}, -64}, {{1, 2}, -64}, {{2, 1}, -64}, {{2, 2}, -64}}},
        // Past the bottom and right edges, and past the top-left: clipped.
        {STELLAR_KIND_SPREAD, 61, 47, 80, 70, {{{9, 12}, -64}}},
        {STELLAR_KIND_SPREAD, 55, 35, 80, 44, {{{7, 11}, -64}, {{7, 12}, -64}, {{8, 11}, -64}, {{8, 12}, -64}}},
        {STELLAR_KIND_SPREAD, -12, -1, 3, 2, {{{0, 0}, -64}}},
        {STELLAR_KIND_SPREAD, -12, 7, 3, 9, {{{1, 0}, -64}}},
        {STELLAR_KIND_SPREAD, -12, -8, -1, -1, {}},
        {STELLAR_KIND_WORMHOLE, 32, 22, 32, 22, {}},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(GalaxySetStellarCount(0), 1);
        Object(c.kind, c.x1, c.y1, c.x2, c.y2);
        ScanCoverageTurnUpdate();
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            EXPECT_EQ(NonZero(e), c.expected) << "kind " << c.kind << " at " << c.x1 << ", " << c.y1 << " empire " << e;
    }
    // Only the sources that spread through ScanApply mark race 5.
    EXPECT_EQ(Scanned(SCAN_ALL_EMPIRES), Cells(Expected(1, 1, 4, 6)));
}

TEST_F(Scan, APulsarsConeTurnsWithTheTurn)
{
    const int32_t cone[4][5] = {{-32, -16, -8, -4, -2}, {0, -16, -8, -4, -2}, {0, 0, -4, -2, 0}, {0, 0, 0, -2, 0}};
    // (dr, dc) of ring e and step i by direction.
    auto offset = [](int32_t k, int32_t e, int32_t i) {
        switch (k) {
        case 0: return std::make_pair(e, i);
        case 1: return std::make_pair(-e, i);
        case 2: return std::make_pair(-i, e);
        case 3: return std::make_pair(-i, -e);
        case 4: return std::make_pair(-e, -i);
        case 5: return std::make_pair(e, -i);
        case 6: return std::make_pair(i, -e);
        default: return std::make_pair(i, e);
        }
    };
    const int32_t row = 4, col = 6;
    ObjectIn(STELLAR_KIND_PULSAR, row, col);
    for (int32_t turn = 0; turn < 8; turn++) {
        GCurrentGame.turn = turn;
        const int32_t k = (turn + col + row) & 7;
        Strengths expected;
        for (int32_t e = 0; e < 4; e++)
            for (int32_t i = 0; i < 5; i++) {
                const auto [dr, dc] = offset(k, e, i);
                if (cone[e][i] != 0 && row + dr >= 0 && row + dr < MAP_ROWS && col + dc >= 0 && col + dc < MAP_COLS)
                    expected[{row + dr, col + dc}] += cone[e][i];
            }
        ScanCoverageTurnUpdate();
        EXPECT_EQ(NonZero(1), expected) << "turn " << turn;
    }
    // Direction 0: the apex, the steps along its row to the right, the
    // rings in the rows below.
    GCurrentGame.turn = 6;   // (6 + 6 + 4) & 7 = 0
    ScanCoverageTurnUpdate();
    EXPECT_EQ(Strength(0, 4, 6), -32);
    EXPECT_EQ(Strength(0, 4, 10), -2);
    EXPECT_EQ(Strength(0, 7, 9), -2);
    EXPECT_EQ(Strength(0, 4, 5), 0);
    // At the edges the cone is clipped.
    GalaxyGetStellarObject(0)->x1 = 2;
    GalaxyGetStellarObject(0)->y1 = 2;
    GCurrentGame.turn = 4;   // direction 4: up and left, all outside but the apex
    ScanCoverageTurnUpdate();
    EXPECT_EQ(NonZero(2), (Strengths{{{0, 0}, -32}}));
    GalaxyGetStellarObject(0)->y1 = 4 * SECTOR_CELLS + 2;
    GCurrentGame.turn = 0;   // the same direction from the left edge: the rings above lie in the grid
    ScanCoverageTurnUpdate();
    EXPECT_EQ(NonZero(2), (Strengths{{{4, 0}, -32}}));
}

TEST_F(Scan, StrengthsCanFallBelowZero)
{
    Ships(1, 0, At(4, 6), {kRange1});
    ObjectIn(STELLAR_KIND_SECTOR_CENTRE, 4, 6);
    ScanCoverageTurnUpdate();
    EXPECT_EQ(Strength(0, 4, 6), 10 - 64);
    EXPECT_EQ(Strength(0, 5, 6), 5 - 32);
    EXPECT_TRUE(RaceSetHas(&At_(4, 6).scanned, 0));
}

TEST_F(Scan, TeamGamesGiveAlliesTheBestStrength)
{
    Ally(0, 1);
    Ally(1, 2);
    Colony(0, 0, 2, 2);   // 15 in its own sector
    Colony(2, 1, 6, 6);
    Ships(1, 2, At(2, 2), {kNoScanner, kNoScanner});
    Ships(2, 3, At(2, 2), {kRange3});

    GCurrentGame.victory = GAME_VICTORY_KILLALL;
    ScanCoverageTurnUpdate();
    // Allies of the owner share the ships: empire 1 gets 2 from empire 2's.
    EXPECT_EQ(Strength(0, 2, 2), 15);
    EXPECT_EQ(Strength(1, 2, 2), 2);
    EXPECT_EQ(Strength(2, 2, 2), 2);
    EXPECT_EQ(Strength(2, 6, 6), 15);
    EXPECT_EQ(Strength(1, 6, 6), 0);

    GCurrentGame.victory = GAME_VICTORY_BUDDYKILL;
    ScanCoverageTurnUpdate();
    // Empire 0 and 1 first take 15; then 1 passes it on to 2; empire 0 is
    // no ally of 2, so the best of 2 and its allies is 15 too.
    for (int32_t e : {0, 1, 2})
        EXPECT_EQ(Strength(e, 2, 2), 15) << e;
    EXPECT_EQ(Strength(3, 2, 2), 20);
    EXPECT_EQ(Strength(0, 6, 6), 15);   // through empire 1
    EXPECT_EQ(Strength(1, 6, 6), 15);
    EXPECT_EQ(Strength(4, 6, 6), 0);
}

TEST_F(Scan, TheRevealedMapKeepsItsStrengths)
{
    struct Case {
        int32_t debugFlags;
        int32_t kept;
    } cases[] = {{0, 0}, {GAME_DEBUG_REVEAL_MAP, 1}, {GAME_DEBUG_REVEAL_MAP | GAME_DEBUG_REVEAL_ALL, 0},
                 {GAME_DEBUG_REVEAL_ALL, 0}};
    Ships(1, 4, At(0, 0), {kNoScanner});
    for (const Case &c : cases) {
        for (int32_t i = 0; i < GGalaxy.sectorCount; i++)
            for (int32_t e = 0; e < MAX_EMPIRES; e++)
                GGalaxy.sectors[i].scanStrength[e] = 65000;
        GCurrentGame.debugFlags = c.debugFlags;
        ScanCoverageTurnUpdate();
        EXPECT_EQ(Strength(4, 0, 0), c.kept ? 65001 : 1) << c.debugFlags;
        EXPECT_EQ(Strength(2, 5, 5), c.kept ? 65000 : 0) << c.debugFlags;
    }
    // The scanned sets are only ever marked.
    EXPECT_TRUE(RaceSetHas(&At_(0, 0).scanned, 4));
}

TEST_F(Scan, SystemsScanWithoutFleetHeapsAndNothingWithoutSectors)
{
    Colony(1, 0, 3, 3);
    MilitaryFreeHeaps();
    ScanCoverageTurnUpdate();
    EXPECT_EQ(NonZero(1), (Strengths{{{3, 3}, SCAN_STRENGTH_SYSTEM}}));
    SectorTablesFree();
    ScanCoverageTurnUpdate();
    ScanApply(0, 3, 5, 1, 1);
    EXPECT_EQ(GGalaxy.sectors, nullptr);
}

}  // namespace
