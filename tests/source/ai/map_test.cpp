// Grid maps, the driver's range and influence maps, the AI pass and the
// driver's containers.
#include "tests/source/ai/aiworld.h"

#include "source/game/economy/economy.h"
#include "source/universe/sector.h"

namespace {

// Checks the grid spreads, the AI's influence and range maps, its start and shutdown, and the
// order its containers keep. A test first writes global state such as home systems, owners and
// territory masks, and then reads a map or runs AIProcessTurn. That order matters because a map is
// computed at its first read and keeps its values until a recompute or a pass.
class MapTest : public AIWorld {};

TEST(GridMapTest, TheLinearSpreadFallsOffWithTheDistance)
{
    // There is no fixture here, so the test starts the memory system before the first grid is
    // created and stops it after both are destroyed.
    MemoryInit();
    GridMap_t *grid = GridMapCreate(10, 10);
    ASSERT_NE(grid, nullptr);
    GridMapFill(grid, 0.0);
    // At radius 3 a share is 30 / 6 = 5: the centre gets six shares, the next column four, and the
    // diagonal neighbour three.
    GridMapSpreadLinear(grid, 5, 5, 3, 30.0);
    EXPECT_DOUBLE_EQ(GridMapGetClipped(grid, 5, 5), 30.0);
    EXPECT_DOUBLE_EQ(GridMapGetClipped(grid, 5, 6), 20.0);   // one column away
    EXPECT_DOUBLE_EQ(GridMapGetClipped(grid, 6, 6), 15.0);   // one row and one column
    EXPECT_DOUBLE_EQ(GridMapGetClipped(grid, 5, 8), 5.0);    // three columns away: the minimum share 1 x 30 / 6
    EXPECT_DOUBLE_EQ(GridMapGetClipped(grid, 7, 8), 5.0);    // three columns away the rows reach 3 - 1 = 2
    EXPECT_DOUBLE_EQ(GridMapGetClipped(grid, 8, 8), 0.0);
    EXPECT_DOUBLE_EQ(GridMapGetClipped(grid, 5, 9), 0.0);
    GridMapFill(grid, 0.0);
    // One sixth of 1.0 is about 0.17, so the rim cell at column 8 shows the lift to 1.0.
    GridMapSpreadLinear(grid, 5, 5, 3, 1.0);          // every share at least 1
    EXPECT_DOUBLE_EQ(GridMapGetClipped(grid, 5, 8), 1.0);
    GridMapFill(grid, 0.0);
    // The centre gets 64 / 2 = 32, the next column 64 / 8 = 8, the diagonal 64 / 16 = 4 and the
    // third column 64 / 64 = 1.
    GridMapSpreadHalving(grid, 0, 0, 3, 64.0);        // clipped at the corner
    EXPECT_DOUBLE_EQ(GridMapGetClipped(grid, 0, 0), 32.0);
    EXPECT_DOUBLE_EQ(GridMapGetClipped(grid, 0, 1), 8.0);
    EXPECT_DOUBLE_EQ(GridMapGetClipped(grid, 1, 1), 4.0);
    EXPECT_DOUBLE_EQ(GridMapGetClipped(grid, 0, 3), 1.0);
    GridMap_t *copy = GridMapCreate(10, 10);
    GridMapCopy(grid, copy);
    EXPECT_DOUBLE_EQ(GridMapGetClipped(copy, 1, 1), 4.0);
    GridMapDestroy(copy);
    GridMapDestroy(grid);
    MemoryShutdown();
}

// Empire 0 holds the systems; system 0 is its home.
void Hold(int32_t empire, std::initializer_list<int16_t> systems)
{
    // Ownership is kept on two sides, in the system's owner byte and in the empire's own list, so
    // both are set together.
    for (int16_t s : systems) {
        GalaxyGetSystem(s)->owner = (uint8_t)empire;
        EmpireAddSystem(empire, s);
    }
}

// A held home spreads 30 with the linear falloff of radius 3, so the fourth column already reads
// 0.
TEST_F(MapTest, ALoneHomeSystemsInfluence)
{
    GRaceHomeSystem[0] = 2;
    Hold(0, {2});
    GridMap_t *grid = AIMapGetGrid(AIInfluenceCur(0));
    ASSERT_NE(grid, nullptr);
    SectorPos_t at;
    SectorPosOfSystem(2, &at);
    EXPECT_DOUBLE_EQ(GridMapGetClipped(grid, at.row, at.col), 30.0);
    EXPECT_DOUBLE_EQ(GridMapGetClipped(grid, at.row, at.col + 1), 20.0);
    EXPECT_DOUBLE_EQ(GridMapGetClipped(grid, at.row + 1, at.col + 1), 15.0);
    EXPECT_GE(GridMapGetClipped(grid, at.row, at.col + 3), 1.0);
    EXPECT_DOUBLE_EQ(GridMapGetClipped(grid, at.row, at.col + 4), 0.0);
    // The other empires hold nothing.
    EXPECT_DOUBLE_EQ(GridMapGetClipped(AIMapGetGrid(AIInfluenceCur(1)), at.row, at.col), 0.0);
}

TEST_F(MapTest, InfluenceKeepsTheLargerValueAndStopsAtForeignTerritory)
{
    GRaceHomeSystem[0] = 0;
    // System 1 is no home and would give 15 by itself. If the map added values up, its sector
    // would read 20 + 15 = 35.
    Hold(0, {0, 1});
    SectorPos_t home, second;
    SectorPosOfSystem(0, &home);
    SectorPosOfSystem(1, &second);
    // A sector of empire 3 next to the second system is not touched.
    SectorPos_t foreign = {second.row + 1, second.col};
    GalaxyGetSector(foreign)->territoryMask = 1u << 3;
    GridMap_t *grid = AIMapGetGrid(AIInfluenceCur(0));
    EXPECT_DOUBLE_EQ(GridMapGetClipped(grid, second.row, second.col), 20.0);  // the home's 20 beats the system's own 15
    EXPECT_DOUBLE_EQ(GridMapGetClipped(grid, foreign.row, foreign.col), 0.0);
    // With empire 0's own bit beside empire 3's, the sector no longer counts as foreign and
    // influence enters it.
    GalaxyGetSector(foreign)->territoryMask = 1u << 0 | 1u << 3;
    // The map was already read, so the new mask shows only after a recompute. That writes into the
    // same grid, which keeps the pointer valid.
    AIMapRecompute(AIInfluenceCur(0));
    EXPECT_GT(GridMapGetClipped(grid, foreign.row, foreign.col), 0.0);
}

TEST_F(MapTest, AMapIsComputedWhenFirstReadAndOnlyThen)
{
    AIMap_t *map = AIMapCreateInfluence(0);
    EXPECT_EQ(map->dirty, 1);
    // The 7.0 is a marker: empire 0 holds nothing, so a real computation must replace it with 0.
    GridMapFill(map->grid, 7.0);
    GridMap_t *grid = AIMapGetGrid(map);
    EXPECT_EQ(map->dirty, 0);
    EXPECT_DOUBLE_EQ(GridMapGetClipped(grid, 0, 0), 0.0);
    // The setter takes the value before row and column, unlike the getter, which ends with row and
    // column.
    GridMapSetClipped(grid, 7.0, 0, 0);
    AIMapGetGrid(map);  // a second read computes nothing
    EXPECT_DOUBLE_EQ(GridMapGetClipped(grid, 0, 0), 7.0);
    EXPECT_EQ(AIMapGetRace(map), 0);
    AIMapFree(map);
}

// Each pass hands the current influence to the previous map and computes a new current one, so a
// change reaches the previous map one pass late.
TEST_F(MapTest, TheAIPassMovesTheInfluenceOnByOnePass)
{
    GRaceHomeSystem[0] = 0;
    AIProcessTurn();
    SectorPos_t at;
    SectorPosOfSystem(3, &at);
    EXPECT_DOUBLE_EQ(GridMapGetClipped(AIMapGetGrid(AIInfluencePrev(0)), at.row, at.col), 0.0);
    // System 3 is not the home set above, so it peaks at 15 instead of 30.
    Hold(0, {3});
    AIProcessTurn();
    // The previous map holds the state of the pass before.
    EXPECT_DOUBLE_EQ(GridMapGetClipped(AIMapGetGrid(AIInfluencePrev(0)), at.row, at.col), 0.0);
    EXPECT_DOUBLE_EQ(GridMapGetClipped(AIMapGetGrid(AIInfluenceCur(0)), at.row, at.col), 15.0);
    AIProcessTurn();
    EXPECT_DOUBLE_EQ(GridMapGetClipped(AIMapGetGrid(AIInfluencePrev(0)), at.row, at.col), 15.0);
}

// A cell holds either a marker or the sector index of the nearest base, all as doubles in one
// grid.
TEST_F(MapTest, TheRangeMapCachesTheBasePositions)
{
    AIProcessTurn();
    GridMap_t *grid = AIMapGetGrid(AIRangeMap(0));
    // Path finding's range grids are not built: every sector is out of range.
    for (int32_t r = 0; r < grid->numRow; r++)
        for (int32_t c = 0; c < grid->numCol; c++)
            ASSERT_DOUBLE_EQ(GridMapGetClipped(grid, r, c), AI_MAP_RANGE_FAR) << r << "," << c;
    SectorPos_t none = AIMapGetNearestBasePos(AIRangeMap(0), 0, 0);
    EXPECT_EQ(none.row, -1);
    // A cell not searched yet is searched and keeps its answer.
    GridMapSetClipped(grid, AI_MAP_RANGE_UNSEARCHED, 0, 1);
    // The search finds no base and stores -1.0, so the cell is no longer marked unsearched.
    AIMapGetNearestBasePos(AIRangeMap(0), 0, 1);
    EXPECT_DOUBLE_EQ(GridMapGetClipped(grid, 0, 1), -1.0);
    // A cached sector index is the answer.
    GridMapSetClipped(grid, (double)SectorIndex(0, 4), 0, 2);
    // No base stands at (0, 4). Getting that position back proves that the cell was trusted and no
    // search ran.
    const SectorPos_t cached = AIMapGetNearestBasePos(AIRangeMap(0), 0, 2);
    EXPECT_EQ(cached.row, 0);
    EXPECT_EQ(cached.col, 4);
    // The AI pass empties the cache again.
    AIProcessTurn();
    EXPECT_DOUBLE_EQ(GridMapGetClipped(grid, 0, 2), AI_MAP_RANGE_FAR);
}

TEST_F(MapTest, AMinorRaceBasesAtItsLivingHome)
{
    GRaceHomeSystem[8] = 4;
    SectorPos_t home;
    SectorPosOfSystem(4, &home);
    const SectorPos_t found = AIMapBaseSearch(8, {0, 0}, 1);
    EXPECT_EQ(found.row, home.row);
    EXPECT_EQ(found.col, home.col);
    // The home system stays set, so the death alone turns the answer into row -1.
    RaceSetAdd(&GCurrentGame.deadRaces, 8);
    EXPECT_EQ(AIMapBaseSearch(8, {0, 0}, 1).row, -1);
}

TEST_F(MapTest, InitTwiceCreatesNothingAndShutdownEmptiesEverything)
{
    HashTable_t *agents = AIAgentTable();
    AIMap_t *range = AIRangeMap(2);
    GHeap_t *positions = AIPosHeap();
    // One agent is created first so that a second AIInit that rebuilt the table or reset the
    // counter would show.
    AIGetOrCreateRaceAgent(0);
    AIInit();
    EXPECT_EQ(AIAgentTable(), agents);
    EXPECT_EQ(AIRangeMap(2), range);
    EXPECT_EQ(AIPosHeap(), positions);
    EXPECT_EQ(HashTableGetSize(AIAgentTable()), 1);
    EXPECT_EQ(AIAgentIdCounter(), 1u);
    AIShutdown();
    EXPECT_EQ(AIAgentTable(), nullptr);
    EXPECT_EQ(AIRangeMap(2), nullptr);
    // After a shutdown AIInit starts afresh, with empty tables and both id counters back at 0.
    AIInit();
    EXPECT_EQ(HashTableGetSize(AIAgentTable()), 0);
    EXPECT_EQ(HashTableGetSize(AITaskTable()), 0);
    EXPECT_EQ(AIAgentIdCounter(), 0u);
    EXPECT_EQ(AITaskIdCounter(), 0u);
    for (int32_t e = 0; e < 5; e++) {
        EXPECT_NE(AIInfluencePrev(e), nullptr);
        EXPECT_NE(AIInfluenceCur(e), nullptr);
        EXPECT_NE(AIRangeMap(e), nullptr);
    }
}

// Despite its name the heap does not sort here: (5, 5) went in first and comes out first, before
// (0, 9).
TEST_F(MapTest, ThePositionHeapKeepsTheInsertionOrder)
{
    GHeap_t *heap = AIPosHeap();
    const SectorPos_t in[] = {{5, 5}, {1, 1}, {3, 0}, {0, 9}, {2, 2}};
    for (const SectorPos_t &p : in)
        ASSERT_EQ(GHeapInsert(heap, &p), GHEAP_SUCCESS);
    int32_t k = 0;
    for (auto *p = (SectorPos_t *)GHeapGetFirst(heap); p != nullptr; p = (SectorPos_t *)GHeapGetNext(heap, p), k++) {
        EXPECT_EQ(p->row, in[k].row) << k;
        EXPECT_EQ(p->col, in[k].col) << k;
    }
    // The count catches a walk that ends early, which the comparisons inside the loop would miss.
    EXPECT_EQ(k, 5);
}

TEST_F(MapTest, TheTargetListRunsHighestScoreFirstNewInFrontOfEqual)
{
    // Columns 1 to 3 serve as labels. Column 2 leads with 5.0, then column 3 stands before column
    // 1 because it came later with the same 2.0.
    AIMilTargetAdd({0, 1}, {-1, -1}, 2.0);
    AIMilTargetAdd({0, 2}, {-1, -1}, 5.0);
    AIMilTargetAdd({0, 3}, {-1, -1}, 2.0);
    std::vector<int32_t> cols;
    for (auto *t = (AIMilTarget_t *)GdlListGetFirst(AIMilTargetList()); t; t = (AIMilTarget_t *)GdlListGetNext(t))
        cols.push_back(t->target.col);
    EXPECT_EQ(cols, (std::vector<int32_t>{2, 3, 1}));
    AIMilTargetRemove((AIMilTarget_t *)GdlListGetFirst(AIMilTargetList()));
    EXPECT_EQ(GdlListGetCount(AIMilTargetList()), 2);
    AIMilTargetClear();
    EXPECT_EQ(GdlListGetCount(AIMilTargetList()), 0);
}

TEST_F(MapTest, WithNoComputerPlayerThePassOnlyComputesTheMaps)
{
    GRaceHomeSystem[1] = 5;
    Hold(1, {5});
    AIProcessTurn();
    // No agent exists after the pass, yet the influence of empire 1 can be read, with 30 at its
    // home.
    EXPECT_EQ(HashTableGetSize(AIAgentTable()), 0);
    SectorPos_t at;
    SectorPosOfSystem(5, &at);
    EXPECT_DOUBLE_EQ(GridMapGetClipped(AIMapGetGrid(AIInfluenceCur(1)), at.row, at.col), 30.0);
}

}  // namespace
