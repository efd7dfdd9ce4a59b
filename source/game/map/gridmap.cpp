// Grid maps.
#include "source/game/map/gridmap.h"

#include <cstddef>
#include <cstring>

#include "platform/os/osassert.h"
#include "source/system/memory.h"

static size_t _gridMapCellCount(const GridMap_t *gridMap)
{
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
