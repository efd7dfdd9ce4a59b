// Path finding: radii, the range zones of the turn, the zones of other
// owners, floods and read-backs, the object mask, sectors in a zone and the
// turns a path takes.
#include "source/game/map/pathfind.h"

#include <algorithm>
#include <set>
#include <utility>

#include "tests/source/game/map/mapfixture.h"

namespace {

using Cells = std::set<std::pair<int32_t, int32_t>>;
using Path = std::vector<std::pair<int32_t, int32_t>>;

// The helpers follow the two kinds of grid in play. Range grids, one per empire, hold a zone value
// for each sector; the single work grid holds the costs of the last flood. Tests either let
// PathFindGridMapTurnUpdate build the range grids or write them by hand, then flood and read the
// result back.
class PathFind : public MapTest {
protected:
    // The expected grid value at sector distance t from one source.
    static double ZoneAt(int32_t t, const PathFindRadii_t &r)
    {
        // The radii are inclusive and grow outwards, so the first one that fits decides. With
        // radii 4, 5 and 7, distance 5 is medium, 6 and 7 are long, and 8 is out.
        if (t <= r.shortRange)
            return PATHFIND_CELL_SHORT;
        if (t <= r.mediumRange)
            return PATHFIND_CELL_MEDIUM;
        if (t <= r.longRange)
            return PATHFIND_CELL_LONG;
        return PATHFIND_CELL_OUT;
    }
    static int32_t Distance(SectorPos_t a, int32_t row, int32_t col)
    {
        // The longer leg plus half the shorter, rounded down: from (4, 6) to (9, 0) the legs are 5
        // and 6, which gives 6 + 2 = 8. This counts sectors for the zones and is not the cost of a
        // path, where a diagonal step costs 1.5.
        const int32_t dr = std::abs(a.row - row), dc = std::abs(a.col - col);
        return std::max(dr, dc) + std::min(dr, dc) / 2;
    }
    // Checks every cell of the owner's grid against zones around one source.
    static void ExpectZonesAround(int32_t owner, SectorPos_t source, const PathFindRadii_t &r)
    {
        const GridMap_t *grid = PathFindGetRangeGrid(owner);
        // A failed ASSERT leaves only this helper, not the test that called it. It is here to keep
        // the loop below from reading through a null grid.
        ASSERT_NE(grid, nullptr);
        for (int32_t row = 0; row < MAP_ROWS; row++)
            for (int32_t col = 0; col < MAP_COLS; col++)
                EXPECT_EQ(GridMapGet(grid, row, col), ZoneAt(Distance(source, row, col), r))
                    << "owner " << owner << " at " << row << ", " << col;
    }
    static void ExpectAllOut(int32_t owner)
    {
        const GridMap_t *grid = PathFindGetRangeGrid(owner);
        ASSERT_NE(grid, nullptr);
        // Every cell is compared, so a single sector that wrongly got a zone fails the test.
        for (int32_t i = 0; i < MAP_ROWS * MAP_COLS; i++)
            EXPECT_EQ(grid->cells[i], PATHFIND_CELL_OUT) << "owner " << owner << " cell " << i;
    }
    static PathFindRadii_t Radii(int32_t owner)
    {
        // These are the radii at the owner's present research, so expectations built from them
        // follow the game state and not a fixed table.
        PathFindRadii_t r;
        PathFindGetRangeRadii(owner, &r);
        return r;
    }
    // The next flood or path search overwrites the work grid, so a cost must be read before
    // another one runs. Reached sectors hold a cost of 0 or more; sectors not reached keep their
    // negative zone value.
    static double Cost(int32_t row, int32_t col) { return GridMapGet(PathFindGetWorkGrid(), row, col); }
    // Fills the empire's range grid by hand: short range everywhere but the
    // barred cells.
    static void OpenGridWithBars(int32_t empire, const Cells &barred)
    {
        GridMap_t *grid = PathFindGetRangeGrid(empire);
        GridMapFill(grid, PATHFIND_CELL_SHORT);
        // A bar is subtracted from the zone value instead of replacing it. The result lies below
        // the limit of every range class, so floods stay out, while the zone underneath can still
        // be worked out.
        for (const auto &cell : barred)
            GridMapSet(grid, PATHFIND_CELL_SHORT - PATHFIND_BARRED, cell.first, cell.second);
    }
    // The flood as the generic node heap runs it: the starting grid of the
    // owner's range grid (short range everywhere for monsters), the object
    // mask as built now, each sector costed when first reached.
    static std::vector<double> ReferenceFlood(SectorPos_t start, int32_t rangeClass, int32_t owner)
    {
        std::vector<double> cells(MAP_ROWS * MAP_COLS, PATHFIND_CELL_SHORT);
        // Empires start from their own grid. The tests call this with empire 0 and a monster only;
        // a race without a grid would give a null pointer here.
        if (owner < RACE_NONE) {
            const GridMap_t *grid = PathFindGetRangeGrid(owner);
            std::copy(grid->cells, grid->cells + MAP_ROWS * MAP_COLS, cells.begin());
        }
        // The lowest zone value a flood may enter. Class 1, for example, enters short and medium
        // sectors but not long ones. With an unknown class the limit is 0, which no negative zone
        // value meets, so only the start is reached.
        const double limit = rangeClass == 0 ? PATHFIND_CELL_SHORT
                             : rangeClass == 1 ? PATHFIND_CELL_MEDIUM
                             : rangeClass == 2 ? PATHFIND_CELL_LONG
                                               : 0.0;
        struct Node {
            double cost;
            int32_t row, col;
        };
        // Nodes of equal cost compare as equal, so the heap's own arrangement decides which of
        // them leaves first. The order matters because a sector keeps the first cost it is given.
        GHeap_t *heap = GHeapCreate(
            [](const void *a, const void *b) {
                const double x = ((const Node *)a)->cost, y = ((const Node *)b)->cost;
                return x < y ? -1 : (x > y ? 1 : 0);
            },
            NULL, NULL, NULL, (uint32_t)sizeof(Node), 4, GHEAP_GROWABLE);
        // The start is costed before the loop, whatever its zone, bar or mask, and so is never
        // entered again.
        cells[start.row * MAP_COLS + start.col] = 0.0;
        Node node = {0.0, start.row, start.col};
        GHeapInsert(heap, &node);
        while (GHeapPop(heap, &node)) {
            // The block around the node is cut at the edges of the grid. It includes the node
            // itself, which already has a cost and is skipped below.
            for (int32_t row = std::max(node.row - 1, 0); row <= std::min(node.row + 1, MAP_ROWS - 1); row++) {
                for (int32_t col = std::max(node.col - 1, 0); col <= std::min(node.col + 1, MAP_COLS - 1); col++) {
                    double &value = cells[row * MAP_COLS + col];
                    // Three reasons to pass a sector by: it already has a cost, its zone lies
                    // beyond the range class or is barred, or an object of the mask stands in it.
                    if (value >= PATHFIND_CELL_MARKED || value < limit || PathFindGetObjectMask(At(row, col)) != 0)
                        continue;
                    Node next = {node.cost + (row == node.row || col == node.col ? 1.0 : 1.5), row, col};
                    // The cost is final as soon as it is written. If two nodes of cost 2 touch the
                    // same sector, one straight and one diagonally, it gets 3.0 or 3.5 depending
                    // on which node was popped first. Writing it now also puts each sector on the
                    // heap only once.
                    value = next.cost;
                    GHeapInsert(heap, &next);
                }
            }
        }
        GHeapDestroy(heap);
        return cells;
    }
    static std::vector<double> WorkCells()
    {
        // A copy of the cells lets a whole flood be compared with ReferenceFlood in one check,
        // including the zone values left in sectors that were not reached.
        const GridMap_t *work = PathFindGetWorkGrid();
        return std::vector<double>(work->cells, work->cells + MAP_ROWS * MAP_COLS);
    }
};

TEST_F(PathFind, RadiiByOwnerAndLevel)
{
    struct Case {
        // Levels outside the table are drawn to its ends: level -3 gives empire 4 its level 0
        // radii, and level 25 gives empire 1 the same as level 10. Owners 36 and 44 have the same
        // radii at levels 0 and 3.
        int32_t owner, level;
        PathFindRadii_t radii;
    } cases[] = {
        {0, 0, {1, 2, 3}},  {1, 0, {1, 2, 4}},  {2, 0, {1, 2, 4}},   {3, 0, {1, 2, 3}},  {4, 0, {1, 2, 3}},
        {3, 4, {2, 3, 5}},  {2, 5, {2, 4, 6}},  {4, 7, {3, 4, 6}},   {0, 7, {2, 4, 6}},  // empire 0's own row
        {3, 9, {4, 5, 6}},  {1, 10, {4, 5, 7}}, {1, 25, {4, 5, 7}},  {4, -3, {1, 2, 3}},
        {5, 0, {1, 2, 3}},  {20, 3, {2, 3, 4}}, {34, 10, {4, 5, 7}}, {35, 6, {3, 4, 5}},
        {36, 0, {4, 5, 7}}, {44, 3, {4, 5, 7}},
    };
    for (const Case &c : cases) {
        PathFindRadii_t r;
        PathFindRangeRadiiAtLevel(c.owner, c.level, &r);
        EXPECT_EQ(r.shortRange, c.radii.shortRange) << "owner " << c.owner << " level " << c.level;
        EXPECT_EQ(r.mediumRange, c.radii.mediumRange) << "owner " << c.owner << " level " << c.level;
        EXPECT_EQ(r.longRange, c.radii.longRange) << "owner " << c.owner << " level " << c.level;
    }
    // Without research (level 0) the last row counts.
    struct Level0 {
        int32_t owner;
        PathFindRadii_t radii;
    } noResearch[] = {{0, {4, 5, 6}}, {1, {4, 5, 7}}, {ALIENS_MINOR_A, {4, 5, 7}}, {MAP_MONSTER, {4, 5, 7}}};
    for (const Level0 &c : noResearch) {
        // This asks for the radii through the owner's research, where level 0 selects the last
        // row. Asking for level 0 directly, as above, gives the first row: empire 1 gets 1, 2, 4
        // there but 4, 5, 7 here. The zones in the tests below are wide for that reason.
        const PathFindRadii_t r = Radii(c.owner);
        EXPECT_EQ(r.shortRange, c.radii.shortRange) << c.owner;
        EXPECT_EQ(r.mediumRange, c.radii.mediumRange) << c.owner;
        EXPECT_EQ(r.longRange, c.radii.longRange) << c.owner;
    }
}

TEST_F(PathFind, OctileDistance)
{
    struct Case {
        // Longer leg plus half the shorter: (0, 9) to (4, 0) has legs 4 and 9, so 9 + 2 = 11.
        SectorPos_t a, b;
        double d;
    } cases[] = {{At(0, 0), At(0, 0), 0.0}, {At(2, 3), At(2, 6), 3.0}, {At(1, 1), At(3, 3), 3.0},
                 {At(5, 1), At(1, 3), 5.0}, {At(0, 9), At(4, 0), 11.0}};
    for (const Case &c : cases) {
        EXPECT_EQ(PathFindOctileDistance(c.a, c.b), c.d);
        EXPECT_EQ(PathFindOctileDistance(c.b, c.a), c.d);
    }
}

TEST_F(PathFind, APoweredShipyardMakesTheEmpiresZones)
{
    Colony(1, 0, 4, 6);
    Shipyard(0);
    Colony(3, 1, 2, 2);
    Shipyard(1, 0);   // unpowered: no zones
    // Shipyards placed before this call have no effect on the range grids until it runs.
    PathFindGridMapTurnUpdate();
    ExpectZonesAround(1, At(4, 6), Radii(1));
    ExpectAllOut(3);
    EXPECT_EQ(PathFindGetRangeZone(1, At(4, 6)), PATHFIND_ZONE_SHORT);
    EXPECT_EQ(PathFindGetRangeZone(1, At(4, 11)), PATHFIND_ZONE_MEDIUM);   // 5 away
    EXPECT_EQ(PathFindGetRangeZone(1, At(4, 0)), PATHFIND_ZONE_LONG);      // 6
    EXPECT_EQ(PathFindGetRangeZone(1, At(6, 0)), PATHFIND_ZONE_LONG);      // 6 + 2 / 2 = 7
    EXPECT_EQ(PathFindGetRangeZone(1, At(9, 0)), PATHFIND_ZONE_NONE);      // 6 + 5 / 2 = 8
    EXPECT_EQ(PathFindGetRangeZone(3, At(2, 2)), PATHFIND_ZONE_NONE);
}

TEST_F(PathFind, StarbasesOfTheMainRoleAndFinishedOutpostsMakeZones)
{
    Starbases({
        {0, 7, At(2, 2), 100.0, 10.0},    // unfinished, still counts
        {2, 6, At(5, 5), 100.0, 99.0},    // unfinished outpost: none
        {4, 6, At(7, 9), 100.0, 100.0},   // finished outpost
    });
    // Role 7 makes zones with 10 of 100 built, while role 6 needs its full cost: 99 of 100 leaves
    // empire 2 without any zone.
    PathFindGridMapTurnUpdate();
    ExpectZonesAround(0, At(2, 2), Radii(0));
    ExpectAllOut(2);
    ExpectZonesAround(4, At(7, 9), Radii(4));
}

TEST_F(PathFind, AlliesAndAffiliatedPeacesShareTheirZones)
{
    Colony(0, 0, 1, 1);
    Shipyard(0);
    // Relations are stored once for each side, so both entries are set to keep the pair
    // consistent.
    GEmpires[0].relation[2] = GEmpires[2].relation[0] = EMPIRE_RELATION_ALLIANCE;
    // Peace between 0 and 3, but no treaty of affiliation: not shared.
    GEmpires[0].relation[3] = GEmpires[3].relation[0] = EMPIRE_RELATION_PEACE;
    // Peace between 0 and 4 with an affiliated peace treaty: shared.
    GEmpires[0].relation[4] = GEmpires[4].relation[0] = EMPIRE_RELATION_PEACE;
    Treaty_t treaty;
    TreatyInit(&treaty);
    treaty.type = TREATY_PEACE;
    treaty.partyA = 4;
    treaty.partyB = 0;
    treaty.peaceLevel = 2;
    ASSERT_GE(TreatyCreate(&treaty), 0);
    // The record is used again with type and partyB unchanged, so this is a second peace treaty
    // with empire 0 that differs only in the partner and in its level: 2 shares zones, 1 does not.
    treaty.partyA = 3;
    treaty.peaceLevel = 1;
    ASSERT_GE(TreatyCreate(&treaty), 0);
    PathFindGridMapTurnUpdate();
    ExpectZonesAround(0, At(1, 1), Radii(0));
    // Empires 2 and 4 own no shipyard. What they receive are empire 0's zones, drawn with empire
    // 0's radii and not with their own.
    ExpectZonesAround(2, At(1, 1), Radii(0));
    ExpectZonesAround(4, At(1, 1), Radii(0));
    ExpectAllOut(3);
    ExpectAllOut(1);
}

TEST_F(PathFind, AnAffiliatedShipbuildingRaceWidensTheEmpiresZones)
{
    // The minor races' home is system 5.
    Place(5, 8, 11);
    Shipyard(5);
    // The treaty state is kept by the race and indexed by empire.
    GAliens[ALIENS_MINOR_SHIPS].treatyState[2] = ALIEN_TREATY_AFFILIATION;
    GAliens[ALIENS_MINOR_SHIPS].treatyState[3] = ALIEN_TREATY_MEMBERSHIP;   // only affiliation counts
    PathFindGridMapTurnUpdate();
    // The race supplies the place, the empire the reach: the zones lie around the race's home but
    // use empire 2's radii.
    ExpectZonesAround(2, At(8, 11), Radii(2));
    ExpectAllOut(3);
}

TEST_F(PathFind, ClosedSectorsAreBarredButKeepTheirZone)
{
    Colony(0, 0, 4, 4);
    Shipyard(0);
    // Passage must be closed after Colony, because placing a system opens every sector again. It
    // must also come before the turn update, which turns closed passage into bars.
    GalaxyGetSector(At(4, 5))->passage[0] = 0;    // short range
    GalaxyGetSector(At(4, 9))->passage[0] = 0;    // medium
    GalaxyGetSector(At(9, 12))->passage[0] = 0;   // out of range: stays -5
    GalaxyGetSector(At(4, 6))->passage[1] = 0;    // another empire's passage
    PathFindGridMapTurnUpdate();
    const GridMap_t *grid = PathFindGetRangeGrid(0);
    EXPECT_EQ(GridMapGet(grid, 4, 5), PATHFIND_CELL_SHORT - PATHFIND_BARRED);
    EXPECT_EQ(GridMapGet(grid, 4, 9), PATHFIND_CELL_MEDIUM - PATHFIND_BARRED);
    // (9, 12) is 8 + 5 / 2 = 10 away and beyond long range. A closed sector out of range gets no
    // bar, so its value must be exactly the plain one.
    EXPECT_EQ(GridMapGet(grid, 9, 12), PATHFIND_CELL_OUT);
    EXPECT_EQ(GridMapGet(grid, 4, 6), PATHFIND_CELL_SHORT);
    // PathFindGetRangeZone looks through a bar and gives the zone underneath, while
    // PathFindGetOpenRangeZone gives no zone for a barred sector.
    EXPECT_EQ(PathFindGetRangeZone(0, At(4, 5)), PATHFIND_ZONE_SHORT);
    EXPECT_EQ(PathFindGetOpenRangeZone(0, At(4, 5)), PATHFIND_ZONE_NONE);
    EXPECT_EQ(PathFindGetRangeZone(0, At(4, 9)), PATHFIND_ZONE_MEDIUM);
    EXPECT_EQ(PathFindGetOpenRangeZone(0, At(4, 9)), PATHFIND_ZONE_NONE);
    EXPECT_EQ(PathFindGetOpenRangeZone(0, At(4, 6)), PATHFIND_ZONE_SHORT);
    EXPECT_EQ(PathFindGetRangeZone(0, At(9, 12)), PATHFIND_ZONE_NONE);
}

TEST_F(PathFind, TaskForceRangeReadsThroughBars)
{
    Colony(0, 0, 4, 4);
    Shipyard(0);
    GalaxyGetSector(At(4, 9))->passage[0] = 0;
    PathFindGridMapTurnUpdate();
    TaskForce_t tf;
    ShipTaskForceInit(&tf);
    tf.owner = 0;
    struct Case {
        // The distances from (4, 4) are 4, 5 and 6 for columns 8, 9 and 10, so those sectors are
        // short, medium and long for empire 0. A class of 1.9 is enough for medium, and even class
        // 10 does not reach a sector that lies out of range.
        double rangeClass;
        SectorPos_t at;
        int32_t inRange;
    } cases[] = {
        {0.0, At(4, 8), 1}, {0.0, At(4, 9), 0}, {1.9, At(4, 9), 1},   // barred medium, read through
        {1.0, At(4, 10), 0}, {2.0, At(4, 10), 1}, {2.0, At(9, 12), 0}, {10.0, At(9, 12), 0},
    };
    for (const Case &c : cases) {
        tf.range = c.rangeClass;
        EXPECT_EQ(PathFindInTaskForceRange(&tf, c.at), c.inRange)
            << "class " << c.rangeClass << " at " << c.at.row << ", " << c.at.col;
    }
}

TEST_F(PathFind, StraightStepsCostOneAndDiagonalStepsOneAndAHalf)
{
    struct Case {
        // A path is listed from the goal back and leaves out the start. The way to (8, 3) goes
        // straight to (6, 5) and then takes two diagonals: 1 + 1.5 + 1.5 = 4.
        SectorPos_t goal;
        double cost;
        Path path;
    } cases[] = {
        {At(5, 8), 3.0, {{5, 8}, {5, 7}, {5, 6}}},   // three straight steps
        {At(7, 7), 3.0, {{7, 7}, {6, 6}}},           // two diagonal steps
        {At(5, 6), 1.0, {{5, 6}}},
        {At(2, 5), 3.0, {{2, 5}, {3, 5}, {4, 5}}},
        {At(8, 3), 4.0, {{8, 3}, {7, 4}, {6, 5}}},   // two diagonal, one straight
    };
    for (const Case &c : cases) {
        const int32_t id = PathFindFindPath(At(5, 5), c.goal, 0, MAP_MONSTER, 0);
        ASSERT_NE(id, 0) << c.goal.row << ", " << c.goal.col;
        EXPECT_EQ(Cost(c.goal.row, c.goal.col), c.cost) << c.goal.row << ", " << c.goal.col;
        EXPECT_EQ(Positions(PathListGet(MAP_MONSTER, id)), c.path) << c.goal.row << ", " << c.goal.col;
        // Turns count sectors, not cost, and are rounded up. (5, 8) and (7, 7) both cost 3.0, but
        // at speed 2 the three sectors of the first take two turns and the two of the second take
        // one.
        EXPECT_EQ(PathFindTurnsForPath(id, MAP_MONSTER, 2.0), ((int32_t)c.path.size() + 1) / 2);
    }
    EXPECT_EQ(Cost(5, 5), 0.0);
}

TEST_F(PathFind, NoPathFromTheStartToItself)
{
    // An id of 0 means that there is no path, so a path that is found must have another number.
    EXPECT_EQ(PathFindFindPath(At(3, 3), At(3, 3), 0, MAP_MONSTER, 0), 0);
    EXPECT_EQ(PathFindPathExists(At(3, 3), At(3, 3), 0, MAP_MONSTER, 0), 0);
    // The empire's grid is opened first, so that the 0 below comes from the equal start and goal
    // and not from a closed grid.
    OpenGridWithBars(0, {});
    EXPECT_EQ(PathFindFindPath(At(3, 3), At(3, 3), 0, 0, 0), 0);
    EXPECT_EQ(PathListGetCount(0), 0);
    EXPECT_EQ(PathListGetCount(MAP_MONSTER), 0);
    // A goal outside the grid has no path either.
    EXPECT_EQ(PathFindFindPath(At(3, 3), At(MAP_ROWS, 0), 0, MAP_MONSTER, 0), 0);
}

TEST_F(PathFind, MonstersMoveEverywhereAtShortRange)
{
    for (int32_t owner : {35, MAP_MONSTER, 44}) {
        ASSERT_EQ(PathFindFlood(At(0, 0), 0, owner), 1);
        for (int32_t row = 0; row < MAP_ROWS; row++) {
            for (int32_t col = 0; col < MAP_COLS; col++) {
                // A cost of 0 or more in each cell means that the flood from the corner reached
                // the whole grid.
                EXPECT_GE(Cost(row, col), 0.0) << owner << " at " << row << ", " << col;
                EXPECT_EQ(PathFindGetRangeZone(owner, At(row, col)), PATHFIND_ZONE_SHORT);
            }
        }
    }
    // Even with every empire out of range.
    PathFindGridMapTurnUpdate();
    // No empire has a shipyard, so the update leaves all their grids out of range. The monster
    // crosses from corner to corner because it does not use them.
    EXPECT_NE(PathFindFindPath(At(9, 12), At(0, 0), 0, MAP_MONSTER, 0), 0);
}

TEST_F(PathFind, BarredSectorsAreNeverEntered)
{
    // A barred wall down column 6 with one open sector at row 8.
    Cells wall;
    // A step changes the column by one at most, so no step can jump over a full column, not even a
    // diagonal one. The way from column 2 to column 10 has to use (8, 6).
    for (int32_t row = 0; row < MAP_ROWS; row++)
        if (row != 8)
            wall.insert({row, 6});
    OpenGridWithBars(0, wall);
    const int32_t id = PathFindFindPath(At(2, 2), At(2, 10), 0, 0, 0);
    ASSERT_NE(id, 0);
    const Path path = Positions(PathListGet(0, id));
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), std::make_pair(2, 10));
    bool throughGap = false;
    for (const auto &p : path) {
        EXPECT_EQ(wall.count(p), 0u) << p.first << ", " << p.second;
        throughGap = throughGap || p == std::make_pair(8, 6);
    }
    EXPECT_TRUE(throughGap);
    // Barred sectors keep their negative value in the work grid, which shows that the flood never
    // gave them a cost.
    for (const auto &cell : wall)
        EXPECT_LT(Cost(cell.first, cell.second), 0.0) << cell.first << ", " << cell.second;
    // Closed all the way down: unreachable.
    wall.insert({8, 6});
    OpenGridWithBars(0, wall);
    EXPECT_EQ(PathFindFindPath(At(2, 2), At(2, 10), 0, 0, 0), 0);
    // Class 2 does not help either, since a bar puts the sector below the long limit too. The
    // check after this one shows that the near side of the wall is still reachable.
    EXPECT_EQ(PathFindPathExists(At(2, 2), At(2, 10), 2, 0, 0), 0);
    EXPECT_EQ(PathFindPathExists(At(2, 2), At(2, 5), 2, 0, 0), 1);
    // The failed search stored nothing, and PathFindPathExists does not store the path it finds.
    EXPECT_EQ(PathListGetCount(0), 1);   // only the first path stays stored
}

