// Builds, buying and the choice of the next build.
#include "source/game/economy/econbuild.h"

#include <cstdio>
#include <cstring>

#include "lib/containers/gdllist.h"
#include "platform/os/osassert.h"
#include "source/game/building/edifice.h"
#include "source/game/economy/econresult.h"
#include "source/game/economy/econturn.h"
#include "source/game/economy/morale.h"
#include "source/game/economy/prodqueue.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/military/shipclass.h"
#include "source/game/military/shipname.h"
#include "source/game/ship.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"

// A slot number that is divided by 4 before use, so the ship bonus is read from index 45 of the
// benefits array.
#define ECON_SHIP_BUILD_BONUS_SLOT 180
#define ECON_SHIP_TRAINING_BENEFIT 16
#define ECON_TRAINED_EXPERIENCE 700
#define ECON_VETERAN_EMPIRE 3
#define ECON_VETERAN_EXPERIENCE 350

// A negative id is caught before the cast, which would otherwise turn -1 into 65535. An id without
// a definition costs 0.
static int32_t _EconCost(int32_t structureId)
{
    StructureDef_t def;
    if (structureId < 0 || !EdificeGet((uint16_t)structureId, &def))
        return 0;
    return def.buildCost;
}

// Price of replacing every structure of one kind in the system: the cost difference times the
// number standing there. With costs 100 and 160 and three structures the total is 180. A cheaper
// target gives 0, not a refund.
static int32_t _EconUpgradeTotal(int16_t systemId, int32_t from, int32_t to)
{
    int32_t step = _EconCost(to) - _EconCost(from);
    if (step < 0)
        step = 0;
    return step * SolarGetStructureCount(systemId, (StructureId)from);
}

// Upgrade points can outgrow the 16-bit progress field, so an upgrade keeps their high half in
// shipClass, which it does not otherwise need. The cast to uint16_t stops a negative shipClass
// from spreading its sign over the upper bits.
int32_t EconomyUpgradeProgress(const Build_t *build)
{
    return (int32_t)(((uint32_t)(uint16_t)build->shipClass << 16) | build->progress);
}

// The inverse of EconomyUpgradeProgress: 70000 points are stored as progress 4464 and shipClass 1,
// since 65536 + 4464 = 70000. Any code that writes shipClass during an upgrade changes its points.
static void _EconSetUpgradeProgress(Build_t *build, int32_t points)
{
    build->progress = (uint16_t)(points & 0xFFFF);
    build->shipClass = (int16_t)(uint16_t)((uint32_t)points >> 16);
}

// Credits still needed to finish the build, one per missing point. The type must already be set in
// the build, because it selects both the cost and the way progress is stored.
int32_t SolarGetBuyCost(int16_t systemId, const Build_t *build)
{
    int32_t r;
    switch (build->type) {
    case BUILD_STRUCTURE: {
        const int32_t cost = _EconCost(build->structureId);
        r = cost - build->progress;
        // The price never falls below 1 here: cost 300 with progress 120 gives 180, while progress
        // of 300 or more gives 1.
        return build->progress < cost && r != 1 ? r : 1;
    }
    case BUILD_SHIP: {
        const int32_t cost = ShipClassBuildCost(build->shipClass);
        r = cost - build->progress;
        return build->progress < cost && r != 1 ? r : 1;
    }
    case BUILD_UPGRADE:
        // Upgrade points are read through EconomyUpgradeProgress because progress alone holds only
        // their low 16 bits.
        r = _EconUpgradeTotal(systemId, build->structureId, build->upgradeTo) - EconomyUpgradeProgress(build);
        return r == 0 || r == 1 ? 1 : r;
    default:
        GASSERT_MSG(0, "What the hell are you calculating the buy cost for TYPE: %d\n");
        return 0;
    }
}

int32_t SolarGetBuyCostBeyondOutput(int16_t systemId, const Build_t *build)
{
    const int32_t c = SolarGetBuyCost(systemId, build);
    // Returns 0 when the projected industry exceeds the rest, meaning the next output finishes it
    // anyway. With industry 50, a rest of 49 gives 0 and a rest of 50 gives 50.
    return c < GalaxyGetSystem(systemId)->output[SOLAR_MODE_PROJECTION].industry ? 0 : c;
}

