// Starbases.
#include "source/game/starbase.h"

#include <cstring>
#include <vector>

#include "platform/os/osassert.h"
#include "source/game/military/shipclass.h"
#include "source/system/memory.h"
#include "source/universe/sector.h"
#include "source/util/random.h"

// Holds the galaxy's starbases in one packed array that grows by one record on each add and closes
// up on each removal. ShipStarbaseAdd and _StarbaseRemoveAt are where the array and its count
// change, so a pointer from ShipStarbaseAt or ShipStarbaseGet must not be kept across either.
// Lookups by id, owner or role walk the array from the front. Values that depend on the class are
// copied into the record by _StarbaseTakeClass, both for a single record and when a whole class is
// replaced.
static const FieldDesc_t _starBaseFields[] = {
    FT_BYTES(StarBase_t, name, 0),
    FT_INT(StarBase_t, owner, 40),
    FT_INT(StarBase_t, starBaseId, 42),
    FT_INT(StarBase_t, role, 44),
    FT_INT(StarBase_t, classId, 46),
    FT_RECORD(StarBase_t, sectorPos, 48, GSectorPosTable),
    FT_DOUBLE(StarBase_t, cost, 56),
    FT_DOUBLE(StarBase_t, built, 64),
    FT_INT(StarBase_t, scanRange, 72),
    FT_INT(StarBase_t, hull, 76),
    FT_BYTES(StarBase_t, reserved80, 80),
};
const FieldTable_t GStarBaseTable = FT_TABLE(StarBase_t, "StarBase_t", STARBASE_FILE_SIZE, _starBaseFields);

void ShipStarbaseInit(StarBase_t *starBase)
{
    // Cost and built both start at 0, so ShipStarbaseIsComplete returns 1 for a fresh record until
    // a class with a cost is set.
    std::memset(starBase, 0, sizeof(*starBase));
    starBase->owner = STARBASE_NO_OWNER;
    starBase->starBaseId = -1;
    starBase->classId = -1;
    starBase->sectorPos.row = -1;
    starBase->sectorPos.col = -1;
}

// Role, class, cost, scanner range and hull of the class.
static void _StarbaseTakeClass(StarBase_t *starBase, int32_t classId)
{
    ShipClassRecord_t record;
    // Cleared first, so a field that ShipClassGet does not fill reaches the starbase as 0.
    std::memset(&record, 0, sizeof(record));
    ShipClassGet(classId, &record);
    starBase->role = record.role;
    starBase->classId = (int16_t)classId;
    starBase->cost = (double)record.buildCost;
    starBase->scanRange = record.scanRange;
    starBase->hull = record.hull;
}

void ShipStarbaseSetClass(StarBase_t *starBase, int32_t classId) { _StarbaseTakeClass(starBase, classId); }

// A missing array counts as 0 whatever the stored count says, so the loops below need no check of
// their own.
int32_t ShipStarbaseCount(void) { return GGalaxy.starBases != NULL ? GGalaxy.starBaseCount : 0; }

StarBase_t *ShipStarbaseAt(int32_t index) { return &GGalaxy.starBases[index]; }

int32_t ShipStarbaseIsComplete(const StarBase_t *starBase)
{
    return starBase->built >= starBase->cost;
}

int32_t ShipStarbaseAdd(const StarBase_t *starBase)
{
    const int32_t count = ShipStarbaseCount();
    StarBase_t *grown = (StarBase_t *)MemoryAllocStrategicZeroed(sizeof(StarBase_t) * (size_t)(count + 1));
    // The old array is still in place here, so a failed allocation leaves the galaxy unchanged.
    if (!GASSERT(grown != NULL))
        return -1;
    if (count > 0)
        std::memcpy(grown, GGalaxy.starBases, sizeof(StarBase_t) * (size_t)count);
    if (GGalaxy.starBases != NULL)
        MemoryFree(GGalaxy.starBases);
    // The old array is already freed, so starBase must be a record outside it.
    grown[count] = *starBase;
    grown[count].starBaseId = (int16_t)SectorIndex(starBase->sectorPos.row, starBase->sectorPos.col);
    GGalaxy.starBases = grown;
    GGalaxy.starBaseCount = (uint16_t)(count + 1);
    return grown[count].starBaseId;
}

