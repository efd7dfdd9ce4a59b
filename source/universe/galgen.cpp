// Shape bitmaps of galaxy generation: the bitmap operations and the four
// galaxy shapes.
#include "source/universe/galgen.h"

#include <cstdlib>
#include <cstring>

#include "lib/detmath/detmath.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/util/random.h"

static const double _genPi = 3.14159265358979323846;

// The size comes from the current parameters at each call, so a bitmap made under one galaxy size
// must be finished with before GalaxySetParameters runs for another; otherwise every loop here
// would use the wrong bounds.
static int32_t _genCols(void)
{
    return GalaxyGetParameters()->mapCols;
}

static int32_t _genRows(void)
{
    return GalaxyGetParameters()->mapRows;
}

int32_t GenCellCount(void)
{
    return _genCols() * _genRows();
}

// The zero fill matters: the masks and GenRotate write only 1s and rely on the rest being 0
// already. The request is at least one byte, so a map without cells is not a zero-sized request.
uint8_t *GenNew(void)
{
    int32_t cells = GenCellCount();
    return (uint8_t *)MemoryAllocStrategicZeroed((size_t)(cells > 0 ? cells : 1));
}

// NULL is accepted, which lets a caller that needs two bitmaps free both after either allocation
// failed.
void GenFree(uint8_t *bitmap)
{
    if (bitmap != NULL)
        MemoryFree(bitmap);
}

void GenCopy(const uint8_t *src, uint8_t *dst)
{
    memcpy(dst, src, (size_t)GenCellCount());
}

void GenOr(const uint8_t *src, uint8_t *dst)
{
    int32_t cells = GenCellCount();
    for (int32_t i = 0; i < cells; i++)
        if (src[i] == 1 || dst[i] == 1)
            dst[i] = 1;
}

// Cells are only ever cleared here, so a mask can cut stars away from dst but cannot add one.
void GenAnd(const uint8_t *mask, uint8_t *dst)
{
    int32_t cells = GenCellCount();
    for (int32_t i = 0; i < cells; i++)
        if (dst[i] == 1 && mask[i] == 0)
            dst[i] = 0;
}

int32_t GenCount(const uint8_t *bitmap)
{
    int32_t cells = GenCellCount();
    int32_t count = 0;
    for (int32_t i = 0; i < cells; i++)
        if (bitmap[i] == 1)
            count++;
    return count;
}

void GenPrint(const uint8_t *bitmap, FILE *file)
{
    int32_t cols = _genCols();
    int32_t rows = _genRows();
    for (int32_t row = 0; row < rows; row++) {
        for (int32_t col = 0; col < cols; col++)
            fputs(bitmap[row * cols + col] == 1 ? "0 " : "  ", file);
        fputc('\n', file);
    }
}

int32_t GenChebyshev(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    int32_t dx = abs(x1 - x2);
    int32_t dy = abs(y1 - y2);
    return dx > dy ? dx : dy;
}

// Each coordinate is divided before the subtraction, so the result counts sector borders and not
// cells: x 4 and x 5 are one sector apart, x 0 and x 4 none.
int32_t GenSectorDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return GenChebyshev(x1 / 5, y1 / 5, x2 / 5, y2 / 5);
}

// The bitmap must come in all 0. Cells are decided row by row, and the window also reads cells
// below that are not decided yet; leftover 1s there would suppress candidates.
void GenScatter(uint8_t *bitmap)
{
    int32_t cols = _genCols();
    int32_t rows = _genRows();
    // The threshold is 500 / 3250, about 0.154, on the 65 x 50 map and 500 / 11250, about 0.044,
    // on the 125 x 90 one, which keeps the expected number of candidates before the window test
    // the same for each size.
    double threshold = GEN_SCATTER_DENSITY / (double)(rows * cols);
    for (int32_t row = 0; row < rows; row++) {
        for (int32_t col = 0; col < cols; col++) {
            float r = RandomReal("gen", 163);
            if ((double)r > threshold) {
                bitmap[row * cols + col] = 0;
                continue;
            }
            // Look for a 1 cell among the earlier cells of the window.
            int32_t found = 0;
            int32_t firstRow = row - GEN_SCATTER_WINDOW < 0 ? 0 : row - GEN_SCATTER_WINDOW;
            int32_t firstCol = col - GEN_SCATTER_WINDOW < 0 ? 0 : col - GEN_SCATTER_WINDOW;
            // The breaks below leave only the current window row; found ends the whole search.
            // Rows above are read up to col + 3, so a set cell less than four cells away is seen.
            for (int32_t wr = firstRow; wr <= row + GEN_SCATTER_WINDOW && !found; wr++) {
                for (int32_t wc = firstCol; wc <= col + GEN_SCATTER_WINDOW; wc++) {
                    // Every visited cell takes a draw first, the one that
                    // ends the window row included.
                    RandomReal("gen", 174);
                    // A window row past the bottom edge still costs its one draw before this
                    // break, so clipping the row loop to the map would shift every later draw.
                    if (wr >= rows || wc >= cols)
                        break;
                    // Cells to the right on the same row are undecided, so the row ends here, but
                    // the search goes on with the rows below.
                    if (wr == row && wc == col)
                        break;
                    // Below the cell the window narrows: row + 1 stops at col + 3, row + 2 at col
                    // + 2 and row + 3 at col + 1, each stopping cell having taken its draw.
                    if (wr + wc > row + col + GEN_SCATTER_WINDOW)
                        break;
                    if (bitmap[wr * cols + wc] == 1) {
                        found = 1;
                        break;
                    }
                }
            }
            bitmap[row * cols + col] = found ? 0 : 1;
        }
    }
}

