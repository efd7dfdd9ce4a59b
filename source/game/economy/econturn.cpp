// The economy's turn: the projection an empire's screens show (mode 0) and
// the two turn steps that resolve the economy orders and run every system's
// output formulas for real (mode 1).
//
// Orders come from other machines and saved games as well as from this one:
// each step checks the orders it applies (EconomyEconOrderRefusal) and kills
// a bad one with a diagnostic line, the same on every machine.
#include "source/game/economy/econturn.h"

#include <cstring>
#include <vector>

#include "lib/containers/gdllist.h"
#include "platform/os/osbytes.h"
#include "source/game/building/edifformat.h"
#include "source/game/economy/economy.h"
#include "source/game/economy/econbuild.h"
#include "source/game/diplo/treaty.h"
#include "source/game/economy/econresult.h"
#include "source/game/economy/energy.h"
#include "source/game/economy/labor.h"
#include "source/game/economy/morale.h"
#include "source/game/economy/population.h"
#include "source/game/economy/prodqueue.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/military/milheap.h"
#include "source/game/military/shipclass.h"
#include "source/game/ship.h"
#include "source/game/starbase.h"
#include "source/game/tech/research.h"
#include "source/game/trade.h"
#include "lib/containers/hashtab.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"

// Runs an empire's economy by walking its province list and calling per-system formulas, with a
// mode that picks which copy of the outputs and tallies is filled. The projection starts from the
// actual treasury and population and builds up the mode 0 tally. Phase 1 applies trade routes;
// phase 2 clears mode 1, applies scrap orders, computes outputs, settles upkeep and credits, grows
// the systems, then handles transfers, builds and energy shortages. The order of the steps
// matters, because tallies are accumulated with += and later steps read what earlier ones filled.
// The research level reaches the formulas through one shared static, set just before each walk
// that uses it.
#define ECON_TECH_FOOD 0
#define ECON_TECH_INDUSTRY 2
#define ECON_TECH_ENERGY 3

// The free upkeep factor of each empire, as 32-bit floats.
static const float _econFreeUpkeepFactor[MAX_EMPIRES] = {0.85f, 0.775f, 0.75f, 0.825f, 0.8f};

// The one signature the list walk can call. A formula that needs more than a system and a mode
// gets a small wrapper below, which adds the extra argument or drops the unused mode.
typedef void (*EconSystemStep_t)(int16_t systemId, int32_t mode);

// Runs step on every system of the empire's province list, in list order.
static void _EconForEachSystem(int32_t empire, int32_t mode, EconSystemStep_t step)
{
    // The successor is read from the item only after the step has run, so a step passed here must
    // not take its own system off the list. Morale and growth can do that, which is why they have
    // walks of their own. An empire without a list is skipped.
    GdlList_t *provinces = GEmpires[empire].provinceList;
    if (provinces == NULL)
        return;
    for (const int16_t *item = (const int16_t *)GdlListGetFirst(provinces); item != NULL;
         item = (const int16_t *)GdlListGetNext(item))
        step(*item, mode);
}

// Carries the research level to the energy, industry and food wrappers, whose signature has no
// room for it. It holds one field of one empire at a time, so it must be set again before each of
// those walks; otherwise the formulas would run with the level of the previous field or empire.
static int32_t _econTechLevel;

static void _EconEnergyOutput(int16_t systemId, int32_t mode)
{
    SolarCalcEnergyOutput(systemId, mode, _econTechLevel);
    SolarCalcEnergyDemand(systemId, mode);
}

static void _EconShipyards(int16_t systemId, int32_t mode)
{
    SolarCalcShipyardSlots(systemId, mode);
    SolarCalcShipOrdered(systemId, mode);
}

static void _EconIndustry(int16_t systemId, int32_t mode)
{
    SolarCalcIndustry(systemId, mode, _econTechLevel);
}

static void _EconFood(int16_t systemId, int32_t mode)
{
    SolarCalcFood(systemId, mode, _econTechLevel);
    SolarCalcFoodNeeded(systemId, mode);
    SolarCalcFoodSurplus(systemId, mode);
}

static void _EconEnergyShortage(int16_t systemId, int32_t mode)
{
    (void)mode;
    EnergyShortage(systemId);
}

static void _EconFitLabor(int16_t systemId, int32_t mode)
{
    (void)mode;
    SolarFitLaborAfterGrowth(systemId);
}