// 1 when the system's training structure (benefit type 16) needs energy
// and receives it.
static int32_t _EconTrainingPowered(int16_t systemId)
{
    SolarStructure_t entry;
    StructureDef_t def;
    // A training structure whose definition needs no energy returns 0 here as well, so it gives no
    // trained crew.
    if (!SolarFindStructureByBenefit(systemId, ECON_SHIP_TRAINING_BENEFIT, &entry) ||
        !EdificeGet(entry.structureId, &def) || def.energyCost == 0)
        return 0;
    return SolarGetStructureEnergyUse(systemId, &entry) != 0;
}

// Creates the ship, then a new task force at the system to hold it. Returns the ship id, or -1
// when the ship could not be created.
int32_t SolarBuildShip(int16_t systemId, int32_t shipClass)
{
    const SolarSystem_t *system = GalaxyGetSystem(systemId);
    // A system without an owner builds for its inhabitants, so the ship carries their race id.
    const int32_t owner = system->owner == SOLAR_OWNER_NONE ? system->inhabitants : system->owner;
    Ship_t ship;
    ShipInit(&ship);
    ship.owner = (int16_t)owner;
    ShipInitFromClass(&ship, shipClass);
    ShipClassRecord_t record;
    // Cleared first so that nameList and role have defined values even if the class lookup fills
    // nothing in.
    std::memset(&record, 0, sizeof(record));
    ShipClassGet(shipClass, &record);
    ShipNameNext(record.nameList, ship.name);
    // Powered training wins over the empire's own bonus; the two do not add up. A trained ship
    // starts at level 1 with each of its three bonuses at 5, while the other branch sets
    // experience only.
    if (_EconTrainingPowered(systemId)) {
        ship.experience = ECON_TRAINED_EXPERIENCE;
        ship.experienceLevel = 1;
        for (int32_t i = 0; i < 3; i++)
            ship.experienceBonus[i] = 5 * ship.experienceLevel;
    } else if (system->owner == ECON_VETERAN_EMPIRE) {
        ship.experience = ECON_VETERAN_EXPERIENCE;
    }
    const int32_t shipId = ShipCreate(&ship);
    if (shipId < 0)
        return -1;

    TaskForce_t taskForce;
    ShipTaskForceInit(&taskForce);
    taskForce.mission = record.role == SHIP_ROLE_COLONY || record.role == SHIP_ROLE_TROOPS ? TF_MISSION_STANDBY
                                                                                              : TF_MISSION_ENGAGE;
    // The owner's number range decides the kind of task force: playable empires first, then
    // unowned systems under their inhabitants, and whatever remains counts as a monster.
    if (system->owner < MAX_EMPIRES) {
        taskForce.owner = system->owner;
        taskForce.ownerKind = TASKFORCE_OWNER_EMPIRE;
    } else if (system->owner <= SOLAR_OWNER_NONE) {
        taskForce.owner = system->inhabitants;
        taskForce.ownerKind = TASKFORCE_OWNER_MINOR;
    } else {
        taskForce.owner = system->owner;
        taskForce.ownerKind = TASKFORCE_OWNER_MONSTER;
    }
    SectorPosOfSystem(systemId, &taskForce.sectorPos);
    const int32_t taskForceId = ShipTaskForceCreate(&taskForce);
    // The ship already exists at this point, so its id is returned even though it belongs to no
    // task force.
    if (taskForceId < 0)
        return shipId;
    ShipTaskForceAddShip(taskForceId, shipId);
    ShipTaskForceAddToSector(ShipTaskForceGet(taskForceId, 0));
    return shipId;
}

void SolarClearCurrentBuild(int16_t systemId)
{
    std::memset(&GalaxyGetSystem(systemId)->currentBuild, 0, sizeof(Build_t));
}

