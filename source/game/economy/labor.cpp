// Labour allocation: the labour order, the turn step and the refits.
#include "source/game/economy/labor.h"

#include <cstring>

#include "lib/containers/gdllist.h"
#include "platform/os/osassert.h"
#include "source/game/building/edifice.h"
#include "source/game/economy/economy.h"
#include "source/universe/galaxy.h"

// The five categories in the order of the record's words.
enum { LABOR_INDUSTRY, LABOR_ENERGY, LABOR_FOOD, LABOR_RESEARCH, LABOR_INTEL, LABOR_CATEGORIES };

// The benefit type of each category's structures.
static const int32_t _laborBenefit[LABOR_CATEGORIES] = {
    SB_INDUSTRY_INCREMENTAL, SB_ENERGY_INCREMENTAL, SB_FOOD_INCREMENTAL, SB_GEN_RESEARCH_INCREMENTAL,
    SB_INTEL_STRENGTH_INCREMENTAL,
};

// Where workers are taken from when the population falls short, and where
// free population goes.
static const int32_t _laborTakeOrder[LABOR_CATEGORIES] = {LABOR_RESEARCH, LABOR_INTEL, LABOR_ENERGY, LABOR_INDUSTRY,
                                                          LABOR_FOOD};
// Differs from _laborTakeOrder in one place: industry gives up workers before energy does. Food
// stays last in both, so people are taken from the farms only when the other four categories are
// used up.
static const int32_t _laborTakeAfterGrowth[LABOR_CATEGORIES] = {LABOR_RESEARCH, LABOR_INTEL, LABOR_INDUSTRY,
                                                                LABOR_ENERGY, LABOR_FOOD};
// The exact reverse of _laborTakeOrder, so the category that loses workers last is the first to
// get them back.
static const int32_t _laborGiveOrder[LABOR_CATEGORIES] = {LABOR_FOOD, LABOR_INDUSTRY, LABOR_ENERGY, LABOR_INTEL,
                                                          LABOR_RESEARCH};

// Lets the loops address the record's named fields by category number. The array must keep the
// order of the LABOR_ enum, since the benefit table and the take and give orders all go through
// it. The category is not checked, so it must be 0 to 4.
static int32_t *_LaborSlot(LaborOrder_t *record, int32_t category)
{
    int32_t *slots[LABOR_CATEGORIES] = {&record->industry, &record->energy, &record->food, &record->research,
                                        &record->intel};
    return slots[category];
}

// Adds the five assignments only; the record's systemId is no part of the sum.
static int32_t _LaborSum(const LaborOrder_t *record)
{
    return record->industry + record->energy + record->food + record->research + record->intel;
}

// Cuts n to whole jobs: 37 gives 30. The remainder of a negative number is negative in C++, so -7
// gives 0 and -13 gives -10; _LaborGive still has to handle a negative result.
static int32_t _LaborRoundDown(int32_t n)
{
    return n - n % LABOR_UNIT;
}

// ---------------------------------------------------------------------------
// The order payload

void LaborOrderInit(void *payload)
{
    LaborOrder_t *data = (LaborOrder_t *)payload;
    // Clears the whole record, so an order whose fields are not filled in assigns no workers.
    std::memset(data, 0, sizeof(*data));
    data->systemId = LABOR_ANY_SYSTEM;
}

int32_t LaborOrderMatches(const void *templatePayload, const void *payload)
{
    // The wildcard counts on the template's side only: a payload that itself holds
    // LABOR_ANY_SYSTEM is matched by no template that names a real system.
    const LaborOrder_t *t = (const LaborOrder_t *)templatePayload;
    return t->systemId == LABOR_ANY_SYSTEM || t->systemId == ((const LaborOrder_t *)payload)->systemId;
}