static int32_t _EconIsLive(int32_t empire)
{
    return !RACE_DEAD(empire);
}

// ---------------------------------------------------------------------------
// Morale, energy, shipyard slots, upkeep and credits of an empire

// 1 while the system is on the empire's province list.
static int32_t _EconHoldsSystem(int32_t empire, int16_t systemId)
{
    // Searches the list as it stands now, so the answer can change between two calls within one
    // morale pass.
    const GdlList_t *provinces = GEmpires[empire].provinceList;
    for (const int16_t *item = provinces != NULL ? (const int16_t *)GdlListGetFirst(provinces) : NULL; item != NULL;
         item = (const int16_t *)GdlListGetNext(item))
        if (*item == systemId)
            return 1;
    return 0;
}

void EconomyUpdateMorale(int32_t empire, int32_t mode)
{
    // A system's morale can cost the empire systems (a riot's independence
    // ends the treaties that hand it member races' worlds): the walk goes
    // over the systems held when it began, each updated while it is still
    // on its list.
    GdlList_t *provinces = GEmpires[empire].provinceList;
    // The ids are copied by value, so the loop below does not depend on list items that a morale
    // update may remove.
    std::vector<int16_t> held;
    if (provinces != NULL)
        for (const int16_t *item = (const int16_t *)GdlListGetFirst(provinces); item != NULL;
             item = (const int16_t *)GdlListGetNext(item))
            held.push_back(*item);
    int32_t sum = 0;
    int32_t n = 0;
    for (const int16_t systemId : held) {
        // A system lost through an earlier update in this loop is neither updated nor counted, so
        // the average covers only the systems processed while still held.
        if (!_EconHoldsSystem(empire, systemId))
            continue;
        SolarUpdateMorale(systemId, mode);
        sum += GalaxyGetSystem(systemId)->output[mode].morale;
        n++;
    }
    EmpireTally_t *tally = &GEmpires[empire].tally[mode];
    int32_t level = 0;
    if (n > 0) {
        // Integer division drops the fraction: a sum of 250 over 3 systems averages 83. The clamp
        // then keeps the value between MORALE_MIN and MORALE_MAX before it is turned into a level.
        // With no systems the division is skipped and the level stays 0.
        int32_t average = sum / n;
        average = average < MORALE_MIN ? MORALE_MIN : (average > MORALE_MAX ? MORALE_MAX : average);
        level = MoraleLevel(average);
    }
    // Only the low 16 bits take the level, and the high 16 bits are kept: 0x00030002 with level 4
    // becomes 0x00030004. A plain assignment would wipe the upper half.
    tally->reportValue = (int32_t)(((uint32_t)tally->reportValue & 0xFFFF0000u) | ((uint32_t)level & 0xFFFFu));
}

void EconomyUpdateEnergy(int32_t empire, int32_t mode)
{
    _econTechLevel = ResearchFieldLevel(empire, ECON_TECH_ENERGY);
    _EconForEachSystem(empire, mode, _EconEnergyOutput);
    // The balance needs a second walk, so that output and demand are filled in for the whole
    // empire before the first balance is computed.
    _EconForEachSystem(empire, mode, SolarCalcEnergyBalance);
}

// Works in two walks: the first adds up the slots the systems provide, the second hands them out
// by list position. SolarCalcShipyardSlots must already have run for this mode, as the first walk
// reads its output.
void EconomyGrantShipyardSlots(int32_t empire, int32_t mode)
{
    EmpireTally_t *tally = &GEmpires[empire].tally[mode];
    GdlList_t *provinces = GEmpires[empire].provinceList;
    int32_t slots = 0;
    int32_t ships = 0;
    if (provinces == NULL) {
        tally->shipyardSlots = tally->shipBuilds = 0;
        return;
    }
    for (const int16_t *item = (const int16_t *)GdlListGetFirst(provinces); item != NULL;
         item = (const int16_t *)GdlListGetNext(item)) {
        const SolarSystem_t *system = GalaxyGetSystem(*item);
        slots += system->output[mode].shipyardSlots;
        // This reads the system's real current build in both modes, so the ship count does not
        // depend on the mode.
        if (system->currentBuild.type == BUILD_SHIP)
            ships++;
    }
    tally->shipyardSlots = slots;
    tally->shipBuilds = ships;
    int32_t granted = 0;
    for (const int16_t *item = (const int16_t *)GdlListGetFirst(provinces); item != NULL;
         item = (const int16_t *)GdlListGetNext(item)) {
        SolarSystem_t *system = GalaxyGetSystem(*item);
        // The grant goes by position alone, whether or not the system is building a ship. With 2
        // slots and 5 systems, the first two get 1 and the other three get 0, which also
        // overwrites any earlier grant.
        system->output[mode].shipyardSlotGranted = granted < slots ? 1 : 0;
        granted++;
    }
}

