// Energy allocation: the energy order, the power state, the turn step and
// the shortage.
#include "source/game/economy/energy.h"

#include <cstring>

#include "lib/containers/gdllist.h"
#include "platform/os/osassert.h"
#include "source/game/building/edifice.h"
#include "source/game/economy/econresult.h"
#include "source/game/economy/economy.h"
#include "source/game/empire.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"

// Keeps track of how many structures of a kind are powered in a system, first as a pending order
// and then as the structure's own powered count. EnergySetPowered replaces the pending order,
// EnergyPowerState reads it ahead of the stored count, and EnergyProcessTurn writes accepted
// orders into the structures. EnergyShortage later compares the demand of the powered structures
// with the system's actual energy and switches some off, group by group, when it falls short.
#define ENERGY_NO_INHABITANTS 0xFFFF

// ---------------------------------------------------------------------------
// The order payload

void EnergyOrderInit(void *payload)
{
    // A freshly initialized payload is a wildcard: used as a template, its system value alone
    // makes EnergyOrderMatches accept any payload.
    EnergyOrder_t *data = (EnergyOrder_t *)payload;
    data->systemId = ENERGY_ANY_SYSTEM;
    data->structureId = ENERGY_ANY_STRUCTURE;
    data->powered = 0;
}

int32_t EnergyOrderMatches(const void *templatePayload, const void *payload)
{
    const EnergyOrder_t *t = (const EnergyOrder_t *)templatePayload;
    const EnergyOrder_t *o = (const EnergyOrder_t *)payload;
    // The system wildcard overrides the structure, but the reverse does not hold: with a specific
    // system, the structure must be equal too. The powered count is not compared, so a template
    // for system 7 and structure 15 with 0 powered also matches an order that powers 3 there.
    return t->systemId == ENERGY_ANY_SYSTEM || (t->systemId == o->systemId && t->structureId == o->structureId);
}

int32_t EnergyOrderDiffers(const Order_t *templateOrder, const Order_t *order)
{
    // Nonzero means different, the opposite sense of EnergyOrderMatches. A missing payload on
    // either side counts as different.
    if (order->typeId != ORDER_ENERGY || templateOrder->data == NULL || order->data == NULL)
        return 1;
    return !EnergyOrderMatches(templateOrder->data, order->data);
}

// The owner's first pending energy order for the structure of the system
// (in the list), or NULL. Read in place: a lookup uses up no order number.
static const EnergyOrder_t *_EnergyFindPending(int32_t owner, int16_t systemId, int32_t structureId)
{
    for (const Order_t *order = (const Order_t *)GdlListGetFirst(OrdersGetList()); order != NULL;
         order = (const Order_t *)GdlListGetNext(order)) {
        const EnergyOrder_t *data = (const EnergyOrder_t *)order->data;
        // The size is tested before the payload's fields are read. The pointer returned leads into
        // the order itself, so it is good only while that order exists; EnergyPowerState copies
        // the record at once.
        if (order->typeId == ORDER_ENERGY && order->empire == owner && data != NULL &&
            order->size >= sizeof(EnergyOrder_t) && data->systemId == systemId && data->structureId == structureId)
            return data;
    }
    return NULL;
}

// Replaces the pending order instead of adding a second one: the old order for the same system and
// structure is killed first. Otherwise _EnergyFindPending, which takes the first match, could keep
// returning the old amount. The amount is stored as given and capped only when the turn applies
// it.
void EnergySetPowered(int16_t systemId, int32_t structureId, int32_t n)
{
    const SolarSystem_t *system = GalaxyGetSystem(systemId);
    Order_t killTemplate;
    EnergyOrder_t killPayload = {systemId, (int16_t)structureId, 0};
    std::memset(&killTemplate, 0, sizeof(killTemplate));
    killTemplate.typeId = ORDER_ENERGY;
    killTemplate.empire = system->owner;
    killTemplate.data = &killPayload;
    killTemplate.size = sizeof(killPayload);
    OrdersKill(&killTemplate, 0);

    Order_t *order = OrdersNew(ORDER_ENERGY, system->owner);
    if (!GASSERT(order != NULL))
        return;
    EnergyOrder_t *data = (EnergyOrder_t *)order->data;
    if (data != NULL) {
        data->systemId = systemId;
        data->structureId = (int16_t)structureId;
        data->powered = n;
    }
    OrdersSubmit(order);
    // The order obtained from OrdersNew is still this function's to free after it has been
    // submitted.
    OrdersFree(order);
}

