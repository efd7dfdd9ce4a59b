// Shape bitmaps of galaxy generation.
//
// A shape bitmap is one byte per map cell, row after row (mapRows x mapCols
// bytes of the parameters GalaxySetParameters set): 1 where a star may stand,
// 0 where the map stays empty. Every operation works over the whole map of
// the current parameters, with the integer centre (mapCols / 2, mapRows / 2):
// a cell's offsets are dx = col - mapCols / 2 and dy = row - mapRows / 2.
//
// GalShapeBuild draws a bitmap of each galaxy shape from the game generator
// (every draw named with its module and line), so the same seed gives the
// same bitmap on every machine. Bitmaps live only while a galaxy is made.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <cstdio>

#define GEN_SPIRAL_PITCH 7.0        // spiral arm: radius grows by this per radian
#define GEN_SCATTER_WINDOW 3        // GenScatter looks this many cells around
#define GEN_SCATTER_DENSITY 500.0   // GenScatter keeps a cell with 500 / cells
#define GEN_SPRINKLE_MIN 0.00001    // GenSprinkle ignores a smaller distance term

// The environment setting that switches the development dump of shape 100
// on: set to a value other than "0", the four text pictures "s1.dat" to
// "s4.dat" are written into the current folder.
#define GEN_DUMP_ENV "HVVKR_GALAXY_DUMP"

// Bitmaps.

// A new bitmap of the map of the current parameters, every cell 0. NULL
// when memory runs out.
uint8_t *GenNew(void);
void GenFree(uint8_t *bitmap);
int32_t GenCellCount(void);              // mapRows x mapCols
void GenCopy(const uint8_t *src, uint8_t *dst);
// dst cell becomes 1 where either cell is 1.
void GenOr(const uint8_t *src, uint8_t *dst);
// dst keeps a 1 only where mask is non-zero.
void GenAnd(const uint8_t *mask, uint8_t *dst);
// Number of 1 cells.
int32_t GenCount(const uint8_t *bitmap);
// One text line per row: "0 " for a 1 cell, two blanks for any other.
void GenPrint(const uint8_t *bitmap, FILE *file);
// Larger of the two absolute differences, in cells / in sectors (x / 5, y / 5).
int32_t GenChebyshev(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
int32_t GenSectorDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Drawn bitmaps.

// Candidate cells: row-major, each cell stays 1 with a small draw and no 1
// cell in the window looked at around it; set cells lie at least four cells
// apart from earlier ones.
void GenScatter(uint8_t *bitmap);
// Every 1 cell whose draw exceeds keep becomes 0.
void GenThin(uint8_t *bitmap, double keep);
// Every 0 cell becomes 1 when amount / d^exponent exceeds its draw (d the
// cell's distance from the centre).
void GenSprinkle(uint8_t *bitmap, double amount, double exponent);

// Masks: cells become 1 inside the figure (other cells are left as they are).

// (dx / a)^2 + (dy / b)^2 <= 1.
void GenEllipseMask(uint8_t *bitmap, double a, double b);
// Distance from the centre at most radius.
void GenDiscMask(uint8_t *bitmap, double radius);
// radius - w <= d <= radius + w, d taken as a 32-bit float.
void GenRingMask(uint8_t *bitmap, double radius, double w);
// d - w <= k x angle <= d + w: one arm winding out from the centre.
void GenSpiralArm(uint8_t *bitmap, double k, double w);

// The angle of the cell's offset from the centre in [0, 2 pi): 0 at the
// centre and along dx > 0, pi / 2 along dy > 0, and so on counter-clockwise.
double GenPolarAngle(int32_t col, int32_t row);
// Turns the bitmap about the centre by angle (radians), rounding each
// turned cell to the nearer cell.
void GenRotate(uint8_t *bitmap, double angle);

// Shapes.

// Builds the bitmap of a galaxy shape (GALAXY_SHAPE_...) on a new bitmap:
// scattered candidates, then thinned (irregular) or cut by the shape's mask.
// Shape 100 writes the development dump when GEN_DUMP_ENV is switched on
// and leaves the bitmap empty, as does any other value.
void GalShapeBuild(uint8_t *bitmap, int32_t shape);
void GalShapeElliptical(uint8_t *bitmap);
void GalShapeRing(uint8_t *bitmap);
void GalShapeSpiral(uint8_t *bitmap);
// 1 when the development dump is switched on.
int32_t GalShapeDumpEnabled(void);
