// The systems an empire gains and loses: exploration and territory, its
// province list, and the trade routes that end or start there.
#include "source/game/empire.h"

#include <cstring>

#include "platform/os/osassert.h"
#include "source/game/economy/prodqueue.h"
#include "source/game/empirepriv.h"
#include "source/game/trade.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"

// ---------------------------------------------------------------------------
// Systems gained and lost

// The sector of a system, NULL while the galaxy has no sector grid.
static Sector_t *_EmpireSectorOfSystem(int16_t systemId)
{
    if (GGalaxy.sectors == NULL)
        return NULL;
    // The index is checked at both ends before it is used, so a system without a sector in the
    // grid yields NULL and callers skip the sector work.
    int32_t index = SectorIndexOfSystem(systemId);
    if (index < 0 || index >= (int32_t)GGalaxy.sectorCount)
        return NULL;
    return &GGalaxy.sectors[index];
}

// A copy of a system's incoming or outgoing keys (the lists change while the
// copy is walked). Returns the count; the caller frees *keys.
static int32_t _EmpireCopyKeys(const int32_t *source, int32_t count, int32_t **keys)
{
    *keys = NULL;
    // With nothing to copy, *keys stays NULL and the count is 0, so a caller's loop does not run.
    if (count <= 0 || source == NULL)
        return 0;
    *keys = (int32_t *)MemoryAllocStrategic((size_t)count * sizeof(int32_t));
    if (!GASSERT(*keys != NULL))
        return 0;
    std::memcpy(*keys, source, (size_t)count * sizeof(int32_t));
    return count;
}

// Linear search that returns the list's own item rather than a copy, because EmpireRemoveSystem
// passes it on to be unlinked and freed. A missing list counts as not found.
static int16_t *_EmpireFindProvince(const GdlList_t *list, int16_t systemId)
{
    if (list == NULL)
        return NULL;
    for (int16_t *item = (int16_t *)GdlListGetFirst(list); item != NULL; item = (int16_t *)GdlListGetNext(item))
        if (*item == systemId)
            return item;
    return NULL;
}

// This and _EmpireRouteStartsAt are the filters given to _EmpireCollectRoutes, which passes the
// system id through as the second argument.
static int32_t _EmpireRouteEndsAt(const TradeRoute_t *route, int32_t systemId)
{
    return route->destination == systemId;
}

static int32_t _EmpireRouteStartsAt(const TradeRoute_t *route, int32_t systemId)
{
    return route->source == systemId;
}

// Does the empire's side of gaining a system: exploration and territory, its own routes, the
// province list and, for a human, the production queue. It does not set the system's owner. Adding
// a system twice leaves one list entry and one queue.
void EmpireAddSystem(int32_t empireId, int16_t systemId)
{
    if (!GASSERT(empireId < MAX_EMPIRES) || empireId < 0 || !_EmpireSystemIsValid(systemId))
        return;
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    // One bit for each empire, so empire 3 gives 0x08. The same bit marks both the system's
    // explorers and the sector's territory.
    const uint8_t bit = (uint8_t)(1u << empireId);
    system->exploredBy |= bit;
    Sector_t *sector = _EmpireSectorOfSystem(systemId);
    if (sector != NULL) {
        RaceSetAdd(&sector->explored, empireId);
        sector->territoryMask |= bit;
    }

    int32_t *keys = NULL;
    // The empire's own routes that ended here lose their destination but remain in its table, free
    // to be assigned again. Routes of other empires are not touched.
    int32_t count = _EmpireCollectRoutes(empireId, _EmpireRouteEndsAt, systemId, &keys);
    for (int32_t i = 0; i < count; i++)
        EmpireUnassignTradeRoute(empireId, keys[i]);
    _EmpireFree(keys);

    if (GEmpires[empireId].provinceList == NULL)
        GEmpires[empireId].provinceList = _EmpireCreateProvinceList();
    GdlList_t *list = GEmpires[empireId].provinceList;
    // The check keeps each system in the list once; a duplicate would be counted twice by
    // EmpireGetSystemCount and tallied twice each turn.
    if (_EmpireFindProvince(list, systemId) == NULL) {
        int16_t *item = (int16_t *)GdlListAllocItem(list, sizeof(int16_t));
        if (!GASSERT(item != NULL))
            return;
        *item = systemId;
        GdlListAppend(list, item);
    }

    if (_EmpireIsHuman(empireId)) {
        system->controlKind = SOLAR_CONTROL_HUMAN;
        SolarSystem_t *ext = GalaxyGetSystem(systemId);
        // An existing queue is kept as it is. A new one is seeded with the system's current build,
        // so the build in hand becomes its first entry.
        if (ext->productionQueue == NULL) {
            ext->productionQueue = ProductionQueueCreate();
            ProductionQueueAdd(systemId, &system->currentBuild);
        }
    }
}