TEST_F(PathFind, TheRangeClassLimitsTheFlood)
{
    // Short range in columns 0-3, medium 4-6, long 7-9, out beyond.
    GridMap_t *grid = PathFindGetRangeGrid(1);
    for (int32_t row = 0; row < MAP_ROWS; row++)
        for (int32_t col = 0; col < MAP_COLS; col++)
            GridMapSet(grid, col < 4 ? -2.0 : col < 7 ? -3.0 : col < 10 ? -4.0 : -5.0, row, col);
    struct Case {
        int32_t rangeClass;
        // Classes 3 and -1 are unknown and reach no column, hence the -1. The flood still reports
        // success for them and gives the start its cost of 0.
        int32_t lastCol;   // the last column reached
    } cases[] = {{0, 3}, {1, 6}, {2, 9}, {3, -1}, {-1, -1}};
    for (const Case &c : cases) {
        ASSERT_EQ(PathFindFlood(At(4, 0), c.rangeClass, 1), 1);
        // Column 0 is left out because the start lies there and has a cost in every case.
        for (int32_t col = 1; col < MAP_COLS; col++)
            EXPECT_EQ(Cost(4, col) >= 0.0, col <= c.lastCol) << "class " << c.rangeClass << " column " << col;
        EXPECT_EQ(Cost(4, 0), 0.0);
    }
}