int32_t EconomyShipUpkeep(int32_t empire)
{
    ShipClassRecord_t record;
    int32_t upkeep = 0;
    for (int32_t i = 0; GShipList != NULL && i < GShipList->curSize; i++) {
        const Ship_t *ship = (const Ship_t *)GHeapGetElement(GShipList, i);
        // A ship whose class cannot be looked up adds nothing, and the short-circuit keeps the
        // record left by the previous ship from being counted again.
        if (ship->owner == empire && ShipClassGet(ship->classId, &record))
            upkeep += record.upkeep;
    }
    for (int32_t i = 0; i < ShipStarbaseCount(); i++) {
        const StarBase_t *starBase = ShipStarbaseAt(i);
        if (starBase->owner == (uint16_t)empire && ShipClassGet(starBase->classId, &record))
            upkeep += record.upkeep;
    }
    return upkeep;
}

int32_t EconomyFreeUpkeep(int32_t empire, int32_t population)
{
    // The float is widened to double before multiplying, and the cast drops the fraction, so the
    // rounding of the 32-bit factor shows. Empire 3 with a population of 1000 gets 824, not 825,
    // because 0.825f lies slightly below 0.825. The index must be a valid empire number, as
    // nothing here checks it.
    return (int32_t)((double)_econFreeUpkeepFactor[empire] * (double)population);
}

void EconomyChargeUpkeep(int32_t empire, int32_t mode)
{
    // Upkeep is added to what the tally already holds, so the caller must have zeroed it first:
    // EconomyUpdateProjection does this for mode 0 and EconomyResetActual for mode 1. A second
    // call without a reset would count the same upkeep twice.
    EmpireTally_t *tally = &GEmpires[empire].tally[mode];
    GdlList_t *provinces = GEmpires[empire].provinceList;
    if (provinces != NULL)
        for (const int16_t *item = (const int16_t *)GdlListGetFirst(provinces); item != NULL;
             item = (const int16_t *)GdlListGetNext(item)) {
            SolarCalcMaintenance(*item, mode);
            tally->upkeep += GalaxyGetSystem(*item)->output[mode].maintenance;
        }
    const int32_t ships = EconomyShipUpkeep(empire);
    const int32_t free = EconomyFreeUpkeep(empire, tally->population);
    // Only the part above the free amount is charged. Ships costing 120 against 100 free add 20
    // and leave an allowance of 0; ships costing 80 add nothing, and the allowance records the
    // full 100, not the 20 left over.
    if (ships > free) {
        tally->fleetAllowance = 0;
        tally->upkeep += ships - free;
    } else {
        tally->fleetAllowance = free;
    }
    // In mode 0 the treasury is left alone here, so the projection shows upkeep beside the credits
    // instead of already deducted.
    if (mode == SOLAR_MODE_ACTUAL) {
        tally->credits -= tally->upkeep;
        if (GEmpires[empire].extraCost != 0)
            tally->credits -= GEmpires[empire].extraCost;
    }
}

void EconomyCollectCredits(int32_t empire, int32_t mode)
{
    EmpireTally_t *tally = &GEmpires[empire].tally[mode];
    GdlList_t *provinces = GEmpires[empire].provinceList;
    if (provinces != NULL)
        for (const int16_t *item = (const int16_t *)GdlListGetFirst(provinces); item != NULL;
             item = (const int16_t *)GdlListGetNext(item)) {
            SolarSystem_t *system = GalaxyGetSystem(*item);
            SolarCalcCredits(*item, mode);
            SolarOutput_t *out = &system->output[mode];
            // The net figure uses the maintenance that EconomyChargeUpkeep computes, so that
            // function has to run first for the same mode. Income below takes the gross credits,
            // because maintenance is already part of the upkeep and would otherwise be charged
            // twice.
            out->netCredits = (int16_t)(out->credits - out->maintenance);
            tally->income += out->credits;
        }
    if (mode == SOLAR_MODE_ACTUAL)
        tally->credits += tally->income;
}

