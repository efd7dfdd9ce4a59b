// Grid maps of doubles over the sector grid.
#include "source/ai/gridmap.h"

#include <cstdlib>

#include "platform/os/osassert.h"
#include "source/system/memory.h"

// Keeps rectangular grids of doubles and adds values to them that fall off with distance from a
// centre. Cells lie row by row, so a position becomes row x cols + col, and the single-cell
// accessors check it before indexing. Both spreads pack radius and value into a small struct on
// the stack and pass it through GridMapForShape to a callback that adds one share per visited
// cell. The callbacks index the cells directly, relying on that walk to have clipped the shape to
// the grid. Because spreads add to what is there, a new grid needs a fill or a copy first.
GridMap_t *GridMapCreate(int32_t rows, int32_t cols)
{
    if (rows < 1 || cols < 1)
        return NULL;
    GridMap_t *grid = (GridMap_t *)MemoryAllocAI(sizeof(GridMap_t));
    if (!GASSERT(grid != NULL))
        return NULL;
    grid->rows = rows;
    grid->cols = cols;
    grid->cells = (double *)MemoryAllocAI(sizeof(double) * (size_t)rows * (size_t)cols);
    if (!GASSERT(grid->cells != NULL)) {
        MemoryFree(grid);
        return NULL;
    }
    return grid;
}

void GridMapDestroy(GridMap_t *grid)
{
    if (grid == NULL)
        return;
    MemoryFree(grid->cells);
    MemoryFree(grid);
}

static int32_t _GridMapInside(const GridMap_t *grid, int32_t row, int32_t col)
{
    return grid != NULL && row >= 0 && col >= 0 && row < grid->rows && col < grid->cols;
}

double GridMapGet(const GridMap_t *grid, int32_t row, int32_t col)
{
    if (!_GridMapInside(grid, row, col))
        return 0.0;
    return grid->cells[(size_t)row * (size_t)grid->cols + (size_t)col];
}

void GridMapSet(GridMap_t *grid, double value, int32_t row, int32_t col)
{
    if (_GridMapInside(grid, row, col))
        grid->cells[(size_t)row * (size_t)grid->cols + (size_t)col] = value;
}

void GridMapFill(GridMap_t *grid, double value)
{
    if (grid == NULL)
        return;
    const size_t n = (size_t)grid->rows * (size_t)grid->cols;
    for (size_t i = 0; i < n; i++)
        grid->cells[i] = value;
}

void GridMapCopy(const GridMap_t *source, GridMap_t *destination)
{
    if (!GASSERT(source != NULL && destination != NULL && source->rows == destination->rows &&
                 source->cols == destination->cols))
        return;
    const size_t n = (size_t)source->rows * (size_t)source->cols;
    for (size_t i = 0; i < n; i++)
        destination->cells[i] = source->cells[i];
}

void GridMapForShape(GridMap_t *grid, int32_t col, int32_t row, int32_t radius, GridMapShapeVisit_t visit, void *user)
{
    if (grid == NULL || radius < 0)
        return;
    for (int32_t dc = -radius; dc <= radius; dc++) {
        const int32_t c = col + dc;
        if (c < 0 || c >= grid->cols)
            continue;
        // The reach loses one row for every two columns: with radius 3, the column offsets 0, 1, 2
        // and 3 reach 3, 3, 2 and 2 rows.
        const int32_t reach = radius - std::abs(dc) / 2;
        for (int32_t dr = -reach; dr <= reach; dr++) {
            const int32_t r = row + dr;
            if (r < 0 || r >= grid->rows)
                continue;
            visit(grid, r, c, dc, dr, user);
        }
    }
}

double GridMapLinearShare(int32_t dc, int32_t dr, int32_t radius, double value)
{
    const int32_t adc = std::abs(dc);
    const int32_t adr = std::abs(dr);
    const int32_t m = adc > adr ? adc : adr;
    const int32_t n = adc < adr ? adc : adr;
    // With radius 3, the centre gets k = 6 and so the full value; the offset (1, 1) gets 6 - 3 =
    // 3, so a value of 60 adds 30.
    int32_t k = 2 * radius - (2 * m + n);
    if (k < 1)
        k = 1;
    // Radius 0 would divide by zero. The divisor 1 together with k raised to 1 gives the centre
    // the whole value.
    const double twoR = radius > 0 ? 2.0 * (double)radius : 1.0;
    const double share = value * (double)k / twoR;
    return share < 1.0 ? 1.0 : share;
}

typedef struct _GridMapSpread_t {
    int32_t radius;
    double value;
} _GridMapSpread_t;

static void _GridMapAddLinear(GridMap_t *grid, int32_t row, int32_t col, int32_t dc, int32_t dr, void *user)
{
    const _GridMapSpread_t *spread = (const _GridMapSpread_t *)user;
    grid->cells[(size_t)row * (size_t)grid->cols + (size_t)col] +=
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
    // The centre is halved once already; the offset (1, 1) is halved 1 + 2 + 1 = 4 times, so a
    // value of 80 adds 5 there.
    for (int32_t i = 0; i < 1 + 2 * m + n; i++)
        share /= 2.0;
    if (share < 1.0)
        share = 1.0;
    grid->cells[(size_t)row * (size_t)grid->cols + (size_t)col] += share;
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
