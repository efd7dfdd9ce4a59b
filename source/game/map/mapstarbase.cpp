// The starbases as the maps read them.
#include "source/game/map/mapstarbase.h"

#include <cstring>

#include "platform/os/osbytes.h"

// Decodes records of the galaxy's packed starbase array into MapStarbase_t copies, so changing a
// copy leaves the array as it was.
static double _mapStarbaseReadDouble(const uint8_t *p)
{
    double value;
    // Copied bytewise because a record may leave its doubles unaligned: the cost in record 1
    // starts at byte 92 + 56 = 148, no multiple of 8.
    memcpy(&value, p, sizeof(value));
    return value;
}

int32_t MapStarbaseCount(void)
{
    return GGalaxyExt.starBases != NULL ? (int32_t)GGalaxy.starBaseCount : 0;
}

void MapStarbaseRead(int32_t index, MapStarbase_t *out)
{
    // The index is not checked here; callers stay below MapStarbaseCount.
    const uint8_t *record = (const uint8_t *)GGalaxyExt.starBases + (size_t)index * MAP_STARBASE_RECORD_SIZE;
    out->owner = LeRead16(record + MAP_STARBASE_OWNER);
    out->starBaseId = (int16_t)LeRead16(record + MAP_STARBASE_ID);
    out->role = (int16_t)LeRead16(record + MAP_STARBASE_ROLE);
    out->sectorPos.row = LeReadI32(record + MAP_STARBASE_SECTOR_POS);
    out->sectorPos.col = LeReadI32(record + MAP_STARBASE_SECTOR_POS + 4);
    out->cost = _mapStarbaseReadDouble(record + MAP_STARBASE_COST);
    out->built = _mapStarbaseReadDouble(record + MAP_STARBASE_BUILT);
    out->hull = LeReadI32(record + MAP_STARBASE_HULL);
}

int32_t MapStarbaseFind(int32_t starBaseId, MapStarbase_t *out)
{
    const int32_t count = MapStarbaseCount();
    for (int32_t i = 0; i < count; i++) {
        // Each try overwrites *out, so after a failed search it holds the last record read.
        MapStarbaseRead(i, out);
        if (out->starBaseId == starBaseId)
            return 1;
    }
    return 0;
}

int32_t MapStarbaseIsFinished(const MapStarbase_t *starbase) { return starbase->built >= starbase->cost; }