// ---------------------------------------------------------------------------
// Checks of the orders a step applies

// The payload of an economy order, NULL when it has none of the right size.
static const EconOrder_t *_EconPayload(const Order_t *order)
{
    // The size must match exactly before the cast, since the fields are then read straight from
    // the order's bytes.
    if (order->typeId != ORDER_ECONOMY || order->data == NULL || order->size != sizeof(EconOrder_t))
        return NULL;
    return (const EconOrder_t *)order->data;
}

static int32_t _EconSystemInGalaxy(int32_t systemId)
{
    return systemId >= 0 && systemId < (int32_t)GGalaxy.systemCount;
}

// Returns the reason as text, or NULL when the order may be applied. The checks build on each
// other: the payload comes before its fields are read, the empire number before it is compared
// with owners, and the system range before GalaxyGetSystem is called. Trade routes and transfers
// return early, so the ownership test below does not apply to them.
const char *EconomyEconOrderRefusal(const Order_t *order)
{
    const EconOrder_t *data = _EconPayload(order);
    if (data == NULL)
        return "it has no economy payload";
    if (order->empire >= MAX_EMPIRES)
        return "its issuer is no empire";
    switch (data->typeId) {
    case ECON_TRADE_ROUTE: {
        if (!_EconSystemInGalaxy(data->systemId))
            return "it names no star system of the galaxy";
        // The low byte of the key holds the empire the route belongs to: key 0x00001203 is
        // accepted from empire 3 and refused from any other. LeRead32 reads the bytes as
        // little-endian, so the result is the same on every machine.
        const uint32_t key = LeRead32(data->routeKey);
        if ((key & 0xFFu) != order->empire)
            return "the trade route is not its empire's";
        return NULL;
    }
    case ECON_CREDIT_TRANSFER:
        if (data->amount <= 0)
            return "it transfers no credits";
        if (data->targetRace >= RACE_MAX)
            return "it names no race";
        return NULL;
    case ECON_BUILD:
    case ECON_BUY:
    case ECON_UPGRADE:
    case ECON_SCRAP:
        break;
    default:
        return "it is of no economy kind";
    }
    if (!_EconSystemInGalaxy(data->systemId))
        return "it names no star system of the galaxy";
    if (GalaxyGetSystem(data->systemId)->owner != order->empire)
        return "the star system is not its empire's";
    if (data->typeId == ECON_SCRAP) {
        if (data->structureId > MAX_STRUCTURE_ID)
            return "it names no structure";
        // The lower bound refuses zero and negative counts, and the upper bound is the number
        // present at the moment of the check: with 4 present, 1 to 4 pass and 5 is refused.
        if (data->count < 1 || data->count > SolarGetStructureCount(data->systemId, data->structureId))
            return "its count is not of the structures present";
    }
    if (data->typeId == ECON_BUILD) {
        switch (data->buildType) {
        case BUILD_STRUCTURE:
        case BUILD_UNREST:
            if (data->structureId > MAX_STRUCTURE_ID)
                return "it names no structure";
            break;
        case BUILD_SHIP:
            if (data->shipClass < 0 || data->shipClass >= SHIP_CLASS_COUNT)
                return "it names no ship class";
            break;
        case BUILD_UPGRADE:
        case BUILD_CREDITS:
            break;
        default:
            return "it is of no build type";
        }
    }
    if (data->typeId == ECON_UPGRADE && (data->structureId > MAX_STRUCTURE_ID || data->upgradeId > MAX_STRUCTURE_ID))
        return "it names no structure";
    return NULL;
}

// A template of the economy orders of one kind, any empire.
static void _EconQuery(Order_t *query, EconOrder_t *payload, int32_t typeId)
{
    // The query keeps a pointer to the caller's payload instead of a copy, so both must stay alive
    // while the query is in use. The callers keep the two side by side on the stack.
    std::memset(query, 0, sizeof(*query));
    query->empire = ORDER_EMPIRE_ANY;
    query->typeId = ORDER_ECONOMY;
    query->excludeMask = 0xFF;
    query->excludeFlags = 0xFFFFFFFFu;
    EconomyOrderInit(payload);
    payload->typeId = typeId;
    query->data = payload;
    query->size = sizeof(*payload);
}

