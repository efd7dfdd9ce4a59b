// Grid maps: cells in row order, fills and copies, the bounds test and the
// diamond.
#include "source/game/map/gridmap.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/os/osassert.h"
#include "source/system/memory.h"

namespace {

// The maps are allocated between MemoryInit and MemoryShutdown, so each test destroys its own maps
// before TearDown runs.
class GridMaps : public ::testing::Test {
protected:
    void SetUp() override
    {
        MemoryInit();
        OsAssertSetHandler(nullptr);
    }
    void TearDown() override { MemoryShutdown(); }
};

TEST_F(GridMaps, CellsLieRowAfterRow)
{
    GridMap_t *map = GridMapCreate(3, 4);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(GridMapNumRow(map), 3);
    EXPECT_EQ(GridMapNumCol(map), 4);
    for (int32_t i = 0; i < 12; i++)
        EXPECT_EQ(map->cells[i], 0.0) << i;
    // The value comes before row and column. A cell's index is its row times the number of columns
    // plus its column, so (2, 1) lands in cell 9 and (1, 3) in cell 7.
    GridMapSet(map, 7.5, 2, 1);
    GridMapSet(map, -3.0, 1, 3);
    EXPECT_EQ(map->cells[2 * 4 + 1], 7.5);
    EXPECT_EQ(map->cells[1 * 4 + 3], -3.0);
    EXPECT_EQ(GridMapGet(map, 2, 1), 7.5);
    EXPECT_EQ(GridMapGet(map, 1, 3), -3.0);
    EXPECT_EQ(GridMapGet(map, 1, 2), 0.0);
    GridMapDestroy(map);
    GridMapDestroy(nullptr);
}

TEST_F(GridMaps, NoMapOfAnEmptySize)
{
    EXPECT_EQ(GridMapCreate(0, 5), nullptr);
    EXPECT_EQ(GridMapCreate(5, -1), nullptr);
}

TEST_F(GridMaps, InsideChecksBothBoundsOfBothAxes)
{
    GridMap_t *map = GridMapCreate(10, 13);
    struct Case {
        // The map is not square, so a bounds test with swapped axes would fail: (9, 12) is the
        // last cell, but as (12, 9) it would lie outside.
        int32_t row, col, inside;
    } cases[] = {{0, 0, 1},   {9, 12, 1},  {10, 0, 0}, {0, 13, 0}, {-1, 0, 0},
                 {0, -1, 0},  {9, 13, 0},  {10, 12, 0}, {5, 6, 1}};
    for (const Case &c : cases)
        EXPECT_EQ(GridMapInside(map, c.row, c.col), c.inside) << c.row << ", " << c.col;
    GridMapDestroy(map);
}

TEST_F(GridMaps, FillAndCopyTakeEveryCell)
{
    GridMap_t *a = GridMapCreate(4, 5);
    GridMap_t *b = GridMapCreate(4, 5);
    GridMapFill(a, -5.0);
    for (int32_t i = 0; i < 20; i++)
        EXPECT_EQ(a->cells[i], -5.0);
    // Two corners get values of their own, because after a plain fill a copy that mixed up its
    // cells would go unseen.
    GridMapSet(a, 2.0, 3, 4);
    GridMapSet(a, 1.0, 0, 0);
    GridMapCopy(a, b);
    for (int32_t i = 0; i < 20; i++)
        EXPECT_EQ(b->cells[i], a->cells[i]) << i;
    GridMapDestroy(a);
    GridMapDestroy(b);
}

TEST_F(GridMaps, CopyBetweenSizesEndsTheProgram)
{
    GridMap_t *a = GridMapCreate(4, 5);
    GridMap_t *rows = GridMapCreate(3, 5);
    GridMap_t *cols = GridMapCreate(4, 6);
    // EXPECT_EXIT runs the copy in a child process and matches the text against its error output,
    // so the maps still exist here and are destroyed below.
    EXPECT_EXIT(GridMapCopy(a, rows), testing::ExitedWithCode(255), "srcGridMap->numRow == destGridMap->numRow");
    EXPECT_EXIT(GridMapCopy(a, cols), testing::ExitedWithCode(255), "srcGridMap->numCol == destGridMap->numCol");
    GridMapDestroy(a);
    GridMapDestroy(rows);
    GridMapDestroy(cols);
}

// The cells of a map as rows of text: '.' for 0, else the value's digit.
std::vector<std::string> Picture(const GridMap_t *map)
{
    std::vector<std::string> rows;
    for (int32_t r = 0; r < map->numRow; r++) {
        std::string line;
        for (int32_t c = 0; c < map->numCol; c++) {
            // This works for whole values from 0 to 9 only; a sum of 10 would print ':'.
            double v = GridMapGet(map, r, c);
            line += v == 0.0 ? '.' : (char)('0' + (int)v);
        }
        rows.push_back(line);
    }
    return rows;
}

TEST_F(GridMaps, DiamondShrinksHalfARowPerColumn)
{
    struct Case {
        // At a given column offset the diamond reaches up and down by the radius minus half the
        // offset, rounded down. Radius 3 gives 3 rows at offsets 0 and 1, and 2 rows at offsets 2
        // and 3, hence the cut corners of the fourth picture.
        int32_t row, col, radius;
        std::vector<std::string> picture;
    } cases[] = {
        {3, 3, 0, {".......", ".......", ".......", "...1...", ".......", ".......", "......."}},
        {3, 3, 1, {".......", ".......", "..111..", "..111..", "..111..", ".......", "......."}},
        {3, 3, 2, {".......", "..111..", ".11111.", ".11111.", ".11111.", "..111..", "......."}},
        {3, 3, 3, {"..111..", "1111111", "1111111", "1111111", "1111111", "1111111", "..111.."}},
        // A corner clips, never wraps.
        {0, 0, 2, {"111....", "111....", "11.....", ".......", ".......", ".......", "......."}},
        {6, 6, 1, {".......", ".......", ".......", ".......", ".......", ".....11", ".....11"}},
        // A centre outside the grid still reaches the cells in range.
        {3, -1, 1, {".......", ".......", "1......", "1......", "1......", ".......", "......."}},
    };
    for (const Case &c : cases) {
        GridMap_t *map = GridMapCreate(7, 7);
        // The column comes before the row here, unlike in GridMapGet and GridMapSet. Each case
        // needs a new map, since a diamond adds to what the cells already hold.
        GridMapAddDiamond(map, c.col, c.row, c.radius, 1.0);
        EXPECT_EQ(Picture(map), c.picture) << "centre " << c.row << ", " << c.col << " radius " << c.radius;
        GridMapDestroy(map);
    }
}

TEST_F(GridMaps, DiamondsAdd)
{
    GridMap_t *map = GridMapCreate(5, 5);
    GridMapFill(map, 0.0);
    GridMapAddDiamond(map, 1, 2, 1, 2.0);
    // The two shapes span columns 0 to 2 and 2 to 4, so only column 2 gets both values: 2 + 3 = 5.
    GridMapAddDiamond(map, 3, 2, 1, 3.0);
    EXPECT_EQ(Picture(map), (std::vector<std::string>{".....", "22533", "22533", "22533", "....."}));
    GridMapDestroy(map);
}

}  // namespace
