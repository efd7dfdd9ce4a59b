// A picture of the galaxy for a person: every map cell as a block of
// GALMAP_CELL_PIXELS x GALMAP_CELL_PIXELS pixels, the sector grid, the star
// systems coloured by star kind and ringed in their owner's colour (a grey
// ring for a minor race's home), the stellar objects by kind and a line
// between the two ends of every linked wormhole.
#pragma once

#include <cstdint>
#include <vector>

#define GALMAP_CELL_PIXELS 8

// Draws the current galaxy into pixels (RGB565, row after row); width and
// height receive the picture's size. 0 when there is no galaxy.
int32_t GalMapDraw(std::vector<uint16_t> *pixels, int32_t *width, int32_t *height);
// The same written as a PNG file; 1 on success.
int32_t GalMapWritePng(const char *path);