// ---------------------------------------------------------------------------
// Projection

void EconomyProjectBuy(int32_t empire)
{
    // Orders that a turn step would refuse are skipped silently here, so a bad buy order does not
    // lower the projected treasury.
    EmpireTally_t *tally = &GEmpires[empire].tally[SOLAR_MODE_PROJECTION];
    for (const Order_t *order = (const Order_t *)GdlListGetFirst(OrdersGetList()); order != NULL;
         order = (const Order_t *)GdlListGetNext(order)) {
        const EconOrder_t *data = _EconPayload(order);
        if (data == NULL || order->empire != empire || data->typeId != ECON_BUY || EconomyEconOrderRefusal(order))
            continue;
        Build_t pending;
        SolarGetPendingBuild(data->systemId, &pending);
        const Build_t *current = &GalaxyGetSystem(data->systemId)->currentBuild;
        // Both the build in progress and the pending one must be a structure, an upgrade or a
        // ship; with any other type on either side nothing is deducted. The price is that of the
        // current build.
        const int32_t priced = current->type == BUILD_STRUCTURE || current->type == BUILD_UPGRADE ||
                               current->type == BUILD_SHIP;
        if (priced && (pending.type == BUILD_STRUCTURE || pending.type == BUILD_UPGRADE || pending.type == BUILD_SHIP))
            tally->credits -= SolarGetBuyCost(data->systemId, current);
    }
}

void EconomyProjectTreatyPayments(int32_t empire)
{
    // Looks only at the first payment entry of a peace treaty. For an amount of 30, party A sees
    // its projected upkeep rise by 30 and party B its income by 30; the projected credits stay as
    // they are.
    EmpireTally_t *tally = &GEmpires[empire].tally[SOLAR_MODE_PROJECTION];
    for (const Treaty_t *treaty = TreatyGetFirst(); treaty != NULL; treaty = TreatyGetNext(treaty)) {
        if (treaty->type != TREATY_PEACE || treaty->pays[0] != 1 || treaty->paymentMode[0] != 1)
            continue;
        if (treaty->partyA == empire)
            tally->upkeep += treaty->amount[0];
        else if (treaty->partyB == empire)
            tally->income += treaty->amount[0];
    }
}

// Rebuilds the mode 0 tally from the actual one, so it can be called repeatedly without sums
// piling up. An empire number out of range is ignored.
void EconomyUpdateProjection(int32_t empire)
{
    if (empire < 0 || empire >= MAX_EMPIRES)
        return;
    const int32_t p = SOLAR_MODE_PROJECTION;
    EmpireTally_t *tally = &GEmpires[empire].tally[p];
    const EmpireTally_t *actual = &GEmpires[empire].tally[SOLAR_MODE_ACTUAL];
    // Credits and population come from the actual tally, while income and upkeep start at 0
    // because the steps below add to them. Population has to be copied before EconomyChargeUpkeep,
    // which derives the free upkeep from it.
    tally->credits = actual->credits;
    tally->income = 0;
    tally->upkeep = 0;
    tally->population = actual->population;
    EmpireClearOutputSums(empire, p);
    _EconForEachSystem(empire, p, SolarClearOutputs);
    _EconForEachSystem(empire, p, SolarSumBenefits);
    _EconForEachSystem(empire, p, SolarCalcManning);
    EconomyUpdateMorale(empire, p);
    EconomyUpdateEnergy(empire, p);
    _EconForEachSystem(empire, p, _EconShipyards);
    EconomyGrantShipyardSlots(empire, p);
    // The shared level is switched to the industry field here and to the food field two lines on;
    // each assignment must stay directly ahead of the walk that uses it.
    _econTechLevel = ResearchFieldLevel(empire, ECON_TECH_INDUSTRY);
    _EconForEachSystem(empire, p, _EconIndustry);
    _econTechLevel = ResearchFieldLevel(empire, ECON_TECH_FOOD);
    _EconForEachSystem(empire, p, _EconFood);
    _EconForEachSystem(empire, p, SolarCalcResearch);
    _EconForEachSystem(empire, p, SolarCalcIntel);
    EconomyChargeUpkeep(empire, p);
    EconomyCollectCredits(empire, p);
    EconomyProjectBuy(empire);
    EconomyProjectTreatyPayments(empire);
}