// A draw is taken for 0 cells too, so the number of draws depends on the map size alone and not on
// what the scatter left.
void GenThin(uint8_t *bitmap, double keep)
{
    int32_t cells = GenCellCount();
    // The probability is narrowed to float so that it is compared at the same precision as the
    // draw.
    float limit = (float)keep;
    for (int32_t i = 0; i < cells; i++) {
        float r = RandomReal("gen", 829);
        if (bitmap[i] == 1 && r > limit)
            bitmap[i] = 0;
    }
}

// Distance of a cell from the centre.
static double _genDistance(int32_t dx, int32_t dy)
{
    return DetSqrt((double)dx * dx + (double)dy * dy);
}

void GenSprinkle(uint8_t *bitmap, double amount, double exponent)
{
    int32_t cols = _genCols();
    int32_t rows = _genRows();
    for (int32_t row = 0; row < rows; row++) {
        for (int32_t col = 0; col < cols; col++) {
            if (bitmap[row * cols + col] != 0)
                continue;
            // Only 0 cells draw, so the sequence after this function depends on the bitmap that
            // came in. The centre, when 0, draws as well, although the distance test then rejects
            // it.
            float c = RandomReal("gen", 115);
            double g = DetPow(_genDistance(col - cols / 2, row - rows / 2), exponent);
            double magnitude = g < 0.0 ? -g : g;
            // The magnitude test stands before the division and keeps out the centre, where g is 0
            // for a positive exponent. With amount 0.02 and exponent 1 the limit is 0.02 at
            // distance 1 and 0.002 at distance 10.
            if (magnitude > GEN_SPRINKLE_MIN && amount / g > (double)c)
                bitmap[row * cols + col] = 1;
        }
    }
}

// Both semi-axes are divisors and must not be 0. The integer centre makes an even side lopsided:
// 65 columns give offsets -32 to 32, but 50 rows give -25 to 24.
void GenEllipseMask(uint8_t *bitmap, double a, double b)
{
    int32_t cols = _genCols();
    int32_t rows = _genRows();
    for (int32_t row = 0; row < rows; row++) {
        for (int32_t col = 0; col < cols; col++) {
            double u = (double)(col - cols / 2) / a;
            double v = (double)(row - rows / 2) / b;
            if (u * u + v * v <= 1.0)
                bitmap[row * cols + col] = 1;
        }
    }
}

void GenDiscMask(uint8_t *bitmap, double radius)
{
    int32_t cols = _genCols();
    int32_t rows = _genRows();
    for (int32_t row = 0; row < rows; row++)
        for (int32_t col = 0; col < cols; col++)
            if (_genDistance(col - cols / 2, row - rows / 2) <= radius)
                bitmap[row * cols + col] = 1;
}

void GenRingMask(uint8_t *bitmap, double radius, double w)
{
    int32_t cols = _genCols();
    int32_t rows = _genRows();
    for (int32_t row = 0; row < rows; row++) {
        for (int32_t col = 0; col < cols; col++) {
            double d = (double)(float)_genDistance(col - cols / 2, row - rows / 2);
            if (radius - w <= d && d <= radius + w)
                bitmap[row * cols + col] = 1;
        }
    }
}

// The angle covers a single turn, so the arm's middle line runs from radius 0 to just under 7 x 2
// pi, about 44 cells. With k 7 and w 4, straight along dy > 0 the product is about 11, and the
// cells at distance 7 to 14 are set.
void GenSpiralArm(uint8_t *bitmap, double k, double w)
{
    int32_t cols = _genCols();
    int32_t rows = _genRows();
    for (int32_t row = 0; row < rows; row++) {
        for (int32_t col = 0; col < cols; col++) {
            double d = _genDistance(col - cols / 2, row - rows / 2);
            double along = k * GenPolarAngle(col, row);
            if (d - w <= along && along <= d + w)
                bitmap[row * cols + col] = 1;
        }
    }
}