// A pending order takes precedence over the structure's stored count, so a change shows before the
// turn applies it. When neither is found, the function returns ENERGY_STATE_NO_STRUCTURE and
// leaves out untouched.
int32_t EnergyPowerState(int16_t systemId, int32_t structureId, EnergyOrder_t *out)
{
    const SolarSystem_t *system = GalaxyGetSystem(systemId);
    const EnergyOrder_t *pending = _EnergyFindPending(system->owner, systemId, structureId);
    if (pending != NULL) {
        *out = *pending;
        return out->powered != 0 ? ENERGY_STATE_ORDER_ON : ENERGY_STATE_ORDER_OFF;
    }
    const SolarStructure_t *entry = SolarFindStructure(systemId, (StructureId)structureId);
    if (entry == NULL)
        return ENERGY_STATE_NO_STRUCTURE;
    out->systemId = systemId;
    out->structureId = (int16_t)structureId;
    // An inhabited system that no empire owns reports its whole count as powered, whatever the
    // stored powered value says.
    if (system->owner >= MAX_EMPIRES && system->inhabitants != ENERGY_NO_INHABITANTS)
        out->powered = entry->count;
    else
        out->powered = entry->powered;
    return out->powered != 0 ? ENERGY_STATE_POWERED : ENERGY_STATE_UNPOWERED;
}

// ---------------------------------------------------------------------------
// The turn step

// Why an order may not be applied; NULL when it may.
static const char *_EnergyRefusal(const Order_t *order)
{
    const EnergyOrder_t *energy = (const EnergyOrder_t *)order->data;
    if (energy == NULL || order->size != sizeof(EnergyOrder_t))
        return "it has no energy record";
    // The range test must come before GalaxyGetSystem uses the id. The structure id is left to
    // _EnergyApply, which tolerates a structure that is not there, and a powered count of 0 is
    // valid and switches the kind off.
    if (energy->systemId < 0 || energy->systemId >= (int32_t)GGalaxy.systemCount)
        return "it names no star system of the galaxy";
    if (GalaxyGetSystem(energy->systemId)->owner != order->empire)
        return "the star system is not its empire's";
    if (energy->powered < 0)
        return "it powers a negative number of structures";
    return NULL;
}

static void _EnergyApply(const Order_t *order)
{
    const EnergyOrder_t *energy = (const EnergyOrder_t *)order->data;
    SolarStructure_t *entry = SolarFindStructure(energy->systemId, (StructureId)energy->structureId);
    // The order may ask for more than exists, for instance when structures were lost after it was
    // given: 7 ordered with 5 present powers 5. The pending mark below is cleared even if the
    // structure is gone.
    if (entry != NULL)
        entry->powered = energy->powered < (int32_t)entry->count ? energy->powered : (int32_t)entry->count;
    GalaxyGetSystem(energy->systemId)->energyPending = 0;
}

void EnergyProcessTurn(void)
{
    Order_t query;
    std::memset(&query, 0, sizeof(query));
    query.empire = ORDER_EMPIRE_ANY;
    query.typeId = ORDER_ENERGY;
    // _EnergyApply reads the payload unchecked and relies on _EnergyRefusal having passed the
    // order.
    EconomyApplyOrders(&query, "energy", _EnergyRefusal, _EnergyApply);
}

// ---------------------------------------------------------------------------
// Shortage

// The groups of the switching-off order: every kind not named below first,
// then these benefit types, one group each, shipyards last.
static const int32_t _energyLateGroups[] = {SB_SCANNER, 37, SB_ORBITAL_DEFENSE, SB_GROUND_DEFENSE,
                                            SB_SHIPYARD_SLOTS, SB_SHIPYARD};
// Six late groups plus the catch-all group 0 make seven. The count follows the table, so adding an
// entry needs no change here.
#define ENERGY_GROUPS (1 + (int32_t)(sizeof(_energyLateGroups) / sizeof(_energyLateGroups[0])))
// Structures whose switching off the result names (the shipyards).
static const int32_t _energyNamedStructures[] = {15, 21, 52, 54, 55};

