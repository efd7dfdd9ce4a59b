// Trade routes: the route record that an empire's route table holds (the
// table itself and its operations are the empire module's), and the key that
// names a route in the star systems' route lists.
//
// For now only the record and its key are built; the trade values and the
// test of where a route may go come later.
#pragma once

#include <cstddef>
#include <cstdint>

// The key of a route: the owner in the low byte, the route number in the
// high 16 bits.
#define TRADE_ROUTE_KEY(owner, routeId) ((int32_t)(((uint32_t)(uint16_t)(routeId) << 16) | ((uint32_t)(owner) & 0xFFu)))
#define TRADE_ROUTE_KEY_OWNER(key) ((int32_t)((uint32_t)(key) & 0xFFu))
#define TRADE_ROUTE_KEY_ID(key) ((int16_t)((uint32_t)(key) >> 16))

#pragma pack(push, 4)
typedef struct TradeRoute_t {
    uint8_t owner;             // empire id 0-4
    uint8_t pad1;
    int16_t routeId;           // from the owner's next route number
    int32_t reserved;
    int16_t source;            // system the route starts from
    int16_t destination;       // -1 while unassigned
    int32_t sourceValue;       // income of the source from the route, last computed
    int32_t destinationValue;  // income of the destination, last computed
} TradeRoute_t;
#pragma pack(pop)
static_assert(sizeof(TradeRoute_t) == 20, "TradeRoute_t is 20 bytes");
static_assert(offsetof(TradeRoute_t, routeId) == 2);
static_assert(offsetof(TradeRoute_t, source) == 8);
static_assert(offsetof(TradeRoute_t, destination) == 10);
static_assert(offsetof(TradeRoute_t, sourceValue) == 12);
static_assert(offsetof(TradeRoute_t, destinationValue) == 16);