// atan(t) through the deterministic two-argument form.
static double _genAtan(double t)
{
    return DetAtan2(t, 1.0);
}

// The axes are settled first, so no ratio below divides by 0. Each quadrant then takes the
// arctangent of a positive ratio and adds its starting angle: offset (-1, 1) gives pi / 4 + pi /
// 2, offset (1, -1) gives pi / 4 + 3 pi / 2.
double GenPolarAngle(int32_t col, int32_t row)
{
    int32_t dx = col - _genCols() / 2;
    int32_t dy = row - _genRows() / 2;
    if (dx == 0 && dy == 0)
        return 0.0;
    if (dy == 0)
        return dx > 0 ? 0.0 : _genPi;
    if (dx == 0)
        return dy > 0 ? _genPi / 2.0 : 3.0 * _genPi / 2.0;
    if (dx > 0 && dy > 0)
        return _genAtan((double)dy / dx);
    if (dx < 0 && dy > 0)
        return _genAtan((double)-dx / dy) + _genPi / 2.0;
    if (dx < 0 && dy < 0)
        return _genAtan((double)dy / dx) + _genPi;
    return _genAtan((double)dx / -dy) + 3.0 * _genPi / 2.0;
}

// A turned offset to a whole cell offset: toward zero, then up by one for a
// fraction of one half or more while that stays below limit.
static int32_t _genRound(double value, int32_t limit)
{
    // For example 2.5 becomes 3 and 2.4 becomes 2, while -2.6 becomes -2, since its fraction is
    // -0.6 and does not reach one half.
    int32_t whole = DetDoubleToInt32Trunc(value);
    if (value - (double)whole >= 0.5 && whole + 1 < limit)
        whole++;
    return whole;
}

// Each 1 cell is sent to its new place, so several may land on one cell and the count can drop.
// The result is gathered in a second bitmap because writing in place would turn cells again.
// Without memory the bitmap stays unturned.
void GenRotate(uint8_t *bitmap, double angle)
{
    int32_t cols = _genCols();
    int32_t rows = _genRows();
    uint8_t *turned = GenNew();
    if (turned == NULL)
        return;
    double c = DetCos(angle);
    double s = DetSin(angle);
    for (int32_t row = 0; row < rows; row++) {
        for (int32_t col = 0; col < cols; col++) {
            if (bitmap[row * cols + col] != 1)
                continue;
            double dx = (double)(col - cols / 2);
            double dy = (double)(row - rows / 2);
            // A positive angle lowers the cell's GenPolarAngle: a quarter turn takes offset (3, 0)
            // to about (0, -3).
            int32_t x = _genRound(dx * c + dy * s, cols) + cols / 2;
            int32_t y = _genRound(dy * c - dx * s, rows) + rows / 2;
            // Cells turned past the left or top edge are held on that edge; those past the right
            // or bottom edge are dropped by the test below.
            if (x < 0)
                x = 0;
            if (y < 0)
                y = 0;
            if (x < cols && y < rows)
                turned[y * cols + x] = 1;
        }
    }
    GenCopy(turned, bitmap);
    GenFree(turned);
}

// Draws until a value at most limit comes.
static double _genDrawAtMost(int line, double limit)
{
    // Rejected draws stay spent, so the number of draws varies with the values that come.
    for (;;) {
        float value = RandomReal("mkgal", line);
        if ((double)value <= limit)
            return value;
    }
}

// Expects the scattered candidates in bitmap. The sprinkle must follow the cut, since its outlying
// stars would otherwise be removed by the mask. If no mask can be made, the candidates stay uncut
// and neither draw is taken.
void GalShapeElliptical(uint8_t *bitmap)
{
    const GalaxyParameters_t *p = GalaxyGetParameters();
    uint8_t *mask = GenNew();
    if (mask == NULL)
        return;
    GenEllipseMask(mask, p->ellipseA, p->ellipseB);
    GenRotate(mask, (double)RandomReal("mkgal", 126) * 2.0 * _genPi);
    GenAnd(mask, bitmap);
    GenFree(mask);
    double amount = _genDrawAtMost(133, 0.02);
    GenSprinkle(bitmap, amount, 1.0);
}

void GalShapeRing(uint8_t *bitmap)
{
    const GalaxyParameters_t *p = GalaxyGetParameters();
    uint8_t *mask = GenNew();
    uint8_t *core = GenNew();
    if (mask != NULL && core != NULL) {
        // The radius is set so that the outer edge falls at half the map height: with 50 rows the
        // ring spans 25 - 2 x ringWidth to 25 cells.
        GenRingMask(mask, p->mapRows * 0.5 - p->ringWidth, p->ringWidth);
        GenDiscMask(core, p->ringCore);
        // The core joins the mask before the cut, so one GenAnd keeps the candidates of both
        // figures.
        GenOr(core, mask);
        GenAnd(mask, bitmap);
        double amount = _genDrawAtMost(162, 0.02);
        GenSprinkle(bitmap, amount, 1.0);
    }
    GenFree(core);
    GenFree(mask);
}

