// Grid maps: one double per sector of the galaxy's grid, rows x columns,
// and the two spreads with which the AI maps lay values around a sector.
//
// Both spreads cover the same shape around a centre (row, column) with a
// radius r: the columns within r of the centre and, in a column dc away,
// the rows within r - |dc| / 2 (whole-number division), clipped to the grid.
// With m = max(|dc|, |dr|) and n = min(|dc|, |dr|) the value added to a
// cell is:
//   linear:  value x max(1, 2r - (2m + n)) / (2r), at least 1
//   halving: value / 2^(1 + 2m + n), at least 1
//
// Main thread only.
#pragma once

#include <cstdint>

typedef struct GridMap_t {
    int32_t rows;
    int32_t cols;
    double *cells;  // rows x cols, row by row
} GridMap_t;

// A new grid (from the AI pool); the cells are not cleared. NULL for a size
// below 1 x 1.
GridMap_t *GridMapCreate(int32_t rows, int32_t cols);
// NULL is ignored.
void GridMapDestroy(GridMap_t *grid);
// The cell; 0.0 for a position outside the grid.
double GridMapGet(const GridMap_t *grid, int32_t row, int32_t col);
// Nothing for a position outside the grid.
void GridMapSet(GridMap_t *grid, double value, int32_t row, int32_t col);
void GridMapFill(GridMap_t *grid, double value);
// Every cell of source into destination; the sizes must match
// ("source->rows == destination->rows && ...").
void GridMapCopy(const GridMap_t *source, GridMap_t *destination);
// Adds the spread of value around (row, col) with the radius.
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