TEST_F(PathFind, OtherOwnersUseTheirTreatyEmpireOrTheirHome)
{
    Colony(1, 0, 2, 2);
    Shipyard(0);
    Place(5, 7, 10);   // the minor races' home
    PathFindGridMapTurnUpdate();
    // Race 5: no shipyard at home, no treaty: no grid.
    EXPECT_EQ(PathFindGetRangeGrid(ALIENS_MINOR_A), nullptr);
    EXPECT_EQ(PathFindGetRangeZone(ALIENS_MINOR_A, At(7, 10)), PATHFIND_ZONE_NONE);
    EXPECT_EQ(PathFindFlood(At(7, 10), 2, ALIENS_MINOR_A), 0);
    EXPECT_EQ(PathFindFindPath(At(7, 10), At(7, 11), 2, ALIENS_MINOR_A, 0), 0);
    // A member of empire 1 moves in empire 1's zones.
    GAliens[ALIENS_MINOR_A].treatyState[1] = ALIEN_TREATY_MEMBERSHIP;
    // No turn update runs after the treaty changes, so the grid of such a race has to follow its
    // present treaties and home at the moment it is asked for.
    ExpectZonesAround(ALIENS_MINOR_A, At(2, 2), Radii(1));
    EXPECT_NE(PathFindFindPath(At(2, 2), At(2, 4), 0, ALIENS_MINOR_A, 0), 0);
    // A race with a home shipyard and no treaty: its own zones.
    Shipyard(5);
    ExpectZonesAround(ALIENS_MINOR_SHIPS, At(7, 10), Radii(ALIENS_MINOR_SHIPS));
    // Friendship is no treaty that shares zones.
    GAliens[ALIENS_MINOR_SHIPS].treatyState[0] = ALIEN_TREATY_FRIENDSHIP;
    ExpectZonesAround(ALIENS_MINOR_SHIPS, At(7, 10), Radii(ALIENS_MINOR_SHIPS));
    // Paths of other owners are stored in the sixth group.
    const int32_t id = PathFindFindPath(At(7, 10), At(7, 12), 0, ALIENS_MINOR_SHIPS, 0);
    // The id is looked up under two different owners below, and the same list must come back,
    // because owners who are not empires share one group of paths.
    ASSERT_NE(id, 0);
    EXPECT_EQ(PathListGet(MAP_MONSTER, id), PathListGet(ALIENS_MINOR_SHIPS, id));
}