static int32_t _StarbaseIndex(int32_t starBaseId)
{
    // Ids are stored in 16 bits, so the argument is narrowed the same way before the comparison.
    for (int32_t i = 0; i < ShipStarbaseCount(); i++)
        if (GGalaxy.starBases[i].starBaseId == (int16_t)starBaseId)
            return i;
    return -1;
}

StarBase_t *ShipStarbaseGet(int32_t starBaseId)
{
    const int32_t index = _StarbaseIndex(starBaseId);
    return index >= 0 ? &GGalaxy.starBases[index] : NULL;
}

// The sector of the starbase, NULL when its position lies off the grid.
static Sector_t *_StarbaseSector(const StarBase_t *starBase)
{
    const SectorPos_t p = starBase->sectorPos;
    if (GGalaxy.sectors == NULL || p.row < 0 || p.col < 0 || p.row >= GalaxyGetNumRows() ||
        p.col >= GalaxyGetNumCols())
        return NULL;
    return &GGalaxy.sectors[SectorIndex(p.row, p.col)];
}

static void _StarbaseRemoveAt(int32_t index)
{
    const int32_t count = ShipStarbaseCount();
    // Found before the records move, because the move overwrites the position it is read from.
    Sector_t *sector = _StarbaseSector(&GGalaxy.starBases[index]);
    if (sector != NULL)
        sector->starBaseId = SECTOR_NONE;
    // The ranges overlap, hence memmove. With 5 records and index 1, the records at 2 to 4 move
    // down; for the last index nothing moves.
    std::memmove(&GGalaxy.starBases[index], &GGalaxy.starBases[index + 1],
                 sizeof(StarBase_t) * (size_t)(count - index - 1));
    GGalaxy.starBaseCount = (uint16_t)(count - 1);
    // An empty array is freed and set to NULL; otherwise the block keeps its size and the slot
    // left at the end is cleared.
    if (count - 1 == 0) {
        MemoryFree(GGalaxy.starBases);
        GGalaxy.starBases = NULL;
    } else {
        std::memset(&GGalaxy.starBases[count - 1], 0, sizeof(StarBase_t));
    }
}

void ShipStarbaseRemove(int32_t starBaseId)
{
    const int32_t index = _StarbaseIndex(starBaseId);
    if (index >= 0)
        _StarbaseRemoveAt(index);
}

void ShipStarbaseRemoveOwner(int32_t owner)
{
    for (int32_t i = 0; i < ShipStarbaseCount();) {
        const StarBase_t *starBase = &GGalaxy.starBases[i];
        // Only a kept record advances i: a removal moves the next record into position i, which
        // must be looked at again.
        if (starBase->owner != (uint16_t)owner) {
            i++;
            continue;
        }
        const Sector_t *sector = _StarbaseSector(starBase);
        // Has to come before the removal, which clears the sector's id.
        GASSERT_MSG(sector == NULL || sector->starBaseId == starBase->starBaseId,
                    "sector->starBaseId == starBase->starBaseId");
        _StarbaseRemoveAt(i);
    }
}

void ShipStarbaseChangeClass(int32_t owner, int32_t oldClass, int32_t newClass)
{
    for (int32_t i = 0; i < ShipStarbaseCount(); i++) {
        StarBase_t *starBase = &GGalaxy.starBases[i];
        if (starBase->owner != (uint16_t)owner || starBase->classId != oldClass)
            continue;
        _StarbaseTakeClass(starBase, newClass);
        // Follows the class change, since cost now holds the new class's price.
        starBase->built = starBase->cost;
    }
}

static std::vector<int32_t> _StarbasesOfRole(int32_t owner, int32_t role)
{
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < ShipStarbaseCount(); i++) {
        const StarBase_t *starBase = &GGalaxy.starBases[i];
        if (starBase->owner == (uint16_t)owner && starBase->role == role)
            ids.push_back(starBase->starBaseId);
    }
    return ids;
}

int32_t ShipStarbaseCountOfRole(int32_t owner, int32_t role) { return (int32_t)_StarbasesOfRole(owner, role).size(); }

int32_t ShipStarbaseRandomOfRole(int32_t owner, int32_t role)
{
    const std::vector<int32_t> ids = _StarbasesOfRole(owner, role);
    if (ids.empty())
        return -1;
    // The unsigned casts keep the index from going negative: with 3 ids a draw of 7 picks index 1.
    return ids[(size_t)((uint32_t)RANDOM_INT() % (uint32_t)ids.size())];
}
