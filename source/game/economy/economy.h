// The colony economy: the economy orders (their payload, setters and
// template matching), the build choice of a star system, the turn phases
// (building, buying, scrapping, upgrades and the production formulas of
// every star system, in projection (mode 0) and for real (mode 1)).
//
// Built so far: the order payload with its setters, template matching and
// kill routine, the registration of the economy's payload routines with the
// order and result lists (EconomyRegisterOrderTypes, once at program start,
// after the order list exists), the build choice and the issue of a queued
// build. The turn phases and the projection are built in econturn.cpp
// (econturn.h); the system output formulas they run stand in
// source/universe/solarsys.h.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/game/turn/orders.h"

// Economy order kinds (typeId of the payload).
#define ECON_BUILD 0
#define ECON_BUY 1
#define ECON_UPGRADE 2
#define ECON_SCRAP 3
#define ECON_TRADE_ROUTE 7
#define ECON_CREDIT_TRANSFER 8
#define ECON_ANY_TYPE (-1)      // a template's type: any kind

#pragma pack(push, 4)
// The payload of an economy order; a field holding its wildcard matches
// anything in a template.
typedef struct EconOrder_t {
    int32_t typeId;         // ECON_...; -1 any
    int16_t systemId;       // -1 any
    int16_t planetId;       // -32768 any
    uint16_t structureId;   // 0x7FFF any
    uint16_t upgradeId;     // 0x7FFF any
    uint8_t structureType;  // 34 any
    uint8_t pad13[3];
    int32_t buildType;      // 0 any
    int16_t shipClass;      // -1 any
    uint8_t routeKey[4];    // trade route key, unaligned: low byte empire, high half the route number
    int16_t reserved26;     // -1
    int32_t count;          // -1 any
    int32_t reserved32;
    int32_t amount;         // 0 any
    int32_t reserved40;
    uint16_t targetRace;    // 0xFFFF any
    uint8_t pad46[2];
    int32_t reserved48;
} EconOrder_t;
#pragma pack(pop)
static_assert(sizeof(EconOrder_t) == 52, "EconOrder_t is 52 bytes");
static_assert(offsetof(EconOrder_t, systemId) == 4);
static_assert(offsetof(EconOrder_t, planetId) == 6);
static_assert(offsetof(EconOrder_t, structureId) == 8);
static_assert(offsetof(EconOrder_t, upgradeId) == 10);
static_assert(offsetof(EconOrder_t, structureType) == 12);
static_assert(offsetof(EconOrder_t, buildType) == 16);
static_assert(offsetof(EconOrder_t, shipClass) == 20);
static_assert(offsetof(EconOrder_t, routeKey) == 22);
static_assert(offsetof(EconOrder_t, reserved26) == 26);
static_assert(offsetof(EconOrder_t, count) == 28);
static_assert(offsetof(EconOrder_t, amount) == 36);
static_assert(offsetof(EconOrder_t, targetRace) == 44);
static_assert(offsetof(EconOrder_t, reserved48) == 48);

// Registers the payload routines of the economy's orders (economy, labour,
// energy and the research shares) and of its results with the order and
// result lists: once at program start, after TurnModuleInit. Until then an
// order of those types matches no template.
void EconomyRegisterOrderTypes(void);
// The economy order kill routine: an economy build or upgrade order taken
// out by a kill order leaves its system with the empty build.
void EconomyOrderKilled(const Order_t *order);
// A turn step's walk over its orders: every order matching the query, in
// list order, is applied unless refusal gives a reason, which is reported
// (EconomyReportRefusedOrder); then every order matching the query is killed.
typedef const char *(*EconomyOrderRefusal_t)(const Order_t *order);
typedef void (*EconomyOrderApply_t)(const Order_t *order);
void EconomyApplyOrders(const Order_t *query, const char *step, EconomyOrderRefusal_t refusal,
                        EconomyOrderApply_t apply);
// A turn step refuses an order it cannot apply (damaged, forged or from
// another machine's stale state): one line on the standard error naming the
// step, the order and the reason, the same on every machine.
void EconomyReportRefusedOrder(const char *step, const Order_t *order, const char *reason);
// trunc(ceil(sqrt(x))): the credits that production turned into credits
// yields from an industry of x (0 for x of 0 or less).
int32_t EconomyRoundedSqrt(int32_t x);
// A fresh payload: the all-wildcard template.
void EconomyOrderInit(void *payload);
// Template matching: every template field not holding its wildcard must be
// equal. EconomyOrderDiffers is its negation on two orders.
int32_t EconomyOrderMatches(const void *templatePayload, const void *payload);
int32_t EconomyOrderDiffers(const Order_t *templateOrder, const Order_t *order);
// The payload; asserts "order->typeId == ORDER_ECONOMY".
EconOrder_t *EconomyOrderData(Order_t *order);

// Setters (order, ...) -> the payload.
EconOrder_t *EconomySetBuildQuery(Order_t *order, int16_t systemId);
EconOrder_t *EconomySetBuildStructureOrder(Order_t *order, int16_t systemId, uint16_t structureId);
EconOrder_t *EconomySetBuildShipOrder(Order_t *order, int16_t systemId, int16_t shipClass);
EconOrder_t *EconomySetCreditsBuildOrder(Order_t *order, int16_t systemId);
EconOrder_t *EconomySetUnrestOrder(Order_t *order, int16_t systemId, uint16_t structureId);
EconOrder_t *EconomySetUpgradeOrder(Order_t *order, int16_t systemId, uint8_t structureType, uint16_t structureId,
                                    uint16_t upgradeId);
// A trade route (named by its key, TRADE_ROUTE_KEY) given the system as its
// destination.
EconOrder_t *EconomySetTradeRouteOrder(Order_t *order, int32_t routeKey, int16_t systemId);

// Chooses and orders the system's next build.
void EconomyChooseBuild(int16_t systemId);
// Makes the head item of the system's production queue its current build
// and issues its order.
void EconomyIssueQueuedBuild(int16_t systemId);

// Recomputes the projection (mode 0) of all systems of the empire.
void EconomyUpdateProjection(int32_t empireId);
// The turn steps "_turnResolveEconomyPhase1" and "...Phase2".
void EconomyResolvePhase1(void);
void EconomyResolvePhase2(void);