// Copies only the fields the order's type uses and leaves the rest, progress included, as they
// were. An upgrade therefore does not touch shipClass, which holds the high half of its points.
void EconomyBuildFromOrder(Build_t *build, const EconOrder_t *payload)
{
    if (payload->typeId == ECON_BUILD) {
        build->type = payload->buildType;
        if (payload->buildType == BUILD_STRUCTURE)
            build->structureId = (int16_t)payload->structureId;
        else if (payload->buildType == BUILD_UPGRADE) {
            build->structureId = (int16_t)payload->structureId;
            build->upgradeTo = (int16_t)payload->upgradeId;
        } else if (payload->buildType == BUILD_SHIP)
            build->shipClass = payload->shipClass;
    } else if (payload->typeId == ECON_UPGRADE) {
        build->type = payload->buildType;
        build->structureId = (int16_t)payload->structureId;
        build->upgradeTo = (int16_t)payload->upgradeId;
    }
}

// The order itself leaves the list (its first copy of the same payload).
static void _EconKill(const Order_t *order)
{
    OrdersKill(order, 0);
}

// The buy orders for the system: the owner's are counted, any other is
// refused; all of them leave the list. The owner's count.
static int32_t _EconTakeBuyOrders(int16_t systemId, int32_t owner)
{
    Order_t query;
    EconOrder_t payload;
    std::memset(&query, 0, sizeof(query));
    query.empire = ORDER_EMPIRE_ANY;
    query.typeId = ORDER_ECONOMY;
    query.excludeMask = 0xFF;
    query.excludeFlags = 0xFFFFFFFFu;
    EconomyOrderInit(&payload);
    payload.typeId = ECON_BUY;
    payload.systemId = systemId;
    query.data = &payload;
    query.size = sizeof(payload);
    GdlList_t *orders = OrdersQuery(&query);
    int32_t n = 0;
    for (const Order_t *o = (const Order_t *)GdlListGetFirst(orders); o != NULL; o = (const Order_t *)GdlListGetNext(o)) {
        if (o->empire == owner && o->size == sizeof(EconOrder_t))
            n++;
        else
            EconomyReportRefusedOrder("buy", o, "the star system is not its empire's");
    }
    // The count is taken before the query list is freed, and it includes refused orders so that
    // these are removed too.
    const int32_t any = GdlListGetCount(orders);
    OrdersFreeQuery(orders);
    if (any > 0) {
        OrdersKill(&query, 1);
        // Only the local player's own system has its queue flag reset, and only when a queue
        // exists.
        if (owner == GCurrentGame.playerEmpire && ProductionQueueGet(systemId) != NULL)
            ProductionQueueSetFlag(systemId, 0);
    }
    return n;
}

// Pays the rest of the build when a buy order asked for it and it fits.
static void _EconBuy(int16_t systemId, int32_t owner, int32_t cost, int32_t points, int32_t againstUpkeep,
                     void (*setPoints)(Build_t *, int32_t))
{
    // The buy orders are taken before any test, so they are used up even when the build is already
    // complete or the credits do not suffice. The current build must hold its type and ids by now,
    // because SolarGetBuyCost reads them.
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    const int32_t bought = _EconTakeBuyOrders(systemId, owner);
    if (bought == 0 || points >= cost)
        return;
    const int32_t c = SolarGetBuyCost(systemId, &system->currentBuild);
    EmpireTally_t *tally = &GEmpires[owner].tally[SOLAR_MODE_ACTUAL];
    // Structures may not eat into the credits reserved for upkeep; ships and upgrades may. With
    // 500 credits and an upkeep of 120, a rest of 400 is refused for a structure but paid for a
    // ship. The 64-bit type keeps the subtraction from overflowing.
    const int64_t purse = againstUpkeep ? (int64_t)tally->credits - tally->upkeep : (int64_t)tally->credits;
    if ((int64_t)c > purse)
        return;
    // Progress is set to the full cost, so the caller's completion test passes in the same turn.
    // The price is also booked as system maintenance.
    setPoints(&system->currentBuild, cost);
    system->output[SOLAR_MODE_ACTUAL].maintenance = (int16_t)(system->output[SOLAR_MODE_ACTUAL].maintenance + c);
    tally->credits -= c;
}