static int32_t _EnergyGroupOf(int32_t benefitType)
{
    // Starts at 1 because 0 means not listed. SB_SCANNER gives 1 and SB_SHIPYARD gives 6, so a
    // lower number is switched off sooner.
    for (int32_t g = 1; g < ENERGY_GROUPS; g++)
        if (_energyLateGroups[g - 1] == benefitType)
            return g;
    return 0;
}

// One powered kind in the shortage pass. The entry points into the system's structure table and is
// not owned; upkeep is the energy that one structure of the kind uses.
typedef struct EnergyKind_t {
    SolarStructure_t *entry;
    int32_t upkeep;
} EnergyKind_t;

void EnergyShortage(int16_t systemId)
{
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    HashTable_t *table = GalaxyGetSystem(systemId)->structures;
    if (table == NULL || system->owner >= MAX_EMPIRES)
        return;
    // The powered kinds by group; within a group the kind met later in the
    // table comes first.
    const int32_t kinds = HashTableGetSize(table);
    if (kinds <= 0)
        return;
    EnergyKind_t *walk = (EnergyKind_t *)MemoryAllocStrategic(sizeof(EnergyKind_t) * (size_t)kinds);
    int32_t *groupOf = (int32_t *)MemoryAllocStrategic(sizeof(int32_t) * (size_t)kinds);
    if (!GASSERT(walk != NULL && groupOf != NULL)) {
        if (walk != NULL)
            MemoryFree(walk);
        if (groupOf != NULL)
            MemoryFree(groupOf);
        return;
    }
    int32_t count = 0;
    int64_t demand = 0;
    for (SolarStructure_t *entry = (SolarStructure_t *)HashTableGetFirst(table); entry != NULL && count < kinds;
         entry = (SolarStructure_t *)HashTableGetNext(table, entry)) {
        StructureDef_t def;
        std::memset(&def, 0, sizeof(def));
        // Kinds that use no energy are left out, since switching them off would save nothing and
        // the division by upkeep further down would be by zero.
        if (entry->powered == 0 || !EdificeGet(entry->structureId, &def) || def.energyCost == 0)
            continue;
        demand += (int64_t)def.energyCost * entry->powered;
        walk[count].entry = entry;
        walk[count].upkeep = def.energyCost;
        groupOf[count] = _EnergyGroupOf(def.benefitType);
        count++;
    }
    const int64_t energy = system->output[SOLAR_MODE_ACTUAL].energy;
    // Demand exactly equal to the energy available is no shortage, and no result is posted.
    if (demand > energy) {
        EconResult_t *result = EconomyPostResult(system->owner, ECON_RESULT_ENERGY_SHORTAGE,
                                                 ECON_RESULT_FLAG_SHORTAGE, systemId, STRUCTURE_ID_NONE, 0);
        int64_t excess = demand - energy;
        int32_t switchedOff = 0;
        for (int32_t g = 0; g < ENERGY_GROUPS && excess > 0; g++) {
            for (int32_t i = count - 1; i >= 0 && excess > 0; i--) {
                if (groupOf[i] != g)
                    continue;
                SolarStructure_t *entry = walk[i].entry;
                // Rounds down, so the kind sheds no more than the excess, with a minimum of one
                // structure. With an excess of 10 and 5 powered at 4 each, 2 go off and 2 remain;
                // the next kind at 3 each divides to 0, is raised to 1, and brings the excess to
                // -1, which ends both loops.
                int64_t n = excess / walk[i].upkeep;
                if (n > entry->powered)
                    n = entry->powered;
                if (n < 1)
                    n = 1;
                entry->powered -= (int32_t)n;
                switchedOff += (int32_t)n;
                // The result has room for one named structure, so when several shipyard kinds are
                // switched off, the last one stays.
                for (int32_t named : _energyNamedStructures)
                    if (entry->structureId == named && result != NULL)
                        result->value = named;
                excess -= n * walk[i].upkeep;
            }
        }
        // Counts single structures, not kinds, over the groups that were visited.
        if (result != NULL)
            result->value2 = switchedOff;
    }
    MemoryFree(walk);
    MemoryFree(groupOf);
}