TEST_F(PathFind, ObjectMaskBitsOfTerritoryFleetsStarbasesSystemsAndObjects)
{
    // Bit values, owners above 4 taken modulo 32.
    EXPECT_EQ(PATHFIND_MASK_BIT(PATHFIND_MASK_TASKFORCE, 1), 1u << 6);
    EXPECT_EQ(PATHFIND_MASK_BIT(PATHFIND_MASK_TASKFORCE, MAP_MONSTER), 1u << 9);
    EXPECT_EQ(PATHFIND_MASK_BIT(PATHFIND_MASK_STARBASE, 4), 1u << 14);
    EXPECT_EQ(PATHFIND_MASK_BIT(PATHFIND_MASK_SYSTEM, 35), 1u << 18);
    EXPECT_EQ(PATHFIND_MASK_BIT(PATHFIND_MASK_SYSTEM, 44), 1u << 27);
    EXPECT_EQ(PATHFIND_MASK_BIT(PATHFIND_MASK_TASKFORCE, 26), 1u << 31);

    Colony(2, 0, 3, 3);
    // The mask is written by hand after Colony, since borders are not calculated in this test.
    GalaxyGetSector(At(3, 3))->territoryMask = 0x14;   // empires 2 and 4
    Fleet(1, 1, At(5, 5));
    Fleet(2, MAP_MONSTER, At(6, 6));
    Fleet(3, 26, At(7, 1));
    Fleet(4, 0, At(7, 1));
    Starbases({{4, 7, At(1, 8), 10.0, 10.0}});
    // System 1 is nobody's (owner 35), on the bottom row at column 2.
    const uint32_t all = 0xFFFFFFFFu;
    // (-1, -1) lies outside the grid, so no sector is left out of this build.
    PathFindBuildObjectMask(all, At(-1, -1));
    // Bit 2 is the territory of empire 2, and bit 17 is its system, 15 + 2. Empire 4 holds the
    // sector too but adds no bit of its own here.
    EXPECT_EQ(PathFindGetObjectMask(At(3, 3)), (1u << 2) | (1u << 17));   // the first held empire only
    EXPECT_EQ(PathFindGetObjectMask(At(5, 5)), 1u << 6);
    EXPECT_EQ(PathFindGetObjectMask(At(6, 6)), 1u << 9);
    // Two fleets in one sector add both their bits: 5 + 26 = 31 and 5 + 0 = 5.
    EXPECT_EQ(PathFindGetObjectMask(At(7, 1)), (1u << 31) | (1u << 5));   // the top bit too
    EXPECT_EQ(PathFindGetObjectMask(At(1, 8)), 1u << 14);
    EXPECT_EQ(PathFindGetObjectMask(At(9, 2)), 1u << 18);
    EXPECT_EQ(PathFindGetObjectMask(At(0, 0)), 0u);
    // Only the asked bits, and never in the exception's sector.
    PathFindBuildObjectMask((1u << 4) | (1u << 9), At(6, 6));
    // With only empire 4's territory asked for, the sector now shows bit 4. Empires that were not
    // asked for are passed over before the first holder is chosen.
    EXPECT_EQ(PathFindGetObjectMask(At(3, 3)), 1u << 4);
    EXPECT_EQ(PathFindGetObjectMask(At(6, 6)), 0u);
    EXPECT_EQ(PathFindGetObjectMask(At(5, 5)), 0u);
    // A mask of 0 clears every sector.
    PathFindBuildObjectMask(0, At(-1, -1));
    EXPECT_EQ(PathFindGetObjectMask(At(3, 3)), 0u);
}