int32_t LaborOrderDiffers(const Order_t *templateOrder, const Order_t *order)
{
    // The type is tested before the payloads are read as labour records. A missing payload on
    // either side counts as a difference.
    if (order->typeId != ORDER_LABOR || templateOrder->data == NULL || order->data == NULL)
        return 1;
    return !LaborOrderMatches(templateOrder->data, order->data);
}

// Copies the record whole, its systemId included, so a caller whose record may come from another
// system must call LaborOrderSetSystem afterwards.
void LaborSetOrderData(Order_t *order, const LaborOrder_t *record)
{
    if (!GASSERT(order->typeId == ORDER_LABOR) || order->data == NULL)
        return;
    std::memcpy(order->data, record, sizeof(LaborOrder_t));
}

void LaborOrderSetSystem(Order_t *order, int16_t systemId)
{
    if (!GASSERT(order->typeId == ORDER_LABOR) || order->data == NULL)
        return;
    ((LaborOrder_t *)order->data)->systemId = systemId;
}

// The result points into the order itself, so it must not be used once that order has been killed.
// With several orders for one system the first in the list wins, which is why SolarSetLabor kills
// the old one before it submits another.
const LaborOrder_t *LaborFindPending(int32_t empire, int16_t systemId)
{
    for (const Order_t *order = (const Order_t *)GdlListGetFirst(OrdersGetList()); order != NULL;
         order = (const Order_t *)GdlListGetNext(order)) {
        if (order->typeId == ORDER_LABOR && order->empire == empire && order->data != NULL &&
            ((const LaborOrder_t *)order->data)->systemId == systemId)
            return (const LaborOrder_t *)order->data;
    }
    return NULL;
}

// ---------------------------------------------------------------------------
// Queries and issue

int32_t SolarSetLabor(int16_t systemId, const LaborOrder_t *record)
{
    const SolarSystem_t *system = GalaxyGetSystem(systemId);
    Order_t killTemplate;
    LaborOrder_t killPayload;
    std::memset(&killTemplate, 0, sizeof(killTemplate));
    LaborOrderInit(&killPayload);
    // Narrows the kill to this system. Left at LABOR_ANY_SYSTEM, the template would match the
    // owner's labour orders for all its systems.
    killPayload.systemId = systemId;
    killTemplate.typeId = ORDER_LABOR;
    killTemplate.empire = system->owner;
    killTemplate.data = &killPayload;
    killTemplate.size = sizeof(killPayload);
    // Must come before the new order is submitted: a later kill would match the new order too, as
    // it has the same owner and system.
    OrdersKill(&killTemplate, 0);

    Order_t *order = OrdersNew(ORDER_LABOR, system->owner);
    if (!GASSERT(order != NULL))
        return 1;
    LaborSetOrderData(order, record);
    // Follows the copy because LaborSetOrderData has just overwritten the payload's systemId with
    // the record's.
    LaborOrderSetSystem(order, systemId);
    OrdersSubmit(order);
    OrdersFree(order);
    return 1;
}

int32_t SolarGetLabor(int16_t systemId, LaborOrder_t *out)
{
    const SolarSystem_t *system = GalaxyGetSystem(systemId);
    if (system->laborPending) {
        const LaborOrder_t *query = LaborFindPending(system->owner, systemId);
        // Should the assertion return, control falls through to the system's own labor, so out is
        // filled on every path.
        if (GASSERT(query != NULL)) {
            *out = *query;
            return 1;
        }
    }
    *out = system->labor;
    return 0;
}

int32_t LaborTotalAssigned(int16_t systemId)
{
    const SolarSystem_t *system = GalaxyGetSystem(systemId);
    // Searches the order list directly and does not look at laborPending, unlike SolarGetLabor.
    const LaborOrder_t *pending = LaborFindPending(system->owner, systemId);
    return _LaborSum(pending != NULL ? pending : &system->labor);
}

