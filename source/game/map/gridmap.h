// Grid maps: a rows x columns grid of doubles laid over the sector grid, one
// value per sector. The territory borders, the range zones and the path
// floods keep their maps in it, and the computer players their own.
//
// The cells lie row after row: cell (row, col) is element row x numCol + col.
// Records and cells come from the Strategic pool.
//
// Main thread only.
#pragma once

#include <cstdint>

typedef struct GridMap_t {
    int32_t numRow;
    int32_t numCol;
    double *cells;   // numRow x numCol values
} GridMap_t;

// A new map of that size, every cell 0.0; NULL when memory runs out or a
// dimension is not positive.
GridMap_t *GridMapCreate(int32_t numRow, int32_t numCol);
// Frees the cells and the record; NULL is ignored.
void GridMapDestroy(GridMap_t *gridMap);

// The cell's value and its store; no bounds check.
inline double GridMapGet(const GridMap_t *gridMap, int32_t row, int32_t col)
{
    return gridMap->cells[row * gridMap->numCol + col];
}
inline void GridMapSet(GridMap_t *gridMap, double value, int32_t row, int32_t col)
{
    gridMap->cells[row * gridMap->numCol + col] = value;
}
// Every cell takes the value.
void GridMapFill(GridMap_t *gridMap, double value);
// Every cell of the source into the destination; maps of different sizes are
// an internal error ("srcGridMap->numRow == destGridMap->numRow", then the
// same for numCol) and nothing is copied.
void GridMapCopy(const GridMap_t *srcGridMap, GridMap_t *destGridMap);
// 1 when 0 <= row < numRow and 0 <= col < numCol, else 0.
inline int32_t GridMapInside(const GridMap_t *gridMap, int32_t row, int32_t col)
{
    return row >= 0 && row < gridMap->numRow && col >= 0 && col < gridMap->numCol;
}
int32_t GridMapNumCol(const GridMap_t *gridMap);
int32_t GridMapNumRow(const GridMap_t *gridMap);

// Adds value to every cell of the diamond of radius r around (row, col),
// clipped at the edges: column c from col - r to col + r spans the rows
// within r - trunc(|c - col| / 2) of row. Radius 1 is the 3 x 3 block;
// radius 2 spans five, five and three rows.
void GridMapAddDiamond(GridMap_t *gridMap, int32_t col, int32_t row, int32_t radius, double value);

// Clipped access, for maps read around positions that may lie off the grid:
// 0.0 outside, and a store outside does nothing.
inline double GridMapGetClipped(const GridMap_t *gridMap, int32_t row, int32_t col)
{
    return GridMapInside(gridMap, row, col) ? GridMapGet(gridMap, row, col) : 0.0;
}
inline void GridMapSetClipped(GridMap_t *gridMap, double value, int32_t row, int32_t col)
{
    if (GridMapInside(gridMap, row, col))
        GridMapSet(gridMap, value, row, col);
}

// The spreads with which the computer players' maps lay values around a
// sector. Both cover the same shape around a centre (row, column) with a
// radius r: the columns within r of the centre and, in a column dc away,
// the rows within r - |dc| / 2 (whole-number division), clipped to the grid
// (the diamond of GridMapAddDiamond). With m = max(|dc|, |dr|) and
// n = min(|dc|, |dr|) the value added to a cell is:
//   linear:  value x max(1, 2r - (2m + n)) / (2r), at least 1
//   halving: value / 2^(1 + 2m + n), at least 1
void GridMapSpreadLinear(GridMap_t *grid, int32_t col, int32_t row, int32_t radius, double value);
void GridMapSpreadHalving(GridMap_t *grid, int32_t col, int32_t row, int32_t radius, double value);
// The value the linear spread gives a cell dc columns and dr rows from the
// centre (inside the shape), for the callers that combine it otherwise.
double GridMapLinearShare(int32_t dc, int32_t dr, int32_t radius, double value);
// Calls visit(grid, row, col, dc, dr, user) for every cell of the spread
// shape inside the grid: columns from left to right, within each column the
// rows from top to bottom.
typedef void (*GridMapShapeVisit_t)(GridMap_t *grid, int32_t row, int32_t col, int32_t dc, int32_t dr, void *user);
void GridMapForShape(GridMap_t *grid, int32_t col, int32_t row, int32_t radius, GridMapShapeVisit_t visit, void *user);