TEST_F(PathFind, TheMaskBuildIsKeptUntilMaskOrExceptionChange)
{
    Fleet(1, 1, At(5, 5));
    const uint32_t fleets = PATHFIND_MASK_BIT(PATHFIND_MASK_TASKFORCE, 1);
    // The build is remembered by mask and exception. (0, 0) holds no fleet, so as an exception it
    // changes nothing but that key.
    PathFindBuildObjectMask(fleets, At(0, 0));
    ASSERT_EQ(PathFindGetObjectMask(At(5, 5)), fleets);
    // The fleet moves on; the same mask and exception keep the old build.
    ShipTaskForceGet(1, 0)->sectorPos = At(5, 7);
    PathFindBuildObjectMask(fleets, At(0, 0));
    EXPECT_EQ(PathFindGetObjectMask(At(5, 5)), fleets);
    // Only the exception differs, and that is enough to build again and pick up the fleet's new
    // place.
    PathFindBuildObjectMask(fleets, At(0, 1));
    EXPECT_EQ(PathFindGetObjectMask(At(5, 5)), 0u);
    EXPECT_EQ(PathFindGetObjectMask(At(5, 7)), fleets);
    // The turn update clears the cache and the grid.
    ShipTaskForceGet(1, 0)->sectorPos = At(2, 2);
    // Code that moves objects within a turn must change the mask or the exception, or run this
    // update, before it can see the new positions.
    PathFindGridMapTurnUpdate();
    EXPECT_EQ(PathFindGetObjectMask(At(5, 7)), 0u);
    PathFindBuildObjectMask(fleets, At(0, 1));
    EXPECT_EQ(PathFindGetObjectMask(At(2, 2)), fleets);
}

