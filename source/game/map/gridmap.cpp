// Grid maps.
#include "source/game/map/gridmap.h"

#include <cstdlib>

#include <cstddef>
#include <cstring>

#include "platform/os/osassert.h"
#include "source/system/memory.h"

// Creates, fills, copies and frees row-major grids of doubles and adds values around a centre,
// clipped at the edges. The linear and halving spreads share one shape walk: GridMapForShape picks
// the cells and a callback adds each cell's share, with radius and value handed through the user
// pointer. Spreads and diamonds add to what a cell holds, so overlapping sources sum up until the
// next fill.
static size_t _gridMapCellCount(const GridMap_t *gridMap)
{
    // Widened before multiplying, so the product is formed in size_t and not in int32_t.
    return (size_t)gridMap->numRow * (size_t)gridMap->numCol;
}

GridMap_t *GridMapCreate(int32_t numRow, int32_t numCol)
{
    if (numRow <= 0 || numCol <= 0)
        return NULL;
    GridMap_t *gridMap = (GridMap_t *)MemoryAllocStrategicZeroed(sizeof(GridMap_t));
    if (gridMap == NULL)
        return NULL;
    gridMap->numRow = numRow;
    gridMap->numCol = numCol;
    // Zeroed, so that a map read before its first fill holds the same on
    // every machine.
    gridMap->cells = (double *)MemoryAllocStrategicZeroed(_gridMapCellCount(gridMap) * sizeof(double));
    // The record goes back too, so a caller gets either a complete map or NULL, never one without
    // cells.
    if (gridMap->cells == NULL) {
        MemoryFree(gridMap);
        return NULL;
    }
    return gridMap;
}

void GridMapDestroy(GridMap_t *gridMap)
{
    if (gridMap == NULL)
        return;
    // Cells first: their pointer lives in the record.
    if (gridMap->cells != NULL)
        MemoryFree(gridMap->cells);
    MemoryFree(gridMap);
}

void GridMapFill(GridMap_t *gridMap, double value)
{
    const size_t count = _gridMapCellCount(gridMap);
    for (size_t i = 0; i < count; i++)
        gridMap->cells[i] = value;
}

void GridMapCopy(const GridMap_t *srcGridMap, GridMap_t *destGridMap)
{
    // Both dimensions must match, not just the cell count: 2 x 6 and 3 x 4 both hold twelve cells,
    // but the same element would be a different sector.
    if (!GASSERT_MSG(srcGridMap->numRow == destGridMap->numRow, "srcGridMap->numRow == destGridMap->numRow"))
        return;
    if (!GASSERT_MSG(srcGridMap->numCol == destGridMap->numCol, "srcGridMap->numCol == destGridMap->numCol"))
        return;
    memcpy(destGridMap->cells, srcGridMap->cells, _gridMapCellCount(srcGridMap) * sizeof(double));
}

int32_t GridMapNumCol(const GridMap_t *gridMap) { return gridMap->numCol; }

int32_t GridMapNumRow(const GridMap_t *gridMap) { return gridMap->numRow; }

void GridMapAddDiamond(GridMap_t *gridMap, int32_t col, int32_t row, int32_t radius, double value)
{
    const int32_t firstCol = col - radius > 0 ? col - radius : 0;
    const int32_t lastCol = col + radius < gridMap->numCol - 1 ? col + radius : gridMap->numCol - 1;
    for (int32_t i = firstCol; i <= lastCol; i++) {
        const int32_t distance = i > col ? i - col : col - i;
        // The half-height shrinks by half a row per column of distance.
        const int32_t shrink = distance / 2;
        // Radius 3 spans seven rows at distance 0 and 1, five at distance 2 and 3.
        const int32_t firstRow = row + shrink - radius > 0 ? row + shrink - radius : 0;
        const int32_t lastRow =
            row + radius - shrink < gridMap->numRow - 1 ? row + radius - shrink : gridMap->numRow - 1;
        for (int32_t j = firstRow; j <= lastRow; j++) {
            if (!GASSERT(j < gridMap->numRow && i < gridMap->numCol))
                return;
            gridMap->cells[j * gridMap->numCol + i] += value;
        }
    }
}