// Plain 16-bit setter handed to _EconBuy for structures and ships; upgrades pass
// _EconSetUpgradePoints instead, as their points span two fields.
static void _EconSetProgress(Build_t *build, int32_t points)
{
    build->progress = (uint16_t)points;
}

// Turns industry into credits at its rounded square root, so 100 industry yields 10 credits.
static void _EconCredits(int32_t empire, const SolarSystem_t *system)
{
    GEmpires[empire].tally[SOLAR_MODE_ACTUAL].credits += EconomyRoundedSqrt(system->output[SOLAR_MODE_ACTUAL].industry);
}

// One turn of work on a structure or ship: add output, apply a purchase, then either hold the
// unfinished build or complete it and move on.
static void _EconStructureOrShip(const Order_t *order, const EconOrder_t *o, SolarSystem_t *system)
{
    const int16_t s = o->systemId;
    const int32_t e = order->empire;
    const int32_t ship = o->buildType == BUILD_SHIP;
    Build_t *current = &system->currentBuild;
    if (ship) {
        current->type = BUILD_SHIP;
        current->shipClass = o->shipClass;
        EconomyBuildFromOrder(current, o);
        // Without a free slot the ship gains no points this turn and the order stays in the list.
        // Slots are used up on completion, so ships finished earlier in the turn can leave none
        // for later ones.
        if (GEmpires[e].tally[SOLAR_MODE_ACTUAL].shipyardSlots == 0) {
            EconomyPostResult(e, ECON_RESULT_NO_SHIPYARD_SLOT, 0, s, s, 0);
            return;
        }
    } else {
        std::memset(&system->heldBuild, 0, sizeof(system->heldBuild));
    }
    int32_t add = system->output[SOLAR_MODE_ACTUAL].industry;
    if (ship)
        add += system->benefits[SOLAR_MODE_ACTUAL].slot[ECON_SHIP_BUILD_BONUS_SLOT / 4];
    current->progress = (uint16_t)(current->progress + add);
    // The structure's type and id have to be in place before _EconBuy prices the build. A ship's
    // were filled in above.
    if (!ship)
        EconomyBuildFromOrder(current, o);
    const int32_t cost = ship ? ShipClassBuildCost(o->shipClass) : _EconCost(o->structureId);
    _EconBuy(s, e, cost, current->progress, !ship, _EconSetProgress);
    if (ship) {
        std::memset(&system->heldBuild, 0, sizeof(system->heldBuild));
        current->shipClass = o->shipClass;
    } else {
        current->structureId = (int16_t)o->structureId;
    }
    if (current->progress < cost) {
        current->type = ship ? BUILD_SHIP : BUILD_STRUCTURE;
        // heldBuild keeps a copy of an unfinished build with its points; on completion it stays
        // cleared.
        system->heldBuild = *current;
        return;
    }
    int32_t value = 0;
    int32_t placed = 1;
    if (ship) {
        GEmpires[e].tally[SOLAR_MODE_ACTUAL].shipyardSlots--;
        value = SolarBuildShip(s, o->shipClass);
    } else {
        const int32_t before = SolarGetStructureCount(s, o->structureId);
        SolarAddStructure(s, o->structureId);
        // The count before and after shows whether the structure was really added. If not, no
        // "built" result is posted, but the order still ends.
        placed = SolarGetStructureCount(s, o->structureId) > before;
        value = o->structureId;
    }
    if (placed)
        EconomyPostOrderResult(order, e, ECON_RESULT_BUILT, 0, s, value, 0);
    // The finished order goes first, so that EconomyNextBuild can choose or issue the following
    // one.
    _EconKill(order);
    EconomyNextBuild(s);
}