TEST_F(PathFind, MaskedSectorsAreWalkedAroundButTheGoalMayHoldOne)
{
    Fleet(1, 1, At(5, 6));
    Fleet(2, 1, At(5, 8));
    const uint32_t fleets = PATHFIND_MASK_BIT(PATHFIND_MASK_TASKFORCE, 1);
    // Around (5, 6): the two sectors beside it cost the same; the read-back
    // takes the first in row order.
    const int32_t around = PathFindFindPath(At(5, 5), At(5, 7), 0, MAP_MONSTER, fleets);
    ASSERT_NE(around, 0);
    // The masked sector was never given a cost and keeps its zone value, so the read-back cannot
    // go through it.
    EXPECT_EQ(Cost(5, 6), PATHFIND_CELL_SHORT);
    EXPECT_EQ(Cost(4, 6), 1.5);
    EXPECT_EQ(Cost(6, 6), 1.5);
    EXPECT_EQ(Positions(PathListGet(MAP_MONSTER, around)), (Path{{5, 7}, {4, 6}}));
    // The goal's own fleet does not stop the path.
    const int32_t onto = PathFindFindPath(At(5, 5), At(5, 8), 0, MAP_MONSTER, fleets);
    ASSERT_NE(onto, 0);
    // The list begins with the goal, so its first entry shows that the path ends in the sector
    // that holds the fleet.
    EXPECT_EQ(Positions(PathListGet(MAP_MONSTER, onto)).front(), std::make_pair(5, 8));
    // Without the mask the straight way is open.
    const int32_t straight = PathFindFindPath(At(5, 5), At(5, 7), 0, MAP_MONSTER, 0);
    EXPECT_EQ(Positions(PathListGet(MAP_MONSTER, straight)), (Path{{5, 7}, {5, 6}}));
}

