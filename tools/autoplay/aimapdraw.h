// A picture of one empire's AI maps for a person: every kind of map as a
// heat-map panel, three panels to a row in this order: range, influence,
// threat / expansion, colony value, base sites / raid (on every other
// empire), density, neighbour sites. In a panel each sector is a block of
// AIMAPDRAW_CELL_PIXELS pixels coloured from black (the panel's lowest
// value) through blue and red to yellow (its highest); a panel whose cells
// are all equal stays black. The range panel shows the sectors of short or
// medium range in yellow. The star systems are white dots, ringed in
// their owner's colour, so that the panels can be laid over one another by
// eye.
//
// Computing the maps may fill the range maps' caches of base positions,
// which the next AI pass empties; the measured paths are removed again.
#pragma once

#include <cstdint>
#include <vector>

#define AIMAPDRAW_CELL_PIXELS 6
#define AIMAPDRAW_GAP 6
#define AIMAPDRAW_COLUMNS 3
#define AIMAPDRAW_PANELS 9

// Draws the empire's maps into pixels (RGB565, row after row); width and
// height receive the picture's size. 0 when there is no galaxy, the empire
// is not 0-4 or it has no agent.
int32_t AIMapDraw(std::vector<uint16_t> *pixels, int32_t *width, int32_t *height, int32_t empireId);
// The same written as a PNG file; 1 on success.
int32_t AIMapWritePng(const char *path, int32_t empireId);
