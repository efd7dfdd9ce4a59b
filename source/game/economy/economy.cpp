// The economy orders, their registration and the build choice. The turn
// phases are in econturn.cpp.
#include "source/game/economy/economy.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "lib/containers/gdllist.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/game/diplo/diplo.h"
#include "source/game/economy/econresult.h"
#include "source/game/economy/energy.h"
#include "source/game/economy/labor.h"
#include "source/game/economy/prodqueue.h"
#include "source/game/gameai.h"
#include "source/game/gameinfo.h"
#include "source/game/intelapi/intel.h"
#include "source/game/military/milresult.h"
#include "source/game/tech/techresult.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"

// Fills, matches and issues the orders that carry a system's build decisions. A payload starts as
// wildcards from EconomyOrderInit; a setter then narrows it, and the outcome serves as a real
// order or as a template for EconomyOrderMatches. EconomyChooseBuild and EconomyIssueQueuedBuild
// write the system's currentBuild first and derive the order from it, so the two have to stay in
// step; EconomyOrderKilled empties currentBuild again. EconomyApplyOrders is the shared walk of a
// turn step over its orders.
#define ECON_ANY_PLANET (-32768)
#define ECON_ANY_STRUCTURE 0x7FFF
#define ECON_ANY_STRUCTURE_TYPE 34
#define ECON_ANY_RACE 0xFFFF
#define ECON_AI_BUILD_STRUCTURE 1
#define ECON_AI_BUILD_UPGRADE 2

// Clears first, so the padding is zero, then writes the wildcards that are not zero. buildType and
// amount use 0 as theirs, so a template cannot ask for an amount of exactly 0.
void EconomyOrderInit(void *payload)
{
    EconOrder_t *data = (EconOrder_t *)payload;
    std::memset(data, 0, sizeof(*data));
    data->typeId = -1;
    data->systemId = -1;
    data->planetId = ECON_ANY_PLANET;
    data->structureId = ECON_ANY_STRUCTURE;
    data->upgradeId = ECON_ANY_STRUCTURE;
    data->structureType = ECON_ANY_STRUCTURE_TYPE;
    data->buildType = 0;
    data->shipClass = -1;
    // Route key: low byte 0xFF, high half -1.
    LeWrite32(data->routeKey, 0xFFFF00FFu);
    data->reserved26 = -1;
    data->count = -1;
    data->targetRace = ECON_ANY_RACE;
}

// Only the template's wildcards count: a template for system 5 does not match an order whose
// systemId is -1, so swapping the arguments can change the answer. The reserved fields are not
// compared; a new field that tells orders apart needs a test here and a wildcard in
// EconomyOrderInit.
int32_t EconomyOrderMatches(const void *templatePayload, const void *payload)
{
    const EconOrder_t *t = (const EconOrder_t *)templatePayload;
    const EconOrder_t *o = (const EconOrder_t *)payload;
    if (t->typeId != -1 && t->typeId != o->typeId)
        return 0;
    if (t->systemId != -1 && t->systemId != o->systemId)
        return 0;
    if (t->planetId != ECON_ANY_PLANET && t->planetId != o->planetId)
        return 0;
    if (t->structureId != ECON_ANY_STRUCTURE && t->structureId != o->structureId)
        return 0;
    if (t->upgradeId != ECON_ANY_STRUCTURE && t->upgradeId != o->upgradeId)
        return 0;
    if (t->structureType != ECON_ANY_STRUCTURE_TYPE && t->structureType != o->structureType)
        return 0;
    if (t->buildType != 0 && t->buildType != o->buildType)
        return 0;
    if (t->shipClass != -1 && t->shipClass != o->shipClass)
        return 0;
    const uint32_t tKey = LeRead32(t->routeKey);
    const uint32_t oKey = LeRead32(o->routeKey);
    // A high half of 0xFFFF makes the whole key a wildcard. Otherwise the high half and the low
    // byte must agree and bits 8 to 15 are ignored: template 0x00050002 matches 0x00057702 but not
    // 0x00050003.
    if ((tKey >> 16) != 0xFFFFu && ((tKey >> 16) != (oKey >> 16) || (tKey & 0xFFu) != (oKey & 0xFFu)))
        return 0;
    if (t->count != -1 && t->count != o->count)
        return 0;
    if (t->amount != 0 && t->amount != o->amount)
        return 0;
    if (t->targetRace != ECON_ANY_RACE && t->targetRace != o->targetRace)
        return 0;
    return 1;
}