TEST_F(PathFind, WorkingTaskForcesFindTheirPaths)
{
    OpenGridWithBars(3, {});
    // The task force goes into the working heap under a negative id. The path functions below are
    // given just that id and take start and owner from the record.
    Fleet(-2, 3, At(1, 1), 0.0, 1);
    Fleet(7, 3, At(1, 3), 0.0);   // a real task force in the way
    const uint32_t fleets = PATHFIND_MASK_BIT(PATHFIND_MASK_TASKFORCE, 3);
    // The fleet at (1, 3) can be passed through a neighbouring row, so a way exists even with the
    // mask. The check stores no path.
    EXPECT_EQ(PathFindWorkingPathExists(-2, At(1, 4), fleets), 1);
    EXPECT_EQ(PathListGetCount(3), 0);
    const int32_t id = PathFindWorkingPath(-2, At(1, 4));
    ASSERT_NE(id, 0);
    // PathFindWorkingPath takes no mask, so this path runs straight through the fleet's sector at
    // (1, 3).
    EXPECT_EQ(Positions(PathListGet(3, id)), (Path{{1, 4}, {1, 3}, {1, 2}}));
    EXPECT_EQ(PathFindWorkingPathExistsUnmasked(-2, At(1, 1)), 0);
    // Walled in by fleets on every side: only without the mask.
    for (int16_t i = 0; i < 8; i++) {
        // These are the eight neighbours of (1, 1), so every first step of the working task force
        // is blocked.
        static const int32_t ring[8][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}, {2, 2}};
        Fleet((int16_t)(10 + i), 3, At(ring[i][0], ring[i][1]));
    }
    EXPECT_EQ(PathFindWorkingPathExists(-2, At(5, 5), fleets), 0);
    EXPECT_EQ(PathFindWorkingPathExistsUnmasked(-2, At(5, 5)), 1);
}

TEST_F(PathFind, SectorsInAZoneSpreadFromTheStart)
{
    // Medium range in the left half, long range in columns 7-8, a barred
    // short sector and a strip out of range.
    GridMap_t *grid = PathFindGetRangeGrid(4);
    for (int32_t row = 0; row < MAP_ROWS; row++)
        for (int32_t col = 0; col < MAP_COLS; col++)
            GridMapSet(grid, col < 7 ? -3.0 : col < 9 ? -4.0 : -5.0, row, col);
    GridMapSet(grid, -2.0, 0, 0);
    GridMapSet(grid, -2.0 - PATHFIND_BARRED, 5, 5);
    auto reached = [](GdlList_t *list) {
        Cells cells;
        // Inserting a sector a second time returns false, so the list must name each sector once.
        // The caller owns the list and destroys it after reading.
        for (const auto &p : MapTest::Positions(list))
            EXPECT_TRUE(cells.insert(p).second) << "twice: " << p.first << ", " << p.second;
        GdlListDestroy(list);
        return cells;
    };
    Cells medium, longer;
    for (int32_t row = 0; row < MAP_ROWS; row++)
        for (int32_t col = 0; col < 9; col++)
            if (!(row == 5 && col == 5)) {
                // The start (3, 3) is part of both sets, because its own zone qualifies. The two
                // sets differ by the long columns 7 and 8, and a wider zone always includes the
                // nearer ones.
                longer.insert({row, col});
                if (col < 7)
                    medium.insert({row, col});
            }
    EXPECT_EQ(reached(PathFindSectorsInZone(4, At(3, 3), -3)), medium);
    EXPECT_EQ(reached(PathFindSectorsInZone(4, At(3, 3), -4)), longer);
    EXPECT_EQ(reached(PathFindSectorsInZone(4, At(3, 3), -2)), (Cells{}));
    // The start is medium and does not qualify for zone -2, so only its short neighbour is listed.
    // The search spreads from a start outside the zone but does not report it.
    EXPECT_EQ(reached(PathFindSectorsInZone(4, At(0, 1), -2)), (Cells{{0, 0}}));
    // Nothing in reach, and zones outside -4 to -2.
    EXPECT_EQ(PathFindSectorsInZone(4, At(3, 12), -4), nullptr);
    EXPECT_EQ(PathFindSectorsInZone(4, At(3, 3), -5), nullptr);
    EXPECT_EQ(PathFindSectorsInZone(4, At(3, 3), -1), nullptr);
    // The first sector reached is taken first.
    GdlList_t *list = PathFindSectorsInZone(4, At(3, 3), -3);
    // The neighbours of (3, 3) are visited row by row, beginning with the upper left one.
    EXPECT_EQ(Positions(list).front(), std::make_pair(2, 2));
    GdlListDestroy(list);
}

TEST_F(PathFind, TurnsForAPathAtASpeed)
{
    const int32_t id = PathFindFindPath(At(0, 0), At(0, 7), 0, MAP_MONSTER, 0);
    ASSERT_NE(id, 0);
    // The start is not stored, so columns 1 to 7 make seven sectors. The turns below depend on
    // that count.
    ASSERT_EQ(GdlListGetCount(PathListGet(MAP_MONSTER, id)), 7);
    struct Case {
        // Seven sectors divided by the speed and rounded up: 7 / 2 gives 4 turns, 7 / 3.5 exactly
        // 2, and a speed above the length still takes 1.
        double speed;
        int32_t turns;
    } cases[] = {{1.0, 7}, {2.0, 4}, {3.5, 2}, {7.0, 1}, {10.0, 1}};
    for (const Case &c : cases)
        EXPECT_EQ(PathFindTurnsForPath(id, MAP_MONSTER, c.speed), c.turns) << c.speed;
    // An id that was never given out yields 0 turns, and so does a real id asked for under an
    // owner of another group.
    EXPECT_EQ(PathFindTurnsForPath(id + 1, MAP_MONSTER, 1.0), 0);
    EXPECT_EQ(PathFindTurnsForPath(id, 0, 1.0), 0);   // another owner's
    TaskForce_t tf;
    ShipTaskForceInit(&tf);
    tf.owner = MAP_MONSTER;
    tf.speed = 3.0;
    EXPECT_EQ(PathFindTurnsForTaskForce(&tf), 0);   // no path
    tf.path = id;
    // Speed and owner come from the task force itself: 7 / 3 rounds up to 3.
    EXPECT_EQ(PathFindTurnsForTaskForce(&tf), 3);
}

