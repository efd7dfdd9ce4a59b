// The empires' trade routes: creating, assigning, unassigning and deleting
// them in the route tables, and the systems' route lists kept in step.
#include "source/game/empire.h"

#include <cstring>

#include "platform/os/osassert.h"
#include "source/game/empirepriv.h"
#include "source/game/trade.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"

// ---------------------------------------------------------------------------
// Trade routes

static int32_t _EmpireRouteGoesToRace(const TradeRoute_t *route, int32_t raceId)
{
    // A destination of -1 marks an unassigned route and must be ruled out before the system is
    // looked up.
    if (route->destination == -1 || !_EmpireSystemIsValid(route->destination))
        return 0;
    const SolarSystem_t *system = GalaxyGetSystem(route->destination);
    if (system->owner == raceId)
        return 1;
    // The inhabitants count only while nobody owns the system. A world inhabited by race 9 but
    // owned by empire 2 is a destination of 2, not of 9.
    return system->owner == SOLAR_OWNER_NONE && system->inhabitants == (uint16_t)raceId;
}

// Returns the new route's key, or -1 on failure. A destination of -1 creates an unassigned route,
// listed at its source only. Neither system id is checked here, nor whether trade is allowed.
int32_t EmpireCreateTradeRoute(int32_t empireId, int16_t source, int16_t destination)
{
    if (!GASSERT(empireId < MAX_EMPIRES) || empireId < 0)
        return -1;
    if (GEmpires[empireId].tradeRoutes == NULL)
        GEmpires[empireId].tradeRoutes = _EmpireCreateRouteTable();
    HashTable_t *table = GEmpires[empireId].tradeRoutes;
    TradeRoute_t *route = (TradeRoute_t *)HashTableAllocItem(table, sizeof(TradeRoute_t));
    if (!GASSERT(route != NULL))
        return -1;
    std::memset(route, 0, sizeof(*route));
    // Owner and route id form the identity that EmpireGetTradeRoute searches by, so both must be
    // set before the route goes into the table.
    route->owner = (uint8_t)empireId;
    route->routeId = (int16_t)GEmpires[empireId].nextTradeRouteId++;
    route->source = source;
    route->destination = destination;
    HashTableInsert(table, route);
    // Built from the stored 16-bit id rather than the counter, so that the key matches the record.
    const int32_t key = TRADE_ROUTE_KEY(empireId, route->routeId);
    SolarAddOutRoute(source, key);
    if (destination != -1)
        SolarAddInRoute(destination, key);
    return key;
}

// Finds a route through a zeroed probe that carries only the owner and id unpacked from the key.
// The table comes from empireId and the owner from the key, so the two should name the same
// empire; NULL means no such route.
TradeRoute_t *EmpireGetTradeRoute(int32_t empireId, int32_t key)
{
    if (!_EmpireIsValid(empireId) || GEmpires[empireId].tradeRoutes == NULL)
        return NULL;
    TradeRoute_t probe;
    std::memset(&probe, 0, sizeof(probe));
    probe.owner = (uint8_t)TRADE_ROUTE_KEY_OWNER(key);
    probe.routeId = TRADE_ROUTE_KEY_ID(key);
    return (TradeRoute_t *)HashTableFind(GEmpires[empireId].tradeRoutes, &probe);
}

void EmpireUnassignTradeRoute(int32_t empireId, int32_t key)
{
    TradeRoute_t *route = EmpireGetTradeRoute(empireId, key);
    if (route == NULL || route->destination == -1)
        return;
    // The list entry goes first, while the route still holds the system to remove it from. An
    // unknown or already unassigned route is left alone above, so repeated calls do no harm.
    SolarRemoveInRoute(route->destination, key);
    route->destination = -1;
}

// Returns 1 on success and 0 when the route or the destination is refused, in which case the old
// destination stays. Assigning -1 reports 1 even if the key names no route.
int32_t EmpireAssignTradeRoute(int32_t empireId, int32_t key, int16_t destination)
{
    if (destination == -1) {
        EmpireUnassignTradeRoute(empireId, key);
        return 1;
    }
    TradeRoute_t *route = EmpireGetTradeRoute(empireId, key);
    if (route == NULL || !_EmpireSystemIsValid(destination) || !TradeCanTradeWith(route, destination))
        return 0;
    // Taking the key off the old system keeps it in one incoming list at a time, also when the new
    // destination equals the old one.
    if (route->destination != -1)
        SolarRemoveInRoute(route->destination, key);
    route->destination = destination;
    SolarAddInRoute(destination, key);
    return 1;
}

int32_t EmpireDeleteTradeRoute(int32_t empireId, int32_t key)
{
    TradeRoute_t *route = EmpireGetTradeRoute(empireId, key);
    if (route == NULL)
        return 0;
    HashTable_t *table = GEmpires[empireId].tradeRoutes;
    HashTableRemove(table, route);
    SolarRemoveOutRoute(route->source, key);
    if (route->destination != -1)
        SolarRemoveInRoute(route->destination, key);
    // Freed last, because the removals above still read the route's source and destination.
    HashTableFreeItem(table, route);
    return 1;
}

// Routes to the race are only unassigned, so the empire keeps them and can send them elsewhere.
void EmpireDetachTradeRoutesFrom(int32_t empireId, int32_t raceId)
{
    if (!_EmpireIsValid(empireId))
        return;
    int32_t *keys = NULL;
    int32_t count = _EmpireCollectRoutes(empireId, _EmpireRouteGoesToRace, raceId, &keys);
    for (int32_t i = 0; i < count; i++)
        EmpireUnassignTradeRoute(empireId, keys[i]);
    _EmpireFree(keys);
}

// Counts unassigned routes too, since they stay in the table.
int32_t EmpireGetTradeRouteCount(int32_t empireId)
{
    if (!_EmpireIsValid(empireId) || GEmpires[empireId].tradeRoutes == NULL)
        return 0;
    return HashTableGetSize(GEmpires[empireId].tradeRoutes);
}