// A wrong order type or a missing payload on either side counts as different, so
// EconomyOrderMatches only gets payloads that exist.
int32_t EconomyOrderDiffers(const Order_t *templateOrder, const Order_t *order)
{
    if (order->typeId != ORDER_ECONOMY || templateOrder->data == NULL || order->data == NULL)
        return 1;
    return !EconomyOrderMatches(templateOrder->data, order->data);
}

// The system is emptied without comparing its currentBuild with the order. Other kinds, such as a
// trade route, leave the build alone.
void EconomyOrderKilled(const Order_t *order)
{
    const EconOrder_t *data = (const EconOrder_t *)order->data;
    if (data == NULL || (data->typeId != ECON_BUILD && data->typeId != ECON_UPGRADE))
        return;
    if (data->systemId < 0 || data->systemId >= (int32_t)GGalaxy.systemCount)
        return;
    SolarSystem_t *system = GalaxyGetSystem(data->systemId);
    std::memset(&system->currentBuild, 0, sizeof(system->currentBuild));
    // Zero would still pass for a structure id, so the cleared build gets the same "none" values
    // as a wildcard payload.
    system->currentBuild.structureId = ECON_ANY_STRUCTURE;
    system->currentBuild.upgradeTo = ECON_ANY_STRUCTURE;
    system->currentBuild.shipClass = -1;
    system->heldBuild.progress = 0;
}

// The routines of one order type handed to the order list.
static void _EconomyRegister(int32_t typeId, void (*init)(void *), int32_t (*match)(const void *, const void *),
                             int32_t (*differs)(const Order_t *, const Order_t *), void (*killed)(const Order_t *))
{
    OrderPayloadFuncs_t funcs;
    std::memset(&funcs, 0, sizeof(funcs));
    funcs.init = init;
    funcs.match = match;
    funcs.differs = differs;
    funcs.killed = killed;
    OrdersSetPayloadFuncs(typeId, &funcs);
}

void EconomyRegisterOrderTypes(void)
{
    // Of the four order types only this one passes a kill routine, as its orders mirror a system's
    // currentBuild.
    _EconomyRegister(ORDER_ECONOMY, EconomyOrderInit, EconomyOrderMatches, EconomyOrderDiffers, EconomyOrderKilled);
    _EconomyRegister(ORDER_LABOR, LaborOrderInit, LaborOrderMatches, LaborOrderDiffers, NULL);
    _EconomyRegister(ORDER_ENERGY, EnergyOrderInit, EnergyOrderMatches, EnergyOrderDiffers, NULL);
    _EconomyRegister(ORDER_TECH, TechResultOrderAlloc, TechResultOrderEqual, TechResultOrderDiffers, NULL);
    EconomyResultRegister();
    MilitaryResultRegister();
    TechResultRegister();
    DiploRegister();
    IntelRegister();
}

void EconomyApplyOrders(const Order_t *query, const char *step, EconomyOrderRefusal_t refusal,
                        EconomyOrderApply_t apply)
{
    GdlList_t *orders = OrdersQuery(query);
    for (const Order_t *order = (const Order_t *)GdlListGetFirst(orders); order != NULL;
         order = (const Order_t *)GdlListGetNext(order)) {
        const char *reason = refusal(order);
        if (reason != NULL)
            EconomyReportRefusedOrder(step, order, reason);
        else
            apply(order);
    }
    // The walked list is given back before the kill. OrdersKill gets the query itself, so refused
    // orders go as well as applied ones.
    OrdersFreeQuery(orders);
    OrdersKill(query, 1);
}