// Two arms half a turn apart, the first turned by angle, and the core: an
// ellipse turned by a quarter of pi.
static void _genSpiralMask(uint8_t *mask, double armWidth, double angle, double coreA, double coreB)
{
    uint8_t *arm = GenNew();
    uint8_t *copy = GenNew();
    if (arm != NULL && copy != NULL) {
        GenSpiralArm(arm, GEN_SPIRAL_PITCH, armWidth);
        GenRotate(arm, angle);
        for (int32_t i = 0; i < 2; i++) {
            // Each pass starts from the untouched arm, so the second arm does not inherit the
            // rounding of the first pass. The angles are 0 and pi.
            GenCopy(arm, copy);
            GenRotate(copy, i * 2.0 * _genPi / 2.0);
            GenOr(copy, mask);
        }
        // The bitmap still holds the second arm, and GenEllipseMask only adds cells; without
        // clearing, that arm would be turned with the core.
        memset(copy, 0, (size_t)GenCellCount());
        GenEllipseMask(copy, coreA, coreB);
        GenRotate(copy, _genPi / 4.0);
        GenOr(copy, mask);
    }
    GenFree(copy);
    GenFree(arm);
}

void GalShapeSpiral(uint8_t *bitmap)
{
    const GalaxyParameters_t *p = GalaxyGetParameters();
    uint8_t *mask = GenNew();
    if (mask == NULL)
        return;
    double angle = (double)RandomReal("mkgal", 281) * 2.0 * _genPi;
    _genSpiralMask(mask, p->spiralArmWidth, angle, p->spiralCoreA, p->spiralCoreB);
    GenAnd(mask, bitmap);
    GenFree(mask);
    // Drawn for the sequence's sake: this shape sprinkles no outlying stars.
    _genDrawAtMost(314, 0.1);
}

int32_t GalShapeDumpEnabled(void)
{
    const char *value = getenv(GEN_DUMP_ENV);
    return value != NULL && value[0] != '\0' && strcmp(value, "0") != 0;
}

static void _genDumpWrite(const uint8_t *bitmap, const char *fileName)
{
    FILE *file = fopen(fileName, "w");
    if (file == NULL)
        return;
    GenPrint(bitmap, file);
    fclose(file);
}

// The four shapes at the map's own proportions, as text pictures.
static void _genDump(void)
{
    // All the figures scale with the row count: 50 rows give an ellipse of 25 by 12.5, a ring from
    // 21 to 25 with a disc of 6.25, and a spiral core of about 8.33 by 6.25.
    double rows = GalaxyGetParameters()->mapRows;
    uint8_t *bitmap = GenNew();
    if (bitmap == NULL)
        return;
    GenScatter(bitmap);
    _genDumpWrite(bitmap, "s1.dat");

    memset(bitmap, 0, (size_t)GenCellCount());
    GenEllipseMask(bitmap, rows * 0.5, rows * 0.25);
    _genDumpWrite(bitmap, "s2.dat");

    memset(bitmap, 0, (size_t)GenCellCount());
    GenRingMask(bitmap, rows * 0.5 - 2.0, 2.0);
    GenDiscMask(bitmap, rows * 0.125);
    _genDumpWrite(bitmap, "s3.dat");

    memset(bitmap, 0, (size_t)GenCellCount());
    _genSpiralMask(bitmap, 4.0, 0.0, rows / 6.0, rows * 0.125);
    _genDumpWrite(bitmap, "s4.dat");
    GenFree(bitmap);
}

// The four real shapes return from their case; the dump and unknown values break out to the
// clearing at the end. The bitmap must be all 0 on entry, as GenScatter needs.
void GalShapeBuild(uint8_t *bitmap, int32_t shape)
{
    switch (shape) {
    case GALAXY_SHAPE_IRREGULAR:
        GenScatter(bitmap);
        GenThin(bitmap, GalaxyGetParameters()->irregularKeep);
        return;
    case GALAXY_SHAPE_ELLIPTICAL:
        GenScatter(bitmap);
        GalShapeElliptical(bitmap);
        return;
    case GALAXY_SHAPE_RING:
        GenScatter(bitmap);
        GalShapeRing(bitmap);
        return;
    case GALAXY_SHAPE_SPIRAL:
        GenScatter(bitmap);
        GalShapeSpiral(bitmap);
        return;
    case GALAXY_SHAPE_DUMP:
        if (GalShapeDumpEnabled())
            _genDump();
        break;
    default:
        break;
    }
    memset(bitmap, 0, (size_t)GenCellCount());
}