// Morale rises only once the order has run the empire's required number of turns. The counter is
// not reset here, so the gain then repeats each turn until base morale is reached.
static void _EconUnrest(const Order_t *order, const EconOrder_t *o, SolarSystem_t *system)
{
    const int32_t e = order->empire;
    system->currentBuild.type = BUILD_UNREST;
    system->currentBuild.turnsSpent++;
    if (system->currentBuild.turnsSpent < EmpireGetUnrestOrderTurns(e))
        return;
    StructureDef_t def;
    int32_t value = 0;
    if (EdificeGet(o->structureId, &def))
        value = def.ownerValue[e];
    SolarOutput_t *out = &system->output[SOLAR_MODE_ACTUAL];
    int32_t morale = out->morale + value;
    // Base morale is the ceiling: morale 40 with a gain of 15 and a base of 50 ends at 50, which
    // also completes the order.
    if (morale > system->baseMorale)
        morale = system->baseMorale;
    out->morale = (int16_t)morale;
    // The level is recalculated only for morale within the valid range; otherwise the previous
    // level remains.
    if (morale >= MORALE_MIN && morale <= MORALE_MAX)
        out->moraleLevel = (int16_t)MoraleLevel(morale);
    if (out->morale >= system->baseMorale) {
        _EconKill(order);
        EconomyNextBuild(o->systemId);
    }
}

void EconomyProcessBuild(const Order_t *order)
{
    if (EconomyEconOrderRefusal(order) != NULL) {
        EconomyReportRefusedOrder("build", order, EconomyEconOrderRefusal(order));
        _EconKill(order);
        return;
    }
    const EconOrder_t *o = (const EconOrder_t *)order->data;
    SolarSystem_t *system = GalaxyGetSystem(o->systemId);
    // An empire in debt gets credits instead of build points. The order is kept, so the work goes
    // on once the debt is gone.
    if (EmpireIsInDebt(order->empire)) {
        _EconCredits(order->empire, system);
        return;
    }
    switch (o->buildType) {
    case BUILD_STRUCTURE:
    case BUILD_SHIP:
        _EconStructureOrShip(order, o, system);
        break;
    // This order is not removed after its turn, so it goes on yielding credits while it stays in
    // the list.
    case BUILD_CREDITS:
        _EconCredits(order->empire, system);
        break;
    case BUILD_UNREST:
        _EconUnrest(order, o, system);
        break;
    default:
        break;
    }
}

static void _EconSetUpgradePoints(Build_t *build, int32_t points)
{
    _EconSetUpgradeProgress(build, points);
}

// Works like a structure build, but the points go toward replacing all structures of one kind at
// once, and they are stored in two fields.
void EconomyProcessUpgrade(const Order_t *order)
{
    if (EconomyEconOrderRefusal(order) != NULL) {
        EconomyReportRefusedOrder("upgrade", order, EconomyEconOrderRefusal(order));
        _EconKill(order);
        return;
    }
    const EconOrder_t *o = (const EconOrder_t *)order->data;
    const int16_t s = o->systemId;
    const int32_t e = order->empire;
    SolarSystem_t *system = GalaxyGetSystem(s);
    if (EmpireIsInDebt(e)) {
        _EconCredits(e, system);
        return;
    }
    if (_EconCost(o->upgradeId) < _EconCost(o->structureId))
        return;
    const int32_t total = _EconUpgradeTotal(s, o->structureId, o->upgradeId);
    Build_t *current = &system->currentBuild;
    // Compared before the order is copied into the build, as afterwards the ids would always
    // match. Without the reset, a ship class of 3 left from an earlier build would read as 196608
    // points.
    if (current->type != BUILD_UPGRADE || current->structureId != (int16_t)o->structureId ||
        current->upgradeTo != (int16_t)o->upgradeId)
        _EconSetUpgradeProgress(current, 0);  // a fresh upgrade: no high word yet
    int32_t points = EconomyUpgradeProgress(current) + system->output[SOLAR_MODE_ACTUAL].industry;
    _EconSetUpgradeProgress(current, points);
    EconomyBuildFromOrder(current, o);
    current->type = BUILD_UPGRADE;
    _EconBuy(s, e, total, points, 0, _EconSetUpgradePoints);
    // Read again because a purchase may have raised the points to the total.
    points = EconomyUpgradeProgress(current);
    std::memset(&system->heldBuild, 0, sizeof(system->heldBuild));
    current->structureId = (int16_t)o->structureId;
    current->upgradeTo = (int16_t)o->upgradeId;
    // The total is worked out anew each turn, so it follows changes in the number of structures.
    current->upgradeCost = total;
    if (points < total) {
        system->heldBuild = *current;
        return;
    }
    SolarReplaceStructure(s, o->structureId, o->upgradeId);
    EconomyPostOrderResult(order, e, ECON_RESULT_BUILT, 0, s, o->upgradeId, 0);
    _EconKill(order);
    EconomyNextBuild(s);
}