void EconomyReportRefusedOrder(const char *step, const Order_t *order, const char *reason)
{
    std::fprintf(stderr, "economy: the %s order %08X of empire %u is refused: %s\n", step, (unsigned)order->seqno,
                 (unsigned)order->empire, reason);
}

// Rounds up, not to the nearest: 9 gives 3 and 10 gives 4. The early return keeps negative numbers
// from the square root, whose NaN has no valid conversion to an integer.
int32_t EconomyRoundedSqrt(int32_t x)
{
    if (x <= 0)
        return 0;
    return (int32_t)std::ceil(std::sqrt((double)x));
}

// The setters all go through this check, so an order of another type makes them return NULL and
// stays unchanged.
EconOrder_t *EconomyOrderData(Order_t *order)
{
    if (!GASSERT(order->typeId == ORDER_ECONOMY))
        return NULL;
    return (EconOrder_t *)order->data;
}

// Sets no buildType, so on a fresh payload the query matches a build order of the system whatever
// it builds.
EconOrder_t *EconomySetBuildQuery(Order_t *order, int16_t systemId)
{
    EconOrder_t *data = EconomyOrderData(order);
    if (data == NULL)
        return NULL;
    data->typeId = ECON_BUILD;
    data->systemId = systemId;
    return data;
}

static EconOrder_t *_EconomySetBuild(Order_t *order, int16_t systemId, int32_t buildType)
{
    EconOrder_t *data = EconomySetBuildQuery(order, systemId);
    if (data != NULL)
        data->buildType = buildType;
    return data;
}

EconOrder_t *EconomySetBuildStructureOrder(Order_t *order, int16_t systemId, uint16_t structureId)
{
    EconOrder_t *data = _EconomySetBuild(order, systemId, BUILD_STRUCTURE);
    if (data != NULL)
        data->structureId = structureId;
    return data;
}

EconOrder_t *EconomySetBuildShipOrder(Order_t *order, int16_t systemId, int16_t shipClass)
{
    EconOrder_t *data = _EconomySetBuild(order, systemId, BUILD_SHIP);
    if (data != NULL)
        data->shipClass = shipClass;
    return data;
}

EconOrder_t *EconomySetCreditsBuildOrder(Order_t *order, int16_t systemId)
{
    return _EconomySetBuild(order, systemId, BUILD_CREDITS);
}

EconOrder_t *EconomySetUnrestOrder(Order_t *order, int16_t systemId, uint16_t structureId)
{
    EconOrder_t *data = _EconomySetBuild(order, systemId, BUILD_UNREST);
    if (data != NULL)
        data->structureId = structureId;
    return data;
}

// Has its own typeId, so a query from EconomySetBuildQuery does not match it. upgradeId is the
// structure that structureId turns into.
EconOrder_t *EconomySetUpgradeOrder(Order_t *order, int16_t systemId, uint8_t structureType, uint16_t structureId,
                                    uint16_t upgradeId)
{
    EconOrder_t *data = EconomyOrderData(order);
    if (data == NULL)
        return NULL;
    data->typeId = ECON_UPGRADE;
    data->systemId = systemId;
    data->buildType = BUILD_UPGRADE;
    data->structureType = structureType;
    data->structureId = structureId;
    data->upgradeId = upgradeId;
    return data;
}

EconOrder_t *EconomySetTradeRouteOrder(Order_t *order, int32_t routeKey, int16_t systemId)
{
    EconOrder_t *data = EconomyOrderData(order);
    if (data == NULL)
        return NULL;
    data->typeId = ECON_TRADE_ROUTE;
    data->systemId = systemId;
    LeWrite32(data->routeKey, (uint32_t)routeKey);
    return data;
}

