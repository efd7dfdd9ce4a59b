// The starbases as the maps read them: owner, role, sector and how far the
// construction has come, taken from the galaxy's starbase array.
//
// The array holds the 92-byte starbase records of the saved game's
// "starBaseInfo" block, in the order they were added; the maps read the
// fields they need at the record's fixed offsets, so they need nothing of
// the operations on starbases.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/universe/galaxy.h"

#define MAP_STARBASE_RECORD_SIZE 92
// Field offsets in a record.
#define MAP_STARBASE_OWNER 40        // uint16 race id
#define MAP_STARBASE_ID 42           // int16: the index of its sector
#define MAP_STARBASE_ROLE 44         // int16 class role (6 and 7 the starbase roles)
#define MAP_STARBASE_SECTOR_POS 48   // SectorPos_t
#define MAP_STARBASE_COST 56         // f64 build cost
#define MAP_STARBASE_BUILT 64        // f64 construction put in
#define MAP_STARBASE_HULL 76         // int32 hit points

typedef struct MapStarbase_t {
    int32_t owner;
    int32_t starBaseId;
    int32_t role;
    SectorPos_t sectorPos;
    double cost;
    double built;
    int32_t hull;
} MapStarbase_t;

// The number of records in the galaxy's array (0 without an array).
int32_t MapStarbaseCount(void);
// The record at that array index (0 <= index < MapStarbaseCount()).
void MapStarbaseRead(int32_t index, MapStarbase_t *out);
// The record whose starBaseId is id (the first one, in array order): 1, or
// 0 when none has it.
int32_t MapStarbaseFind(int32_t starBaseId, MapStarbase_t *out);
// 1 when the construction is complete (built at least cost).
int32_t MapStarbaseIsFinished(const MapStarbase_t *starbase);
