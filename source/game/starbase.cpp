// Starbases.
#include "source/game/starbase.h"

#include <cstring>
#include <vector>

#include "platform/os/osassert.h"
#include "source/game/military/shipclass.h"
#include "source/system/memory.h"
#include "source/universe/sector.h"
#include "source/util/random.h"

void ShipStarbaseInit(StarBase_t *starBase)
{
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
    std::memset(&record, 0, sizeof(record));
    ShipClassGet(classId, &record);
    starBase->role = record.role;
    starBase->classId = (int16_t)classId;
    starBase->cost = (double)record.buildCost;
    starBase->scanRange = record.scanRange;
    starBase->hull = record.hull;
}

void ShipStarbaseSetClass(StarBase_t *starBase, int32_t classId) { _StarbaseTakeClass(starBase, classId); }

int32_t ShipStarbaseCount(void) { return GGalaxyExt.starBases != NULL ? GGalaxy.starBaseCount : 0; }

StarBase_t *ShipStarbaseAt(int32_t index) { return &GGalaxyExt.starBases[index]; }

int32_t ShipStarbaseAdd(const StarBase_t *starBase)
{
    const int32_t count = ShipStarbaseCount();
    StarBase_t *grown = (StarBase_t *)MemoryAllocStrategicZeroed(sizeof(StarBase_t) * (size_t)(count + 1));
    if (!GASSERT(grown != NULL))
        return -1;
    if (count > 0)
        std::memcpy(grown, GGalaxyExt.starBases, sizeof(StarBase_t) * (size_t)count);
    if (GGalaxyExt.starBases != NULL)
        MemoryFree(GGalaxyExt.starBases);
    grown[count] = *starBase;
    grown[count].starBaseId = (int16_t)SectorIndex(starBase->sectorPos.row, starBase->sectorPos.col);
    GGalaxyExt.starBases = grown;
    GGalaxy.starBaseCount = (uint16_t)(count + 1);
    return grown[count].starBaseId;
}

static int32_t _StarbaseIndex(int32_t starBaseId)
{
    for (int32_t i = 0; i < ShipStarbaseCount(); i++)
        if (GGalaxyExt.starBases[i].starBaseId == (int16_t)starBaseId)
            return i;
    return -1;
}

StarBase_t *ShipStarbaseGet(int32_t starBaseId)
{
    const int32_t index = _StarbaseIndex(starBaseId);
    return index >= 0 ? &GGalaxyExt.starBases[index] : NULL;
}

// The sector of the starbase, NULL when its position lies off the grid.
static Sector_t *_StarbaseSector(const StarBase_t *starBase)
{
    const SectorPos_t p = starBase->sectorPos;
    if (GGalaxyExt.sectors == NULL || p.row < 0 || p.col < 0 || p.row >= GalaxyGetNumRows() ||
        p.col >= GalaxyGetNumCols())
        return NULL;
    return &GGalaxyExt.sectors[SectorIndex(p.row, p.col)];
}

static void _StarbaseRemoveAt(int32_t index)
{
    const int32_t count = ShipStarbaseCount();
    Sector_t *sector = _StarbaseSector(&GGalaxyExt.starBases[index]);
    if (sector != NULL)
        sector->starBaseId = SECTOR_NONE;
    std::memmove(&GGalaxyExt.starBases[index], &GGalaxyExt.starBases[index + 1],
                 sizeof(StarBase_t) * (size_t)(count - index - 1));
    GGalaxy.starBaseCount = (uint16_t)(count - 1);
    if (count - 1 == 0) {
        MemoryFree(GGalaxyExt.starBases);
        GGalaxyExt.starBases = NULL;
    } else {
        std::memset(&GGalaxyExt.starBases[count - 1], 0, sizeof(StarBase_t));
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
        const StarBase_t *starBase = &GGalaxyExt.starBases[i];
        if (starBase->owner != (uint16_t)owner) {
            i++;
            continue;
        }
        const Sector_t *sector = _StarbaseSector(starBase);
        GASSERT_MSG(sector == NULL || sector->starBaseId == starBase->starBaseId,
                    "sector->starBaseId == starBase->starBaseId");
        _StarbaseRemoveAt(i);
    }
}

void ShipStarbaseChangeClass(int32_t owner, int32_t oldClass, int32_t newClass)
{
    for (int32_t i = 0; i < ShipStarbaseCount(); i++) {
        StarBase_t *starBase = &GGalaxyExt.starBases[i];
        if (starBase->owner != (uint16_t)owner || starBase->classId != oldClass)
            continue;
        _StarbaseTakeClass(starBase, newClass);
        starBase->built = starBase->cost;
    }
}

static std::vector<int32_t> _StarbasesOfRole(int32_t owner, int32_t role)
{
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < ShipStarbaseCount(); i++) {
        const StarBase_t *starBase = &GGalaxyExt.starBases[i];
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
    return ids[(size_t)((uint32_t)RANDOM_INT() % (uint32_t)ids.size())];
}
