// A sector position: the row and column of a sector of the galaxy's grid
// (galaxy.h). Task forces and starbases keep theirs in their records.
#pragma once

#include <cstdint>

#pragma pack(push, 4)
typedef struct SectorPos_t {
    int32_t row;
    int32_t col;
} SectorPos_t;
#pragma pack(pop)

static_assert(sizeof(SectorPos_t) == 8, "SectorPos_t is 8 bytes");