// ---------------------------------------------------------------------------
// Phase 1: trade routes

static void _EconAssignRoute(const Order_t *order)
{
    // The payload is used without checks, since EconomyEconOrderRefusal has already covered its
    // size, the system and the owner byte of the key.
    const EconOrder_t *data = (const EconOrder_t *)order->data;
    EmpireAssignTradeRoute(order->empire, (int32_t)LeRead32(data->routeKey), data->systemId);
}

void EconomyResolvePhase1(void)
{
    // The template and its payload live on the stack for the length of the call. The refusal
    // function goes in with the apply function, so a bad route order is filtered out before
    // _EconAssignRoute sees it.
    Order_t query;
    EconOrder_t payload;
    _EconQuery(&query, &payload, ECON_TRADE_ROUTE);
    EconomyApplyOrders(&query, "trade route", EconomyEconOrderRefusal, _EconAssignRoute);
}

// ---------------------------------------------------------------------------
// Phase 2

static int _EconClearRouteValues(void *item, void *userData)
{
    (void)userData;
    TradeRoute_t *route = (TradeRoute_t *)item;
    route->sourceValue = 0;
    route->destinationValue = 0;
    return 0;
}

void EconomyResetActual(void)
{
    // Walks the whole galaxy, not the province lists, so systems that belong to no empire are
    // cleared as well.
    for (int32_t s = 0; s < (int32_t)GGalaxy.systemCount; s++)
        SolarClearOutputs((int16_t)s, SOLAR_MODE_ACTUAL);
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        EmpireClearOutputSums(e, SOLAR_MODE_ACTUAL);
        // Dead empires are reset too. Income and upkeep have to be 0 before EconomyChargeUpkeep
        // and EconomyCollectCredits add this turn's figures; the treasury itself is not set here,
        // as it carries over.
        GEmpires[e].tally[SOLAR_MODE_ACTUAL].income = 0;
        GEmpires[e].tally[SOLAR_MODE_ACTUAL].upkeep = 0;
        if (GEmpires[e].tradeRoutes != NULL)
            HashTableForEach(GEmpires[e].tradeRoutes, _EconClearRouteValues, NULL);
    }
}

static void _EconScrap(const Order_t *order)
{
    const EconOrder_t *data = (const EconOrder_t *)order->data;
    SolarScrapStructures(data->systemId, data->structureId, data->count);
}

void EconomyApplyPlunder(void)
{
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        GEmpires[e].extraCost = 0;
}

void EconomyTransferCredits(const Order_t *order)
{
    const EconOrder_t *data = (const EconOrder_t *)order->data;
    if (data->amount == 0)
        return;
    // The sender's balance is not compared with the amount, so the treasury can drop below it;
    // phase 2 tests for debt after the transfers.
    GEmpires[order->empire].tally[SOLAR_MODE_ACTUAL].credits -= data->amount;
    // A race beyond the empires has no treasury here, so the credits leave the sender and are
    // added nowhere. Sending 50 from empire 2 to empire 4 moves 50 between two tallies.
    if (data->targetRace < MAX_EMPIRES)
        GEmpires[data->targetRace].tally[SOLAR_MODE_ACTUAL].credits += data->amount;
    EconomyPostOrderResult(order, order->empire, ECON_RESULT_TRANSFER, 0, -1, data->amount, (int32_t)data->targetRace);
}

// Growth of every system of the empire; a system that loses its whole
// population leaves the province list, so each successor is taken first.
static void _EconGrowEmpire(int32_t empire)
{
    GdlList_t *provinces = GEmpires[empire].provinceList;
    if (provinces == NULL)
        return;
    const int16_t *item = (const int16_t *)GdlListGetFirst(provinces);
    while (item != NULL) {
        const int16_t *next = (const int16_t *)GdlListGetNext(item);
        // The id is copied before growth, because the list item may be gone once SolarGrow
        // returns. Trade routes are then fitted only if the system still has population.
        const int16_t systemId = *item;
        SolarGrow(systemId, SOLAR_MODE_ACTUAL);
        if (GalaxyGetSystem(systemId)->population > 0)
            SolarFitTradeRoutes(systemId, SOLAR_MODE_ACTUAL);
        item = next;
    }
}

