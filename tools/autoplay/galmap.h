// A picture of the galaxy for a person: every map cell as a block of
// GALMAP_CELL_PIXELS x GALMAP_CELL_PIXELS pixels, the sector grid, the star
// systems coloured by star kind and ringed in their owner's colour (a grey
// ring for a minor race's home), the stellar objects by kind and a line
// between the two ends of every linked wormhole.
//
// Seen by one empire, the picture also shows that empire's territory (its
// sectors filled in a dark shade of its colour) and its scan coverage (a
// diagonal hatch over every sector it scans with a strength above 0, dense
// from GALMAP_STRONG_SCAN on; a sector whose strength the stellar objects
// pushed below 0 gets a sparse red hatch).
#pragma once

#include <cstdint>
#include <vector>

#define GALMAP_CELL_PIXELS 8
#define GALMAP_STRONG_SCAN 30     // the strength from which the hatch is dense
#define GALMAP_NO_VIEW (-1)       // no empire's territory or scan coverage

// Draws the current galaxy as the empire (0-4, or GALMAP_NO_VIEW) sees it
// into pixels (RGB565, row after row); width and height receive the
// picture's size. 0 when there is no galaxy.
int32_t GalMapDraw(std::vector<uint16_t> *pixels, int32_t *width, int32_t *height, int32_t viewEmpire);
// The same written as a PNG file; 1 on success.
int32_t GalMapWritePng(const char *path, int32_t viewEmpire);
