// Trade routes: where a route may go, what it earns and where it goes this
// turn.
#include "source/game/trade.h"

#include <cstring>

#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/game/alien.h"
#include "source/game/economy/economy.h"
#include "source/game/empire.h"
#include "source/game/raceset.h"
#include "source/game/turn/orders.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"
#include "source/util/fieldtab.h"

// Decides whether a trade route may go to a star system, works out the income at both ends from
// the systems' populations, and tells where a route goes this turn. The rule and the formulas read
// galaxy, empire and minor-race state; only TradeRouteClearValues writes to a route.
// TradeGetRouteDestination asks the order list first, so a reassignment that is still a pending
// order already counts while the route record holds the old destination.
static const FieldDesc_t _tradeRouteFields[] = {
    FT_INT(TradeRoute_t, owner, 0),
    FT_PAD("pad1", 1, 1),
    FT_INT(TradeRoute_t, routeId, 2),
    FT_PAD("reserved", 4, 4),
    FT_INT(TradeRoute_t, source, 8),
    FT_INT(TradeRoute_t, destination, 10),
    FT_INT(TradeRoute_t, sourceValue, 12),
    FT_INT(TradeRoute_t, destinationValue, 16),
};
const FieldTable_t GTradeRouteTable = FT_TABLE(TradeRoute_t, "TradeRoute_t", TRADE_ROUTE_SIZE, _tradeRouteFields);

int32_t TradeCanTradeWith(const TradeRoute_t *route, int16_t systemId)
{
    if (route == NULL)
        return 0;
    const SolarSystem_t *system = GalaxyGetSystem(systemId);
    if (system->owner == route->owner)
        return 0;
    if (system->inhabitants == SOLAR_INHABITANTS_NONE)
        return 0;
    const int32_t *inRoutes = GalaxyGetSystem(systemId)->inRoutes;
    // The route's own key may be in the list, so a route can be tested against the system it
    // already serves; only another route of the same owner blocks.
    for (int32_t i = 0; i < system->inRouteCount && inRoutes != NULL; i++)
        if (TRADE_ROUTE_KEY_OWNER(inRoutes[i]) == route->owner && TRADE_ROUTE_KEY_ID(inRoutes[i]) != route->routeId)
            return 0;
    if (system->owner == SOLAR_OWNER_NONE && system->inhabitants >= MAX_EMPIRES &&
        system->inhabitants <= RACE_MAX) {
        const AlienInfo_t *minorRace = AlienGetLive(system->inhabitants);
        if (!GASSERT(minorRace != NULL))
            return 0;
        if (route->owner == TRADE_MINOR_FREE_EMPIRE)
            return 1;
        // Owner ids from MAX_EMPIRES up have no entry in treatyState and count as having no
        // treaty.
        const int32_t state = route->owner < MAX_EMPIRES ? minorRace->treatyState[route->owner] : 0;
        return state == TRADE_TREATY_FRIENDSHIP || state == TRADE_TREATY_AFFILIATION;
    }
    // The permission stands in the route owner's record, indexed by the system's owner.
    if (system->owner < MAX_EMPIRES)
        return route->owner < MAX_EMPIRES && GEmpires[route->owner].tradePermission[system->owner] == 1;
    return 0;
}

int32_t TradeRouteSourceValue(const TradeRoute_t *route, int16_t destination)
{
    if (route == NULL || destination == -1)
        return 0;
    const double source = (double)GalaxyGetSystem(route->source)->population;
    const double target = (double)GalaxyGetSystem(destination)->population;
    // Source population 130 and target 47 give 6.5 + 4.7 = 11.2, cut to 11;
    // TradeRouteDestinationValue gives 6 for the same source.
    return (int32_t)(0.05 * source + 0.1 * target);
}

int32_t TradeRouteDestinationValue(const TradeRoute_t *route, int16_t destination)
{
    if (route == NULL || destination == -1)
        return 0;
    return (int32_t)(0.05 * (double)GalaxyGetSystem(route->source)->population);
}

void TradeRouteClearValues(TradeRoute_t *route)
{
    route->sourceValue = 0;
    route->destinationValue = 0;
}

int16_t TradeGetRouteDestination(const TradeRoute_t *route)
{
    // A template of the owner's economy orders for this route: every other
    // payload field is a wildcard.
    EconOrder_t payload;
    std::memset(&payload, 0, sizeof(payload));
    EconomyOrderInit(&payload);
    // Owner 2 with route 5 gives the key 0x00050002.
    LeWrite32(payload.routeKey, (uint32_t)TRADE_ROUTE_KEY(route->owner, route->routeId));
    Order_t templateOrder;
    std::memset(&templateOrder, 0, sizeof(templateOrder));
    templateOrder.empire = route->owner;
    templateOrder.typeId = ORDER_ECONOMY;
    templateOrder.data = &payload;
    templateOrder.size = sizeof(payload);

    int16_t destination = route->destination;
    GdlList_t *pending = OrdersQuery(&templateOrder);
    if (pending != NULL) {
        // Only the first match counts. It is a copy that OrdersFreeQuery releases, so systemId is
        // read before that call.
        const Order_t *order = (const Order_t *)GdlListGetFirst(pending);
        if (order != NULL && order->data != NULL)
            destination = ((const EconOrder_t *)order->data)->systemId;
        OrdersFreeQuery(pending);
    }
    return destination;
}