// The remaining economy orders in list order: builds and upgrades.
static void _EconProcessBuilds(void)
{
    // A template of every economy order: its payload matches any.
    Order_t query;
    EconOrder_t payload;
    // Builds and upgrades share one query so that they run in the order they were listed. Two
    // queries, one for each kind, would put every build ahead of every upgrade.
    _EconQuery(&query, &payload, ECON_ANY_TYPE);
    GdlList_t *orders = OrdersQuery(&query);
    for (const Order_t *order = (const Order_t *)GdlListGetFirst(orders); order != NULL;
         order = (const Order_t *)GdlListGetNext(order)) {
        const EconOrder_t *data = _EconPayload(order);
        if (data == NULL || (data->typeId != ECON_BUILD && data->typeId != ECON_UPGRADE))
            continue;
        if (data->typeId == ECON_BUILD)
            EconomyProcessBuild(order);
        else
            EconomyProcessUpgrade(order);
    }
    // The list returned by OrdersQuery belongs to this function, which must release it after the
    // last order is handled.
    OrdersFreeQuery(orders);
}

// Each step finishes for the live empires before the next step begins, so no empire's later step
// runs ahead of another's earlier one. This matters because one empire's morale update can change
// which systems others hold.
void EconomyResolvePhase2(void)
{
    const int32_t a = SOLAR_MODE_ACTUAL;
    EconomyResetActual();
    Order_t query;
    EconOrder_t payload;
    _EconQuery(&query, &payload, ECON_SCRAP);
    EconomyApplyOrders(&query, "scrap", EconomyEconOrderRefusal, _EconScrap);
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (_EconIsLive(e))
            _EconForEachSystem(e, a, SolarSumBenefits);
    // Morale may shrink province lists, so it comes before manning and the output steps, which
    // then walk only what is still held.
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (_EconIsLive(e))
            EconomyUpdateMorale(e, a);
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (_EconIsLive(e))
            _EconForEachSystem(e, a, SolarCalcManning);
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (_EconIsLive(e))
            EconomyUpdateEnergy(e, a);
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (_EconIsLive(e)) {
            _EconForEachSystem(e, a, _EconShipyards);
            EconomyGrantShipyardSlots(e, a);
        }
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (_EconIsLive(e)) {
            // The level is set inside the loop because it differs between empires.
            _econTechLevel = ResearchFieldLevel(e, ECON_TECH_INDUSTRY);
            _EconForEachSystem(e, a, _EconIndustry);
        }
    EconomyApplyPlunder();
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (_EconIsLive(e)) {
            _econTechLevel = ResearchFieldLevel(e, ECON_TECH_FOOD);
            _EconForEachSystem(e, a, _EconFood);
        }
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (_EconIsLive(e)) {
            // Upkeep goes first within each empire, since the net credits need the maintenance it
            // calculates.
            EconomyChargeUpkeep(e, a);
            EconomyCollectCredits(e, a);
        }
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (_EconIsLive(e))
            _EconForEachSystem(e, a, SolarCalcResearch);
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (_EconIsLive(e))
            _EconForEachSystem(e, a, SolarCalcIntel);
    // Growth comes after the outputs, so this turn's production rests on the population from
    // before the growth.
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (_EconIsLive(e))
            _EconGrowEmpire(e);
    // The same template is refilled for another order kind; _EconQuery clears it, so nothing of
    // the scrap query remains. Transfers run after income and upkeep are settled.
    _EconQuery(&query, &payload, ECON_CREDIT_TRANSFER);
    EconomyApplyOrders(&query, "credit transfer", EconomyEconOrderRefusal, EconomyTransferCredits);
    // Debt is tested after the transfers, so credits received this turn can spare an empire the
    // notice, and credits sent away can bring it on.
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (EmpireIsInDebt(e))
            EconomyPostResult(e, ECON_RESULT_DEBT, 0, -1, 0, 0);
    _EconProcessBuilds();
    // The shortage step runs after the outputs are computed, so switching structures off here does
    // not lower this turn's production.
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (_EconIsLive(e))
            _EconForEachSystem(e, a, _EconEnergyShortage);
    EconomyChooseMarkedBuilds();
    // Bit e of the mask marks empire e as human-played: a mask of 5 selects empires 0 and 2. Labor
    // is refitted for those alone.
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (_EconIsLive(e) && ((GCurrentGame.humanMask >> e) & 1) != 0)
            _EconForEachSystem(e, a, _EconFitLabor);
}