void GridMapForShape(GridMap_t *grid, int32_t col, int32_t row, int32_t radius, GridMapShapeVisit_t visit, void *user)
{
    if (grid == NULL || radius < 0)
        return;
    for (int32_t dc = -radius; dc <= radius; dc++) {
        const int32_t c = col + dc;
        if (c < 0 || c >= grid->numCol)
            continue;
        // Not negative, since |dc| is at most radius; radius 0 visits the centre alone.
        const int32_t reach = radius - std::abs(dc) / 2;
        for (int32_t dr = -reach; dr <= reach; dr++) {
            const int32_t r = row + dr;
            if (r < 0 || r >= grid->numRow)
                continue;
            // Row comes before col here, the reverse of this function's own parameters.
            visit(grid, r, c, dc, dr, user);
        }
    }
}

// Radius 3 and value 12 give the centre 12 x 6 / 6 = 12, a side neighbour (k = 4) 8 and a diagonal
// one (k = 3) 6.
double GridMapLinearShare(int32_t dc, int32_t dr, int32_t radius, double value)
{
    const int32_t adc = std::abs(dc);
    const int32_t adr = std::abs(dr);
    const int32_t m = adc > adr ? adc : adr;
    const int32_t n = adc < adr ? adc : adr;
    int32_t k = 2 * radius - (2 * m + n);
    if (k < 1)
        k = 1;
    // With radius 0, k is raised to 1 and the divisor is 1, so the centre gets the whole value.
    const double twoR = radius > 0 ? 2.0 * (double)radius : 1.0;
    const double share = value * (double)k / twoR;
    return share < 1.0 ? 1.0 : share;
}

// Lives on the spread call's stack; the visits end before that call returns.
typedef struct _GridMapSpread_t {
    int32_t radius;
    double value;
} _GridMapSpread_t;

static void _GridMapAddLinear(GridMap_t *grid, int32_t row, int32_t col, int32_t dc, int32_t dr, void *user)
{
    const _GridMapSpread_t *spread = (const _GridMapSpread_t *)user;
    grid->cells[(size_t)row * (size_t)grid->numCol + (size_t)col] +=
        GridMapLinearShare(dc, dr, spread->radius, spread->value);
}

static void _GridMapAddHalving(GridMap_t *grid, int32_t row, int32_t col, int32_t dc, int32_t dr, void *user)
{
    const _GridMapSpread_t *spread = (const _GridMapSpread_t *)user;
    const int32_t adc = std::abs(dc);
    const int32_t adr = std::abs(dr);
    const int32_t m = adc > adr ? adc : adr;
    const int32_t n = adc < adr ? adc : adr;
    double share = spread->value;
    // The centre is halved once too: from 40 it gets 20, a side neighbour 40 / 8 = 5, a diagonal
    // one 40 / 16 = 2.5.
    for (int32_t i = 0; i < 1 + 2 * m + n; i++)
        share /= 2.0;
    if (share < 1.0)
        share = 1.0;
    grid->cells[(size_t)row * (size_t)grid->numCol + (size_t)col] += share;
}

void GridMapSpreadLinear(GridMap_t *grid, int32_t col, int32_t row, int32_t radius, double value)
{
    _GridMapSpread_t spread = {radius, value};
    GridMapForShape(grid, col, row, radius, _GridMapAddLinear, &spread);
}

void GridMapSpreadHalving(GridMap_t *grid, int32_t col, int32_t row, int32_t radius, double value)
{
    _GridMapSpread_t spread = {radius, value};
    GridMapForShape(grid, col, row, radius, _GridMapAddHalving, &spread);
}