void LaborCapacities(int16_t systemId, LaborOrder_t *out)
{
    // Fills out with structure counts first; the loop then turns each count into workers in place.
    SolarCountLaborStructures(systemId, out);
    const int64_t population = GalaxyGetSystem(systemId)->population;
    for (int32_t c = 0; c < LABOR_CATEGORIES; c++) {
        int32_t *slot = _LaborSlot(out, c);
        // Worked in 64 bits so that neither the product nor the comparison with the unsigned
        // population can overflow. Four factories and 35 people give min(40, 35) = 35. Each
        // category is capped by itself, so the five together may exceed the population.
        const int64_t capacity = (int64_t)LABOR_UNIT * *slot;
        *slot = (int32_t)(capacity < population ? capacity : population);
    }
}

// ---------------------------------------------------------------------------
// The turn step

// Why an order may not be applied; NULL when it may.
static const char *_LaborRefusal(const Order_t *order)
{
    const LaborOrder_t *labor = (const LaborOrder_t *)order->data;
    // The order of the checks matters: the payload's presence and size come before any field is
    // read, and the system's range before GalaxyGetSystem is asked for its owner.
    if (labor == NULL || order->size != sizeof(LaborOrder_t))
        return "it has no labour record";
    if (labor->systemId < 0 || labor->systemId >= (int32_t)GGalaxy.systemCount)
        return "it names no star system of the galaxy";
    if (GalaxyGetSystem(labor->systemId)->owner != order->empire)
        return "the star system is not its empire's";
    // A copy is needed only because _LaborSlot hands out writable pointers and the order is const.
    LaborOrder_t copy = *labor;
    for (int32_t c = 0; c < LABOR_CATEGORIES; c++)
        if (*_LaborSlot(&copy, c) < 0)
            return "it assigns a negative number of workers";
    return NULL;
}

// Makes no checks of its own and relies on _LaborRefusal having accepted the order. The flag is
// cleared together with the replacement, so that SolarGetLabor stops looking for a pending order.
static void _LaborApply(const Order_t *order)
{
    const LaborOrder_t *labor = (const LaborOrder_t *)order->data;
    SolarSystem_t *system = GalaxyGetSystem(labor->systemId);
    system->labor = *labor;
    system->laborPending = 0;
}

void LaborProcessTurn(void)
{
    Order_t query;
    std::memset(&query, 0, sizeof(query));
    // Orders of all empires are wanted here; whether each one belongs to the system's owner is
    // left to _LaborRefusal.
    query.empire = ORDER_EMPIRE_ANY;
    query.typeId = ORDER_LABOR;
    EconomyApplyOrders(&query, "labour", _LaborRefusal, _LaborApply);
}

// ---------------------------------------------------------------------------
// Refits

// Takes amount from the categories in the given order, each down to 0 at most.
static void _LaborTake(LaborOrder_t *labor, int32_t amount, const int32_t order[LABOR_CATEGORIES])
{
    for (int32_t i = 0; i < LABOR_CATEGORIES && amount > 0; i++) {
        int32_t *slot = _LaborSlot(labor, order[i]);
        // A category with less than the amount gives all it has, and one at or below 0 gives
        // nothing. Taking 30 from research 20, intelligence 0 and energy 40 leaves research 0 and
        // energy 30.
        const int32_t taken = *slot < amount ? (*slot > 0 ? *slot : 0) : amount;
        *slot -= taken;
        amount -= taken;
    }
}