// Clears every incoming route of a system, whichever empire owns it; the owner is read from the
// key. The routes themselves survive without a destination.
void EmpireUnassignRoutesTo(int16_t systemId)
{
    if (!_EmpireSystemIsValid(systemId))
        return;
    const SolarSystem_t *system = GalaxyGetSystem(systemId);
    int32_t *keys = NULL;
    // Unassigning removes keys from inRoutes, so walking the live list would skip entries. The
    // copy holds still while the list shrinks.
    const int32_t count = _EmpireCopyKeys(GalaxyGetSystem(systemId)->inRoutes, system->inRouteCount, &keys);
    for (int32_t i = 0; i < count; i++) {
        // The count before the call shows whether the key was really removed: if it is unchanged,
        // no route took its key out of the list.
        const uint8_t before = system->inRouteCount;
        EmpireUnassignTradeRoute(TRADE_ROUTE_KEY_OWNER(keys[i]), keys[i]);
        // A key whose route is gone leaves the list here.
        if (system->inRouteCount == before)
            SolarRemoveInRoute(systemId, keys[i]);
    }
    _EmpireFree(keys);
}

// Returns the number of systems the empire has left, or the result of EmpireEliminate when this
// was the last one.
int32_t EmpireRemoveSystem(int32_t empireId, int16_t systemId)
{
    if (!GASSERT(empireId < MAX_EMPIRES) || empireId < 0 || !_EmpireSystemIsValid(systemId))
        return 0;

    int32_t *keys = NULL;
    int32_t count = _EmpireCollectRoutes(empireId, _EmpireRouteStartsAt, systemId, &keys);
    // Routes that start here are deleted outright, since they have lost their source, while those
    // that end here are only unassigned below. The keys were collected first because each deletion
    // alters the table.
    for (int32_t i = 0; i < count; i++)
        EmpireDeleteTradeRoute(empireId, keys[i]);
    _EmpireFree(keys);

    EmpireUnassignRoutesTo(systemId);

    GdlList_t *list = GEmpires[empireId].provinceList;
    int16_t *item = _EmpireFindProvince(list, systemId);
    if (item != NULL) {
        // Unlinked before it is freed, so that the list never points at released memory.
        GdlListRemove(list, item);
        GdlListFreeItem(list, item);
    }
    // An empire without a list, or with an emptied one, is eliminated even if the given system was
    // not among its provinces.
    if (list == NULL || GdlListGetCount(list) == 0)
        return EmpireEliminate(empireId);
    return GdlListGetCount(list);
}

void EmpireRevealSystemsTo(int32_t empireId, int32_t raceId)
{
    if (!_EmpireIsValid(empireId) || GEmpires[empireId].provinceList == NULL)
        return;
    // Walks the empire's current provinces only; systems it has explored but does not hold are not
    // passed on.
    for (int16_t *item = (int16_t *)GdlListGetFirst(GEmpires[empireId].provinceList); item != NULL;
         item = (int16_t *)GdlListGetNext(item))
        _EmpireMarkExplored(*item, raceId, 1);
}

int32_t EmpireGetSystemCount(int32_t empireId)
{
    if (!_EmpireIsValid(empireId) || GEmpires[empireId].provinceList == NULL)
        return 0;
    return GdlListGetCount(GEmpires[empireId].provinceList);
}