// Called when a build completes. Systems not under human control simply choose again; for the
// others the finished queue entry is removed before the queue is tested for being empty.
void EconomyNextBuild(int16_t systemId)
{
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    if (system->controlKind != SOLAR_CONTROL_HUMAN) {
        EconomyChooseBuild(systemId);
        return;
    }
    if (ProductionQueueGet(systemId) != NULL)
        ProductionQueueCompleteOne(systemId);
    SolarClearCurrentBuild(systemId);
    // For a human-controlled system of another empire, only the current build is cleared; no new
    // one is chosen here.
    if (system->owner != GCurrentGame.playerEmpire)
        return;
    if (!ProductionQueueIsEmpty(systemId)) {
        EconomyIssueQueuedBuild(systemId);
    } else {
        EconomyChooseBuild(systemId);
        // The automatic choice is also entered in the queue, so the queue matches what is being
        // built.
        if (ProductionQueueGet(systemId) != NULL)
            ProductionQueueAdd(systemId, &system->currentBuild);
    }
}

// ---------------------------------------------------------------------------
// Marked systems

static int16_t *_econMarked;
// Number of marks in use; the array behind it is allocated on the first mark and released by
// EconomyChooseMarkedBuilds.
static int32_t _econMarkedCount;
static int32_t _econMarkedCapacity;

// Remembers the system until EconomyChooseMarkedBuilds runs. Duplicates are not filtered, so a
// system marked twice is handled twice.
void EconomyMarkSystemForBuild(int16_t systemId)
{
    if (_econMarkedCount == _econMarkedCapacity) {
        // Capacity goes 16, 32, 64 and so on. If the allocation fails, this mark is dropped and
        // the existing list stays intact.
        const int32_t capacity = _econMarkedCapacity > 0 ? 2 * _econMarkedCapacity : 16;
        int16_t *grown = (int16_t *)MemoryAllocStrategicZeroed((size_t)capacity * sizeof(int16_t));
        if (!GASSERT_MSG(grown != NULL, "systemIdPtr != NULL"))
            return;
        if (_econMarked != NULL) {
            std::memcpy(grown, _econMarked, (size_t)_econMarkedCount * sizeof(int16_t));
            MemoryFree(_econMarked);
        }
        _econMarked = grown;
        _econMarkedCapacity = capacity;
    }
    _econMarked[_econMarkedCount++] = systemId;
}

void EconomyChooseMarkedBuilds(void)
{
    for (int32_t i = 0; i < _econMarkedCount; i++) {
        const int16_t s = _econMarked[i];
        SolarSystem_t *system = GalaxyGetSystem(s);
        const int32_t owner = system->owner;
        // The range test comes first, as an owner of MAX_EMPIRES or more has no bit in the mask;
        // such owners count as not human.
        const int32_t human = owner < MAX_EMPIRES && ((GCurrentGame.humanMask >> owner) & 1) != 0;
        // Systems of other human players are skipped; computer-run systems and the local player's
        // own get a choice here.
        if (!human || owner == GCurrentGame.playerEmpire)
            EconomyChooseBuild(s);
        if (owner == GCurrentGame.playerEmpire && ProductionQueueGet(s) != NULL)
            ProductionQueueAdd(s, &system->currentBuild);
    }
    if (_econMarked != NULL)
        MemoryFree(_econMarked);
    // Pointer, count and capacity are reset together, so the next mark starts with a fresh
    // allocation.
    _econMarked = NULL;
    _econMarkedCount = _econMarkedCapacity = 0;
}