// Hands amount out to food, industry, energy, intelligence and research,
// each up to its free capacity (capacity less its present assignment,
// rounded down to whole jobs), until less than one job remains.
static void _LaborGive(int16_t systemId, int32_t amount)
{
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    LaborOrder_t capacity;
    LaborOrder_t present;
    LaborCapacities(systemId, &capacity);
    SolarGetLabor(systemId, &present);
    // Stops as soon as less than one job is left, or when all five categories are full; what is
    // then left over stays unassigned.
    for (int32_t i = 0; i < LABOR_CATEGORIES && amount >= LABOR_UNIT; i++) {
        const int32_t c = _laborGiveOrder[i];
        // With a capacity of 35 and 20 present the gap is 15, of which one whole job, 10, can be
        // filled.
        int32_t free = _LaborRoundDown(*_LaborSlot(&capacity, c) - *_LaborSlot(&present, c));
        // A category already above its capacity would give a negative number here and lose workers
        // in a step that only hands them out.
        if (free < 0)
            free = 0;
        const int32_t given = free < amount ? free : amount;
        *_LaborSlot(&system->labor, c) += given;
        amount -= given;
    }
}

// Rounds up to whole jobs for n of 0 or more: 21 becomes 30 - 9 + 9 = 30, and 20 stays 20.
static int32_t _LaborRoundUp(int32_t n)
{
    return _LaborRoundDown(n + LABOR_UNIT - 1);
}

void SolarFitLaborToPopulation(int16_t systemId)
{
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    // Both figures are held as signed 64-bit values, so that a population below the assignment
    // gives a plain negative difference and not an unsigned wrap.
    const int64_t assigned = LaborTotalAssigned(systemId);
    const int64_t population = system->population;
    // A shortfall is rounded up and a surplus down, so the result never asks for more people than
    // there are: 93 people with 100 assigned lose 10 workers, and 57 people with 30 assigned get
    // 20 more.
    if (population < assigned)
        _LaborTake(&system->labor, _LaborRoundUp((int32_t)(assigned - population)), _laborTakeOrder);
    else if (population - assigned >= LABOR_UNIT)
        _LaborGive(systemId, _LaborRoundDown((int32_t)(population - assigned)));
}

void SolarFitLaborAfterGrowth(int16_t systemId)
{
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    // Comes before the sum, so that workers cut off by the capacities already count as free.
    SolarCountLaborCapacity(systemId, &system->labor);
    const int64_t assigned = LaborTotalAssigned(systemId);
    const int64_t population = system->population;
    // Fewer than ten people cannot fill one job, so such a system is left as it stands.
    if (assigned == population || population <= 9)
        return;
    if (population < assigned) {
        _LaborTake(&system->labor, _LaborRoundUp((int32_t)(assigned - population)), _laborTakeAfterGrowth);
        return;
    }
    const int32_t growth = system->output[SOLAR_MODE_ACTUAL].growth;
    const int32_t unassigned = (int32_t)(population - assigned);
    // Only growth is turned into workers here. People who are free while the system does not grow
    // are left free.
    if (unassigned < LABOR_UNIT || growth <= 0)
        return;
    int32_t placed = _LaborRoundDown(growth);
    // Growth 4 with 12 free places one job, 10. Growth 23 with 35 free starts at 20; the remainder
    // 3 and the 12 who were free before make 15, more than a job, so 30 are placed. With 28 free
    // they make only 8 and it stays at 20.
    if (placed == 0)
        placed = LABOR_UNIT;
    else if (growth % LABOR_UNIT + unassigned - growth > LABOR_UNIT)
        placed += LABOR_UNIT;
    _LaborGive(systemId, placed);
}

int32_t SolarCountLaborCapacity(int16_t systemId, LaborOrder_t *record)
{
    int32_t lowered = 0;
    for (int32_t c = 0; c < LABOR_CATEGORIES; c++) {
        SolarStructure_t entry;
        // A category whose benefit no structure provides is skipped and its assignment left alone.
        if (!SolarFindStructureByBenefit(systemId, _laborBenefit[c], &entry))
            continue;
        int32_t *slot = _LaborSlot(record, c);
        // Three structures in the entry allow 30 workers. An assignment at or below the limit is
        // not touched and does not set the result.
        const int32_t limit = LABOR_UNIT * entry.count;
        if (*slot > limit) {
            *slot = limit;
            lowered = 1;
        }
    }
    return lowered;
}