// Issues the order that makes build the system's current build: a
// structure, ship, unrest or credits build order, or an upgrade order;
// other types issue none.
static void _EconomyIssueBuildOrder(int16_t systemId, int32_t owner, const Build_t *build)
{
    // Types without an order leave before one is allocated. Only BUILD_CREDITS can therefore reach
    // the default of the switch; a type added to this test needs its own case, or it would be
    // issued as credits.
    if (build->type != BUILD_STRUCTURE && build->type != BUILD_SHIP && build->type != BUILD_UNREST &&
        build->type != BUILD_UPGRADE && build->type != BUILD_CREDITS)
        return;
    Order_t *order = OrdersNew(ORDER_ECONOMY, owner);
    if (!GASSERT(order != NULL))
        return;
    switch (build->type) {
    case BUILD_STRUCTURE: EconomySetBuildStructureOrder(order, systemId, (uint16_t)build->structureId); break;
    case BUILD_SHIP: EconomySetBuildShipOrder(order, systemId, build->shipClass); break;
    case BUILD_UNREST: EconomySetUnrestOrder(order, systemId, (uint16_t)build->structureId); break;
    case BUILD_UPGRADE:
        EconomySetUpgradeOrder(order, systemId, build->upgradeDetail, (uint16_t)build->structureId,
                               (uint16_t)build->upgradeTo);
        break;
    default: EconomySetCreditsBuildOrder(order, systemId); break;
    }
    OrdersSubmit(order);
    OrdersFree(order);
}

void EconomyChooseBuild(int16_t systemId)
{
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    // In a multiplayer game a human-run system is decided only where its own player sits;
    // elsewhere its currentBuild is left untouched.
    if (GCurrentGame.multiPlayer && system->controlKind == SOLAR_CONTROL_HUMAN &&
        system->owner != GCurrentGame.playerEmpire)
        return;
    Build_t build;
    std::memset(&build, 0, sizeof(build));
    // A computer-run system always builds what the AI chooses; a player's
    // system only while its automatic building is on.
    const int32_t askAI = system->autoBuild != 0 || system->controlKind == SOLAR_CONTROL_COMPUTER;
    // When the AI has no choice to offer, the result is the same as not asking it: the system
    // builds credits, with an order for that too.
    if (!askAI || !GameAIEconEvalChooseBuild(systemId, &build)) {
        std::memset(&system->currentBuild, 0, sizeof(system->currentBuild));
        system->currentBuild.type = BUILD_CREDITS;
        _EconomyIssueBuildOrder(systemId, system->owner, &system->currentBuild);
        return;
    }
    // Any other type ends the call with currentBuild and its order as they were.
    if (!GASSERT_MSG(build.type == ECON_AI_BUILD_STRUCTURE || build.type == ECON_AI_BUILD_UPGRADE,
                     "AI is recommending something that can't be built\n"))
        return;
    build.progress = 0;
    build.turnsSpent = 0;
    // A 3 left in shipClass would be read as 3 * 65536 = 196608 points already put into the
    // upgrade.
    if (build.type == BUILD_UPGRADE)
        build.shipClass = 0;  // an upgrade's high progress word
    system->currentBuild = build;
    _EconomyIssueBuildOrder(systemId, system->owner, &system->currentBuild);
}

// An empty queue leaves the current build as it is. The head item is copied, not removed, and
// keeps the progress it holds, whereas EconomyChooseBuild starts from 0.
void EconomyIssueQueuedBuild(int16_t systemId)
{
    const ProductionQueue_t *queue = ProductionQueueGet(systemId);
    if (queue == NULL || queue->distinctTotal == 0)
        return;
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    system->currentBuild = queue->items[0].build;
    if (system->currentBuild.type == BUILD_UPGRADE)
        system->currentBuild.shipClass = 0;  // an upgrade's high progress word
    if (system->currentBuild.type == BUILD_CREDITS)
        return;
    _EconomyIssueBuildOrder(systemId, system->owner, &system->currentBuild);
}