TEST_F(PathFind, GridsComeAndGoWithTheGame)
{
    EXPECT_EQ(PathFindGridsExist(), 1);
    // The grids exist from the start but give no range until a turn update has run.
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        ExpectAllOut(e);
    PathFindFree();
    EXPECT_EQ(PathFindGridsExist(), 0);
    EXPECT_EQ(PathFindGetWorkGrid(), nullptr);
    EXPECT_EQ(PathFindGetRangeGrid(0), nullptr);
    // Even a monster, which needs no range grid, cannot flood now, because the work grid is gone
    // as well.
    EXPECT_EQ(PathFindFlood(At(0, 0), 0, MAP_MONSTER), 0);
    EXPECT_EQ(PathFindGetRangeZone(0, At(0, 0)), PATHFIND_ZONE_NONE);
    PathFindGridMapTurnUpdate();   // nothing to update
    // Freeing a second time must be harmless, and PathFindInit must be able to start over
    // afterwards.
    PathFindFree();
    PathFindInit();
    EXPECT_EQ(PathFindGridsExist(), 1);
}

TEST_F(PathFind, FloodsCostEqualWaysInTheOrderOfTheGenericHeap)
{
    // Scattered bars make many ways of equal cost, so which node leaves the
    // heap first decides the costs behind them.
    uint32_t state = 12345u;
    // The seed is fixed and unsigned arithmetic wraps the same way everywhere, so each run sees
    // the same twelve patterns. The share of barred sectors grows from 10 percent in the first to
    // 54 in the last.
    for (int32_t pattern = 0; pattern < 12; pattern++) {
        Cells barred;
        for (int32_t row = 0; row < MAP_ROWS; row++) {
            for (int32_t col = 0; col < MAP_COLS; col++) {
                state = state * 1103515245u + 12345u;
                if ((state >> 16) % 100 < 10u + 4u * (uint32_t)pattern)
                    barred.insert({row, col});
            }
        }
        OpenGridWithBars(0, barred);
        for (SectorPos_t start : {At(0, 0), At(5, 6), At(9, 12), At(3, 11)}) {
            // The start is freed of its bar before the grid is written again. The set keeps this
            // change, so the later starts of a pattern also find the earlier ones open.
            barred.erase({start.row, start.col});
            OpenGridWithBars(0, barred);
            ASSERT_EQ(PathFindFlood(start, 0, 0), 1);
            EXPECT_EQ(WorkCells(), ReferenceFlood(start, 0, 0))
                << "pattern " << pattern << " from " << start.row << ", " << start.col;
        }
    }
}

TEST_F(PathFind, AFloodAskedAgainFollowsEveryChangeOfItsInputs)
{
    Fleet(1, 1, At(5, 6));
    // Two bars beside the start's left neighbour shape the flood, so that closing (5, 4) in a
    // later step changes the costs behind it.
    OpenGridWithBars(0, {{4, 4}, {6, 4}});
    // The steps build on one another: each applies its change to what the steps before it left
    // behind, so their order matters. Some return to an earlier start, class and owner after
    // something else has changed, where a result kept from before would be wrong if it were
    // matched on the arguments alone.
    struct Step {
        const char *change;
        void (*apply)(void);
        SectorPos_t start;
        int32_t rangeClass;
        int32_t owner;
    } steps[] = {
        {"first flood", [] {}, At(5, 5), 0, 0},
        {"the same again", [] {}, At(5, 5), 0, 0},
        {"another start", [] {}, At(2, 2), 0, 0},
        {"back to the first start", [] {}, At(5, 5), 0, 0},
        {"another range class", [] {}, At(5, 5), 3, 0},
        {"a range grid edited by hand", [] { GridMapSet(PathFindGetRangeGrid(0), -66.0, 5, 4); }, At(5, 5), 0, 0},
        {"the edit undone", [] { GridMapSet(PathFindGetRangeGrid(0), PATHFIND_CELL_SHORT, 5, 4); }, At(5, 5), 0, 0},
        {"the fleet masked",
         [] { PathFindBuildObjectMask(PATHFIND_MASK_BIT(PATHFIND_MASK_TASKFORCE, 1), At(0, 0)); }, At(5, 5), 0, 0},
        {"the fleet moved and the mask built again",
         [] {
             ShipTaskForceGet(1, 0)->sectorPos = At(5, 7);
             // The exception changes along with the fleet, because the same mask and exception
             // would keep the old build. The next step returns to the first exception, but with
             // the fleet in its new place.
             PathFindBuildObjectMask(PATHFIND_MASK_BIT(PATHFIND_MASK_TASKFORCE, 1), At(0, 1));
         },
         At(5, 5), 0, 0},
        {"the mask built as before the move",
         [] { PathFindBuildObjectMask(PATHFIND_MASK_BIT(PATHFIND_MASK_TASKFORCE, 1), At(0, 0)); }, At(5, 5), 0, 0},
        {"the mask cleared", [] { PathFindBuildObjectMask(0, At(-1, -1)); }, At(5, 5), 0, 0},
        {"a monster from the same start", [] {}, At(5, 5), 0, MAP_MONSTER},
        {"the empire again", [] {}, At(5, 5), 0, 0},
        {"the turn's zones", [] { PathFindGridMapTurnUpdate(); }, At(5, 5), 2, 0},
    };
    for (const Step &step : steps) {
        step.apply();
        ASSERT_EQ(PathFindFlood(step.start, step.rangeClass, step.owner), 1) << step.change;
        // The reference reads the range grid and the object mask as they are now, so both floods
        // work from the same inputs after each change.
        EXPECT_EQ(WorkCells(), ReferenceFlood(step.start, step.rangeClass, step.owner)) << step.change;
    }
}

}  // namespace
