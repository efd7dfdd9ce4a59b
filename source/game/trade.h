// Trade routes: the route record that an empire's route table holds (the
// table itself and its create, assign, unassign and delete operations are
// the empire module's), the key that names a route in the star systems' route
// lists, the rule that says where a route may go, the value formulas, and
// the destination that counts this turn.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

// The key of a route: the owner in the low byte, the route number in the
// high 16 bits.
#define TRADE_ROUTE_KEY(owner, routeId) ((int32_t)(((uint32_t)(uint16_t)(routeId) << 16) | ((uint32_t)(owner) & 0xFFu)))
#define TRADE_ROUTE_KEY_OWNER(key) ((int32_t)((uint32_t)(key) & 0xFFu))
#define TRADE_ROUTE_KEY_ID(key) ((int16_t)((uint32_t)(key) >> 16))

// The empire that may always trade with a native minor race.
#define TRADE_MINOR_FREE_EMPIRE 2
// Minor-race treaty states that open trade.
#define TRADE_TREATY_FRIENDSHIP 1
#define TRADE_TREATY_AFFILIATION 2

// A route as the owner's "trdeInfo" blocks hold it: TRADE_ROUTE_SIZE bytes,
// laid out by GTradeRouteTable.
#define TRADE_ROUTE_SIZE 20

typedef struct TradeRoute_t {
    uint8_t owner;             // empire id 0-4
    int16_t routeId;           // from the owner's next route number
    int16_t source;            // system the route starts from
    int16_t destination;       // -1 while unassigned
    int32_t sourceValue;       // income of the source from the route, last computed
    int32_t destinationValue;  // income of the destination, last computed
} TradeRoute_t;

struct FieldTable_t;
extern const FieldTable_t GTradeRouteTable;

// 1 when the route may go to that system: not the owner's own, inhabited, not
// already receiving another route of the same owner, and either a native
// minor race the owner may trade with or an empire that permits the owner's
// routes.
int32_t TradeCanTradeWith(const TradeRoute_t *route, int16_t systemId);
// The source's income from the route to a destination: 0 for -1, else
// trunc(0.05 x source population + 0.1 x destination population).
int32_t TradeRouteSourceValue(const TradeRoute_t *route, int16_t destination);
// The destination's income: 0 for -1, else trunc(0.05 x source population).
int32_t TradeRouteDestinationValue(const TradeRoute_t *route, int16_t destination);
// Both last-computed values become 0.
void TradeRouteClearValues(TradeRoute_t *route);
// The destination that counts this turn: the one named by the owner's
// pending economy order for this route, else the route's own.
int16_t TradeGetRouteDestination(const TradeRoute_t *route);
