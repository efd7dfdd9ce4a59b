// Star systems: the output formulas of the colony economy and the
// evaluations the computer players read.
#include "source/universe/solarsys.h"

#include <cmath>
#include <cstring>

#include "lib/containers/gdllist.h"
#include "lib/detmath/detmath.h"
#include "platform/os/osassert.h"
#include "source/game/building/edifice.h"
#include "source/game/economy/econresult.h"
#include "source/game/economy/economy.h"
#include "source/game/economy/energy.h"
#include "source/game/economy/labor.h"
#include "source/game/economy/prodqueue.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/tech/research.h"
#include "source/game/trade.h"
#include "source/game/turn/orders.h"
#include "source/universe/galaxy.h"
#include "source/universe/sysquery.h"

// Turns a star system's structures, planets, workers and bonuses into the economy figures kept per
// mode in its benefits and output blocks. SolarClearOutputs zeroes them, SolarSumBenefits gathers
// structure values into slots and into the owner's bonus words, SolarCalcManning turns workers
// into percentages, and the output formulas combine the three. The projection mode takes in
// pending labour and scrap orders. The output formulas do not run their predecessors: the energy
// balance needs output and demand, the food surplus needs food and need, and projected credits
// need industry. The evaluations near the end estimate structures or workers required, and several
// rewrite need or demand on the way.
static constexpr double K = 0.01;
// Lowest result of SolarEstimateIndustry for an empire's system and of SolarCalcIndustry while
// industry runs. A halted system gets 0, not this floor.
#define CALC_INDUSTRY_FLOOR 5
#define CALC_INTEL_HOME_BONUS 15     // an empire-0 system of race 0
#define CALC_INCIDENT_NO_TRADE 1     // GCurrentGame.incidentFlags bit: no trade income
// Field numbers for ResearchFieldLevel, used by the evaluations. The output formulas take the tech
// level as a parameter instead, so their caller must pass the level of the matching field.
#define CALC_FOOD_TECH_FIELD 0
#define CALC_INDUSTRY_TECH_FIELD 2
#define CALC_ENERGY_TECH_FIELD 3

// The slots the formulas read, by byte offset in SolarBenefitSums_t.
enum {
    // Offsets are in bytes and _calcSlot divides them by 4, so S_SHIPYARD_SLOTS at 124 reads
    // slot[31]. They must agree with SolarBenefitSlot, which decides where SolarSumBenefits stores
    // each benefit type.
    S_FOOD = 0, S_FOOD_BONUS = 4, S_ENERGY = 8, S_ENERGY_BONUS = 12, S_INDUSTRY = 16, S_INDUSTRY_BONUS = 20,
    S_RESEARCH = 24, S_FIELD_BONUS = 32, S_SYSTEM_CREDIT_BONUS = 40, S_EMPIRE_CREDIT_BONUS = 44, S_INTEL = 56,
    S_INTEL_BONUS = 60, S_ESPIONAGE_SABOTAGE = 64, S_SECURITY = 68, S_ESPIONAGE = 72, S_SABOTAGE = 76,
    S_JOINT_INTEL = 80, S_SHIPYARD_SLOTS = 124, S_EMPIRE_MORALE = 136, S_TRADE_BONUS = 144, S_UNREAD_WORD = 152,
    S_FLAT_FOOD = 160, S_FLAT_ENERGY = 164, S_FLAT_INDUSTRY = 168, S_FLAT_INTEL = 172, S_FLAT_RESEARCH = 176,
    S_GROUND_COMBAT = 188,
};

// The credit factor of each empire, as 32-bit floats.
static const float _calcCreditFactor[MAX_EMPIRES] = {0.15f, 0.225f, 0.25f, 0.175f, 0.2f};

static SolarSystem_t *_calcSystem(int16_t systemId)
{
    return GalaxyGetSystem(systemId);
}

// GEmpires and _calcCreditFactor are indexed by owner, so this test has to pass before either is
// read.
static int32_t _calcIsEmpire(int32_t owner)
{
    return owner >= 0 && owner < MAX_EMPIRES;
}

static int32_t _calcModeValid(int32_t mode)
{
    return mode == SOLAR_MODE_PROJECTION || mode == SOLAR_MODE_ACTUAL;
}

// The system of an empire in a valid mode; NULL otherwise.
static SolarSystem_t *_calcOwned(int16_t systemId, int32_t mode)
{
    // The mode indexes benefits and output, and the owner indexes GEmpires; a caller that gets a
    // system back may use both as indexes. On NULL the output formulas leave the record untouched
    // and the evaluations return 0.
    SolarSystem_t *system = _calcSystem(systemId);
    return _calcIsEmpire(system->owner) && _calcModeValid(mode) ? system : NULL;
}

static int32_t &_calcSlot(SolarSystem_t *system, int32_t mode, int32_t offset)
{
    // Returns a reference, so SolarSumBenefits can add through it while the formulas read. The
    // mode is not checked here; callers get it validated by _calcOwned.
    return system->benefits[mode].slot[offset / 4];
}

// x truncated toward zero.
static int32_t _calcTrunc(double x)
{
    return DetDoubleToInt32Trunc(x);
}

// ceil(x) = -floor(-x), as a whole number.
static int32_t _calcCeil(double x)
{
    // The ceiling is taken first, so the conversion meets a whole number: 24.75 gives 25 and -1.5
    // gives -1.
    return DetDoubleToInt32Trunc(std::ceil(x));
}

// The worker assignments a mode reads: the system's own, or in the
// projection the owner's pending labour order when there is one.
static LaborOrder_t _calcWorkers(const SolarSystem_t *system, int32_t mode)
{
    if (mode == SOLAR_MODE_PROJECTION) {
        // A pending labour order replaces all five categories at once; nothing is merged with the
        // system's own assignments.
        const LaborOrder_t *pending = LaborFindPending(system->owner, system->id);
        if (pending != NULL)
            return *pending;
    }
    return system->labor;
}

// The workers of the category that structures of the benefit type employ;
// -1 for a type that employs no one.
static int32_t _calcCategoryWorkers(const LaborOrder_t *workers, int32_t benefitType)
{
    switch (benefitType) {
    case SB_INDUSTRY_INCREMENTAL: return workers->industry;
    case SB_ENERGY_INCREMENTAL: return workers->energy;
    case SB_FOOD_INCREMENTAL: return workers->food;
    case SB_GEN_RESEARCH_INCREMENTAL: return workers->research;
    case SB_INTEL_STRENGTH_INCREMENTAL: return workers->intel;
    // _calcCountedStructures tests for a value of 0 or more, so -1 keeps "employs no one" apart
    // from a category that has no workers yet.
    default: return -1;
    }
}

// The owner's first economy order (in list order) matching the template,
// read in place; NULL when none.
static const EconOrder_t *_calcFindEconomyOrder(int32_t owner, const EconOrder_t *templ)
{
    for (const Order_t *order = (const Order_t *)GdlListGetFirst(OrdersGetList()); order != NULL;
         order = (const Order_t *)GdlListGetNext(order)) {
        if (order->typeId == ORDER_ECONOMY && order->empire == owner && order->data != NULL &&
            EconomyOrderMatches(templ, order->data))
            return (const EconOrder_t *)order->data;
    }
    return NULL;
}

// The count of the owner's pending scrap order for the structure of the
// system, 0 when none.
static int32_t _calcScrapCount(const SolarSystem_t *system, uint16_t structureId)
{
    EconOrder_t templ;
    // The template names the scrap type, system and structure, and EconomyOrderMatches does the
    // comparing. A matching order whose count is zero or negative is treated as no scrapping.
    EconomyOrderInit(&templ);
    templ.typeId = ECON_SCRAP;
    templ.systemId = system->id;
    templ.structureId = structureId;
    const EconOrder_t *scrap = _calcFindEconomyOrder(system->owner, &templ);
    return scrap != NULL && scrap->count > 0 ? scrap->count : 0;
}

static int32_t _calcOwnerValue(const StructureDef_t *def, int32_t owner)
{
    // Any owner that is not an empire reads the sixth entry, so the index stays within 0 to 5 even
    // for a negative owner.
    return def->ownerValue[_calcIsEmpire(owner) ? owner : 5];
}

// The next entry is looked up from the current one, so a loop body must not remove or free the
// entry it is visiting.
#define CALC_FOR_EACH_ENTRY(systemId, entry)                                                                   \
    for (SolarStructure_t *entry = (SolarStructure_t *)HashTableGetFirst(GalaxyGetSystem(systemId)->structures);   \
         entry != NULL; entry = (SolarStructure_t *)HashTableGetNext(GalaxyGetSystem(systemId)->structures, entry))

// ---------------------------------------------------------------------------
// Clearing and the benefit sums

void SolarClearOutputs(int16_t systemId, int32_t mode)
{
    if (!_calcModeValid(mode))
        return;
    SolarSystem_t *system = _calcSystem(systemId);
    // SolarSumBenefits adds to these slots, so without this reset a second pass would count each
    // structure twice. Morale is left standing because the industry, credit and research formulas
    // read it, and the owner's empire-wide bonus words are not reset here either.
    std::memset(&system->benefits[mode], 0, sizeof(system->benefits[mode]));
    SolarOutput_t *out = &system->output[mode];
    out->growth = 0;
    out->industryPct = out->foodPct = out->energyPct = out->intelPct = out->researchPct = 0;
    out->food = 0;
    out->foodSurplus = 0;
    out->energy = 0;
    out->energyBalance = 0;
    out->credits = 0;
    out->netCredits = 0;
    out->maintenance = 0;
    out->industry = 0;
    out->research = 0;
    out->shipyardSlots = 0;
    // Clearing the halted marks lets the four outputs run again; a halt has to be set after this
    // call and before the matching formula.
    out->industryHalted = out->creditsHalted = out->researchHalted = out->intelHalted = 0;
}

// How many structures of the entry count in the mode: all of them in the
// actual mode; in the projection those a pending scrap order leaves, where
// scrapping takes unmanned worker structures first and never a farm.
static int32_t _calcCountedStructures(const SolarSystem_t *system, int32_t mode, const SolarStructure_t *entry,
                                      const StructureDef_t *def)
{
    const int32_t count = entry->count;
    if (mode == SOLAR_MODE_ACTUAL)
        return count;
    const int32_t scrapped = _calcScrapCount(system, entry->structureId);
    if (scrapped == 0)
        return count;
    int32_t taken = scrapped;
    if (def->benefitType == SB_FOOD_INCREMENTAL) {
        taken = 0;
    } else {
        // With 10 structures, 7 of them manned and 5 to scrap, 3 are unmanned, so 2 are taken off
        // and 8 count. A type that employs no one skips this step and loses the full scrap count.
        const LaborOrder_t workers = _calcWorkers(system, mode);
        const int32_t manned = _calcCategoryWorkers(&workers, def->benefitType);
        if (manned >= 0) {
            // Labour above the jobs left (after losses, or from another
            // machine) leaves no structure unmanned: never fewer than none.
            int32_t unmanned = count - manned / LABOR_UNIT;
            if (unmanned < 0)
                unmanned = 0;
            taken = scrapped - unmanned > 0 ? scrapped - unmanned : 0;
        }
    }
    // A scrap order for more structures than stand gives 0, never a negative count that would
    // subtract from the benefit sums.
    return taken < count ? count - taken : 0;
}

// 1 when the structure's power state lets it work.
static int32_t _calcPowered(int16_t systemId, const SolarStructure_t *entry, const StructureDef_t *def)
{
    if (def->energyCost == 0)
        return 1;
    // The answer is yes or no: one powered copy is enough for the whole counted number to
    // contribute. The product is widened to 64 bits so a large count times its cost cannot
    // overflow.
    EnergyOrder_t state;
    std::memset(&state, 0, sizeof(state));
    switch (EnergyPowerState(systemId, entry->structureId, &state)) {
    case ENERGY_STATE_ORDER_ON:
    case ENERGY_STATE_POWERED: return (int64_t)state.powered * def->energyCost != 0;
    default: return 0;
    }
}

// Adds to the mode's slots and then to the owner's bonus words. The words collect over all systems
// this is called for, so formulas that read them, such as industry and credits, need the other
// systems of the empire summed first.
void SolarSumBenefits(int16_t systemId, int32_t mode)
{
    SolarSystem_t *system = _calcOwned(systemId, mode);
    if (system == NULL)
        return;
    // Planet bonuses of the planets that need no terraforming.
    const Planet_t *planets = GalaxyGetSystem(systemId)->planets;
    for (int32_t p = 0; planets != NULL && p < system->planetCount; p++) {
        if (planets[p].terraformCost != 0)
            continue;
        int32_t value = 0;
        // Starts at a kind that matches neither branch, so a planet for which no kind is reported
        // adds nothing.
        int32_t kind = -1;
        SolarGetPlanetBonus(systemId, p, &value, &kind);
        if (kind == 1)
            _calcSlot(system, mode, S_FOOD_BONUS) += value;
        else if (kind == 0)
            _calcSlot(system, mode, S_ENERGY_BONUS) += value;
    }
    // The structures.
    CALC_FOR_EACH_ENTRY(systemId, entry)
    {
        StructureDef_t def;
        std::memset(&def, 0, sizeof(def));
        if (!EdificeGet(entry->structureId, &def))
            continue;
        const int32_t counted = _calcCountedStructures(system, mode, entry, &def);
        if (counted <= 0 || !_calcPowered(systemId, entry, &def))
            continue;
        // NULL means a benefit type outside the slot table; such a structure adds nothing here.
        int32_t *slot = SolarBenefitSum(&system->benefits[mode], def.benefitType);
        if (slot != NULL)
            *slot += (int32_t)(uint16_t)_calcOwnerValue(&def, system->owner) * counted;
    }
    // The owner's empire-wide words.
    int16_t *words = GEmpires[system->owner].bonusWords[mode];
    // These read the slots after both loops have finished. Run earlier, the empire would miss
    // whatever the remaining structures add.
    auto s = [&](int32_t offset) { return _calcSlot(system, mode, offset); };
    words[EMPIRE_CREDIT_BONUS_WORD] = (int16_t)(words[EMPIRE_CREDIT_BONUS_WORD] + s(S_EMPIRE_CREDIT_BONUS));
    words[EMPIRE_MORALE_BONUS_WORD] = (int16_t)(words[EMPIRE_MORALE_BONUS_WORD] + s(S_EMPIRE_MORALE));
    words[EMPIRE_KEPT_BONUS_WORD] = (int16_t)(words[EMPIRE_KEPT_BONUS_WORD] + s(S_UNREAD_WORD));
    words[EMPIRE_FIELD_BONUS_WORD] = (int16_t)(words[EMPIRE_FIELD_BONUS_WORD] + s(S_FIELD_BONUS));
    // S_INTEL_BONUS feeds security, espionage and sabotage alike, while S_ESPIONAGE_SABOTAGE feeds
    // the last two. With 10 and 5 in those slots and the others 0, security gains 10 and espionage
    // and sabotage gain 15 each.
    words[EMPIRE_SECURITY_BONUS_WORD] =
        (int16_t)(words[EMPIRE_SECURITY_BONUS_WORD] + s(S_SECURITY) + s(S_INTEL_BONUS));
    words[EMPIRE_ESPIONAGE_BONUS_WORD] =
        (int16_t)(words[EMPIRE_ESPIONAGE_BONUS_WORD] + s(S_ESPIONAGE) + s(S_INTEL_BONUS) + s(S_ESPIONAGE_SABOTAGE));
    words[EMPIRE_SABOTAGE_BONUS_WORD] =
        (int16_t)(words[EMPIRE_SABOTAGE_BONUS_WORD] + s(S_SABOTAGE) + s(S_INTEL_BONUS) + s(S_ESPIONAGE_SABOTAGE));
    words[EMPIRE_INTEL_BONUS_WORD] = (int16_t)(words[EMPIRE_INTEL_BONUS_WORD] + s(S_JOINT_INTEL));
    words[EMPIRE_TRADE_BONUS_WORD] = (int16_t)(words[EMPIRE_TRADE_BONUS_WORD] + s(S_TRADE_BONUS));
    words[EMPIRE_GROUND_BONUS_WORD] = (int16_t)(words[EMPIRE_GROUND_BONUS_WORD] + s(S_GROUND_COMBAT));
}

// ---------------------------------------------------------------------------
// Manning

void SolarCalcManning(int16_t systemId, int32_t mode)
{
    SolarSystem_t *system = _calcOwned(systemId, mode);
    if (system == NULL)
        return;
    uint16_t jobs[5] = {0, 0, 0, 0, 0};   // industry, food, energy, intelligence, research
    // Same order as the jobs array above and the shares array below; one index c addresses all
    // three, so they must be changed together.
    static const int32_t benefits[5] = {SB_INDUSTRY_INCREMENTAL, SB_FOOD_INCREMENTAL, SB_ENERGY_INCREMENTAL,
                                        SB_INTEL_STRENGTH_INCREMENTAL, SB_GEN_RESEARCH_INCREMENTAL};
    CALC_FOR_EACH_ENTRY(systemId, entry)
    {
        StructureDef_t def;
        if (!EdificeGet(entry->structureId, &def))
            continue;
        for (int32_t c = 0; c < 5; c++)
            if (def.benefitType == benefits[c])
                jobs[c] = (uint16_t)(jobs[c] + def.jobSlots * entry->count);
    }
    // Jobs come from every standing structure, even in the projection, and only the workers follow
    // the pending order. The share is cut to a whole percent: 20 workers on 30 jobs give 66. A
    // category without jobs gets 0, which avoids dividing by zero.
    const LaborOrder_t workers = _calcWorkers(system, mode);
    uint16_t *shares[5] = {&system->output[mode].industryPct, &system->output[mode].foodPct,
                           &system->output[mode].energyPct, &system->output[mode].intelPct,
                           &system->output[mode].researchPct};
    uint16_t total = 0;
    for (int32_t c = 0; c < 5; c++) {
        const int32_t manned = _calcCategoryWorkers(&workers, benefits[c]);
        *shares[c] = jobs[c] != 0 ? (uint16_t)_calcTrunc(std::ceil((double)manned * 100.0) / (double)jobs[c]) : 0;
        total = (uint16_t)(total + jobs[c]);
    }
    // Population is compared with jobs, not with assigned workers. A population of 100 against 120
    // jobs gives -20: the unsigned subtraction wraps and the signed cast brings the negative
    // number back.
    system->output[mode].freePopulation = (int16_t)(uint16_t)(system->population - total);
}

// ---------------------------------------------------------------------------
// Energy

void SolarCalcEnergyOutput(int16_t systemId, int32_t mode, int32_t energyTechLevel)
{
    SolarSystem_t *system = _calcOwned(systemId, mode);
    if (system == NULL)
        return;
    SolarOutput_t *out = &system->output[mode];
    // K turns percent into a fraction and each tech level is worth 2 points. With a slot sum of
    // 30, no slot bonus, level 5 and 75 percent manned, 0.75 * 1.1 * 30 = 24.75 rounds up to 25.
    // Flat energy is added afterwards, untouched by bonus or manning.
    const int32_t bonus = _calcSlot(system, mode, S_ENERGY_BONUS) + 2 * energyTechLevel;
    const double energy =
        std::ceil(((double)out->energyPct * K) * ((1.0 + K * (double)bonus) * (double)_calcSlot(system, mode, S_ENERGY)));
    out->energy = (int16_t)(uint16_t)((uint16_t)_calcTrunc(energy) + (uint16_t)_calcSlot(system, mode, S_FLAT_ENERGY));
}

void SolarCalcEnergyDemand(int16_t systemId, int32_t mode)
{
    SolarSystem_t *system = _calcOwned(systemId, mode);
    if (system == NULL)
        return;
    // Power use comes from SolarGetStructureEnergyUse, which ignores pending scrapping, so both
    // modes reach the demand by the same path.
    int32_t demand = 0;
    CALC_FOR_EACH_ENTRY(systemId, entry)
    demand += SolarGetStructureEnergyUse(systemId, entry);
    system->output[mode].energyDemand = (int16_t)demand;
}

void SolarCalcEnergyBalance(int16_t systemId, int32_t mode)
{
    SolarSystem_t *system = _calcOwned(systemId, mode);
    if (system == NULL)
        return;
    SolarOutput_t *out = &system->output[mode];
    // Output and demand must already be current for this mode. Only the actual mode acts on a
    // deficit, so calculating a projection neither triggers a shortage nor posts a result.
    out->energyBalance = (int16_t)(out->energy - out->energyDemand);
    if (mode == SOLAR_MODE_ACTUAL && out->energyBalance < 0) {
        EnergyShortage(systemId);
        EconomyPostResult(system->owner, ECON_RESULT_ENERGY_NEGATIVE, 0, systemId, ECON_RESULT_NO_VALUE, 0);
    }
}

// ---------------------------------------------------------------------------
// Shipyards and industry

void SolarCalcShipyardSlots(int16_t systemId, int32_t mode)
{
    SolarSystem_t *system = _calcOwned(systemId, mode);
    if (system != NULL)
        system->output[mode].shipyardSlots = _calcSlot(system, mode, S_SHIPYARD_SLOTS);
}

void SolarCalcShipOrdered(int16_t systemId, int32_t mode)
{
    SolarSystem_t *system = _calcOwned(systemId, mode);
    if (system == NULL)
        return;
    // Looks for a ship build among the owner's pending economy orders rather than at currentBuild,
    // and does so in both modes.
    EconOrder_t templ;
    EconomyOrderInit(&templ);
    templ.typeId = ECON_BUILD;
    templ.systemId = systemId;
    templ.buildType = BUILD_SHIP;
    system->output[mode].shipOrdered = _calcFindEconomyOrder(system->owner, &templ) != NULL ? 1 : 0;
}

void SolarCalcIndustry(int16_t systemId, int32_t mode, int32_t industryTechLevel)
{
    SolarSystem_t *system = _calcOwned(systemId, mode);
    if (system == NULL)
        return;
    SolarOutput_t *out = &system->output[mode];
    if (out->industryHalted == 1) {
        out->industry = 0;
        return;
    }
    // The bonuses are summed before multiplying, with morale counted as points above or below 100.
    // System 10, empire 5, level 4 and morale 90 give 10 + 5 + 8 - 10 = 13, so a fully manned slot
    // sum of 50 yields 56.5, rounded up to 57 before flat industry.
    const int32_t bonus = _calcSlot(system, mode, S_INDUSTRY_BONUS) +
                          GEmpires[system->owner].bonusWords[mode][EMPIRE_INDUSTRY_BONUS_WORD] +
                          2 * industryTechLevel + (out->morale - 100);
    const int32_t industry =
        _calcCeil(((double)out->industryPct * K) * ((1.0 + K * (double)bonus) * (double)_calcSlot(system, mode, S_INDUSTRY))) +
        _calcSlot(system, mode, S_FLAT_INDUSTRY);
    out->industry = industry < CALC_INDUSTRY_FLOOR ? CALC_INDUSTRY_FLOOR : industry;
}

// ---------------------------------------------------------------------------
// Food

void SolarCalcFood(int16_t systemId, int32_t mode, int32_t foodTechLevel)
{
    SolarSystem_t *system = _calcOwned(systemId, mode);
    if (system == NULL)
        return;
    SolarOutput_t *out = &system->output[mode];
    // Only the worked part is narrowed to 16 bits; flat food is added afterwards at full width.
    const int32_t bonus = _calcSlot(system, mode, S_FOOD_BONUS) + 2 * foodTechLevel;
    const int16_t food = (int16_t)(uint16_t)_calcCeil(((double)out->foodPct * K) *
                                                      ((1.0 + K * (double)bonus) * (double)_calcSlot(system, mode, S_FOOD)));
    out->food = (int32_t)food + _calcSlot(system, mode, S_FLAT_FOOD);
}

void SolarCalcFoodNeeded(int16_t systemId, int32_t mode)
{
    SolarSystem_t *system = _calcOwned(systemId, mode);
    if (system == NULL)
        return;
    const double population = (double)system->population;
    // Each unit of population needs one food, and growth asks for twice that: a population of 40
    // gives 40 and 80.
    system->output[mode].foodNeeded = (int16_t)_calcCeil(population);
    system->output[mode].foodForGrowth = (int16_t)_calcCeil(2.0 * population);
}

void SolarCalcFoodSurplus(int16_t systemId, int32_t mode)
{
    SolarSystem_t *system = _calcOwned(systemId, mode);
    if (system == NULL)
        return;
    SolarOutput_t *out = &system->output[mode];
    out->foodSurplus = (int16_t)(out->food - out->foodNeeded);
}

// ---------------------------------------------------------------------------
// Maintenance and credits

void SolarCalcMaintenance(int16_t systemId, int32_t mode)
{
    SolarSystem_t *system = _calcOwned(systemId, mode);
    if (system == NULL)
        return;
    int32_t maintenance = 0;
    CALC_FOR_EACH_ENTRY(systemId, entry)
    {
        StructureDef_t def;
        if (!EdificeGet(entry->structureId, &def))
            continue;
        int32_t n = entry->count;
        // Scrapping lowers upkeep by the full order count, farms included, unlike the benefit
        // count, which keeps farms. More scrapped than standing is held at 0 so upkeep cannot turn
        // into income.
        if (mode == SOLAR_MODE_PROJECTION) {
            n -= _calcScrapCount(system, entry->structureId);
            if (n < 0)
                n = 0;
        }
        maintenance += n * def.maintenance;
    }
    system->output[mode].maintenance = (int16_t)maintenance;
}

int32_t SolarCalcRouteIncome(int16_t systemId, int32_t routeKey)
{
    // The low byte of the key is the empire that holds the route, which may differ from the
    // system's owner for an incoming route. A missing route or a destination of -1 earns nothing.
    TradeRoute_t *route = EmpireGetTradeRoute(routeKey & 0xFF, routeKey);
    if (route == NULL)
        return 0;
    const int16_t destination = TradeGetRouteDestination(route);
    if (destination == -1)
        return 0;
    if (route->source == systemId) {
        // Asking for income also refreshes the values stored in the route: both ends when asked
        // from the source, just the destination's when asked from there.
        route->sourceValue = TradeRouteSourceValue(route, destination);
        route->destinationValue = TradeRouteDestinationValue(route, destination);
        return route->sourceValue;
    }
    if (destination == systemId) {
        route->destinationValue = TradeRouteDestinationValue(route, destination);
        return route->destinationValue;
    }
    GASSERT_MSG(0, "System is not dest or source of trade route");
    return 0;
}

void SolarCalcCredits(int16_t systemId, int32_t mode)
{
    SolarSystem_t *system = _calcOwned(systemId, mode);
    if (system == NULL)
        return;
    SolarOutput_t *out = &system->output[mode];
    if (out->creditsHalted == 1) {
        out->credits = 0;
        return;
    }
    // Outgoing routes count in both modes, incoming ones only in the actual mode. Setting the
    // incident bit drops trade but leaves taxes alone.
    int32_t trade = 0;
    if ((GCurrentGame.incidentFlags & CALC_INCIDENT_NO_TRADE) == 0) {
        if (mode == SOLAR_MODE_ACTUAL)
            for (int32_t i = 0; i < system->inRouteCount; i++)
                trade += SolarCalcRouteIncome(systemId, system->inRoutes[i]);
        for (int32_t i = 0; i < system->outRouteCount; i++)
            trade += SolarCalcRouteIncome(systemId, system->outRoutes[i]);
    }
    const int16_t *words = GEmpires[system->owner].bonusWords[mode];
    // The table holds floats, and 0.15f is slightly above 0.15. For empire 0 with 100 people at
    // morale 100 the taxes come to about 15.0000006, which the final ceiling makes 16, so changing
    // the table to doubles would change results.
    const double people = (double)system->population * (double)_calcCreditFactor[system->owner];
    const double taxes = ((double)out->morale * K) * people;
    // Trade is cut to a whole number before taxes join it, and the sum is rounded up once. For
    // empire 2 with 90 people at morale 90, taxes are 20.25; trade of 10 with a 25 percent bonus
    // gives 12. With no credit bonuses 32.25 becomes 33.
    const double routes = (double)_calcTrunc((1.0 + K * (double)words[EMPIRE_TRADE_BONUS_WORD]) * (double)trade);
    out->credits = _calcCeil((1.0 + K * (double)words[EMPIRE_CREDIT_BONUS_WORD]) *
                             ((1.0 + K * (double)_calcSlot(system, mode, S_SYSTEM_CREDIT_BONUS)) * (routes + taxes)));
    // A planned credits build adds the rounded square root of industry, so SolarCalcIndustry has
    // to run first in this mode.
    if (mode == SOLAR_MODE_PROJECTION) {
        Build_t pending;
        SolarGetPendingBuild(systemId, &pending);
        if (pending.type == BUILD_CREDITS)
            out->credits += EconomyRoundedSqrt(out->industry);
    }
}

// ---------------------------------------------------------------------------
// Research and intelligence

void SolarCalcResearch(int16_t systemId, int32_t mode)
{
    SolarSystem_t *system = _calcOwned(systemId, mode);
    if (system == NULL)
        return;
    SolarOutput_t *out = &system->output[mode];
    if (out->researchHalted == 1) {
        out->research = 0;
        return;
    }
    // Cut to a whole number twice. A slot sum of 55 at morale 90 gives 49.5, kept as 49; at 50
    // percent manned that is 24.5, kept as 24, before flat research.
    const int32_t base = _calcTrunc((K * (double)(out->morale - 100) + 1.0) * (double)_calcSlot(system, mode, S_RESEARCH));
    out->research = _calcTrunc(K * (double)out->researchPct * (double)base) + _calcSlot(system, mode, S_FLAT_RESEARCH);
}

void SolarCalcIntel(int16_t systemId, int32_t mode)
{
    SolarSystem_t *system = _calcOwned(systemId, mode);
    if (system == NULL)
        return;
    SolarOutput_t *out = &system->output[mode];
    if (out->intelHalted == 1) {
        out->intel = 0;
        return;
    }
    // Bonus points add up before use: a slot sum of 30 with just the 15 points below gives 34.5,
    // cut to 34 before manning is applied.
    int32_t bonus = _calcSlot(system, mode, S_INTEL_BONUS);
    if (system->owner == 0 && system->inhabitants == 0)
        bonus += CALC_INTEL_HOME_BONUS;
    const int32_t base = _calcTrunc((K * (double)bonus + 1.0) * (double)_calcSlot(system, mode, S_INTEL));
    out->intel = _calcTrunc(K * (double)out->intelPct * (double)base) + _calcSlot(system, mode, S_FLAT_INTEL);
}

void SolarGetPendingBuild(int16_t systemId, Build_t *out)
{
    // With no pending build the caller gets this blank record, whose ids read as none and whose
    // ship class is -1.
    std::memset(out, 0, sizeof(*out));
    out->structureId = STRUCTURE_ID_NONE;
    out->upgradeTo = STRUCTURE_ID_NONE;
    out->shipClass = -1;
    const SolarSystem_t *system = _calcSystem(systemId);
    for (const Order_t *order = (const Order_t *)GdlListGetFirst(OrdersGetList()); order != NULL;
         order = (const Order_t *)GdlListGetNext(order)) {
        const EconOrder_t *data = (const EconOrder_t *)order->data;
        // The first build or upgrade order in list order wins. Data is tested for NULL before its
        // fields are read, so the order of these conditions matters.
        if (order->typeId != ORDER_ECONOMY || order->empire != system->owner || data == NULL ||
            data->systemId != systemId || (data->typeId != ECON_BUILD && data->typeId != ECON_UPGRADE))
            continue;
        out->type = data->buildType;
        if (data->buildType == BUILD_STRUCTURE || data->buildType == BUILD_UNREST)
            out->structureId = (int16_t)data->structureId;
        else if (data->buildType == BUILD_UPGRADE)
            out->upgradeTo = (int16_t)data->upgradeId;
        else if (data->buildType == BUILD_SHIP)
            out->shipClass = data->shipClass;
        return;
    }
}

// ---------------------------------------------------------------------------
// Evaluations

uint16_t SolarEstimateIndustry(int16_t systemId, int32_t mode)
{
    SolarSystem_t *system = _calcOwned(systemId, mode);
    if (system == NULL)
        return 0;
    // Assumes full manning and leaves out morale and flat industry. The three bonuses compound,
    // each step cut to a whole number: 50 with 10 percent, 5 percent and level 4 goes 55, 57, 61,
    // where adding the bonuses would give 61.5.
    const uint16_t a = (uint16_t)_calcTrunc((1.0 + K * (double)_calcSlot(system, mode, S_INDUSTRY_BONUS)) *
                                            (double)(uint16_t)_calcSlot(system, mode, S_INDUSTRY));
    const uint16_t b = (uint16_t)_calcTrunc(
        (1.0 + K * (double)GEmpires[system->owner].bonusWords[mode][EMPIRE_INDUSTRY_BONUS_WORD]) * (double)a);
    const uint16_t c = (uint16_t)_calcTrunc(
        (1.0 + K * 2.0 * (double)ResearchFieldLevel(system->owner, CALC_INDUSTRY_TECH_FIELD)) * (double)b);
    return c < CALC_INDUSTRY_FLOOR ? (uint16_t)CALC_INDUSTRY_FLOOR : c;
}

// The owner's value of the system's lowest worker structure of a family (the
// first found of the build types, in order), else of the race's first one
// of the family; 0 when there is none.
static int32_t _calcFamilyValue(const SolarSystem_t *system, int32_t firstBuildType,
                                int32_t (*raceStructure)(int32_t, StructureDef_t *))
{
    StructureDef_t def;
    // Tries five consecutive build types from the given one. Callers pass 0 for farms and 12 for
    // power structures.
    for (int32_t t = firstBuildType; t < firstBuildType + 5; t++) {
        const StructureId id = SolarFindStructureIdByBuildType(system->id, t);
        if (id != STRUCTURE_ID_NONE && EdificeGet(id, &def))
            return _calcOwnerValue(&def, system->owner);
    }
    if (raceStructure(system->owner, &def))
        return _calcOwnerValue(&def, system->owner);
    return 0;
}

int32_t SolarCalcFoodStructuresNeeded(int16_t systemId, int32_t kind, int32_t mode)
{
    SolarSystem_t *system = _calcOwned(systemId, mode);
    if (system == NULL)
        return 0;
    // Refreshes foodNeeded and foodForGrowth in the record before reading them. For a population
    // of 40 the target is 40 by default, 50 for kind 1 and 60 for kind 2, the midpoint of need and
    // growth.
    SolarCalcFoodNeeded(systemId, mode);
    const SolarOutput_t *out = &system->output[mode];
    int32_t target = out->foodNeeded;
    if (kind == 1)
        target = _calcTrunc(1.25 * (double)out->foodNeeded);
    else if (kind == 2)
        target = (out->foodForGrowth + out->foodNeeded) / 2;
    target -= _calcSlot(system, mode, S_FLAT_FOOD);
    if (target < 0)
        target = 0;
    const int32_t tech = ResearchFieldLevel(system->owner, CALC_FOOD_TECH_FIELD);
    const double perStructure = (double)_calcFamilyValue(system, 0, SolarGetRaceFarmStructure) *
                                (K * (double)(_calcSlot(system, mode, S_FOOD_BONUS) + 2 * tech) + 1.0);
    // No farm in the system or for the race gives a value of 0, which is refused here before it
    // becomes a divisor.
    if (!GASSERT(perStructure != 0.0))
        return 0;
    return _calcCeil((double)target / perStructure);
}

int32_t SolarCalcEnergyStructuresNeeded(int16_t systemId, int32_t mode)
{
    SolarSystem_t *system = _calcOwned(systemId, mode);
    if (system == NULL)
        return 0;
    // Rewrites energyDemand for the mode, then covers it whole, without taking off flat energy.
    // Slot bonus and tech multiply here: 10 points and level 5 give 1.1 * 1.1 = 1.21, not 1.2.
    SolarCalcEnergyDemand(systemId, mode);
    const int32_t tech = ResearchFieldLevel(system->owner, CALC_ENERGY_TECH_FIELD);
    const double perStructure = (double)_calcFamilyValue(system, 12, SolarGetRacePowerStructure) *
                                (K * (double)_calcSlot(system, mode, S_ENERGY_BONUS) + 1.0) * (K * 2.0 * (double)tech + 1.0);
    if (!GASSERT(perStructure != 0.0))
        return 0;
    return _calcCeil((double)system->output[mode].energyDemand / perStructure);
}

// Workers for need units of a worker kind: the units the structures must
// give (need less the flat supply, over the bonus factor), then the
// structures that many units take, times the jobs of one.
static int32_t _calcWorkersNeeded(SolarSystem_t *system, int32_t mode, int32_t need, int32_t flatOffset,
                                  int32_t bonusOffset, int32_t techField, int32_t benefitType)
{
    const int32_t tech = ResearchFieldLevel(system->owner, techField);
    const double divisor = K * (double)(_calcSlot(system, mode, bonusOffset) + 2 * tech) + 1.0;
    // Only a divisor of 0 is refused: no bonus at tech level 0 gives 1.
    if (!GASSERT(divisor != 0.0))
        return 0;
    // Need 50 with flat supply 5 leaves 45; over a factor of 1.2 that is 37.5, rounded up to 38
    // units. At 10 units a structure, (38 + 9) / 10 gives 4 structures, times the jobs of one. A
    // flat supply above the need asks for nobody.
    int32_t shortfall = need - _calcSlot(system, mode, flatOffset);
    if (shortfall < 0)
        shortfall = 0;
    const int32_t units = _calcCeil((double)shortfall / divisor);
    SolarStructure_t entry;
    StructureDef_t def;
    // The first structure of the benefit type in table order sets value and jobs for the whole
    // estimate. A system without one gets 0, even when there is a shortfall.
    if (!SolarFindStructureByBenefit(system->id, benefitType, &entry) || !EdificeGet(entry.structureId, &def))
        return 0;
    const int32_t value = _calcOwnerValue(&def, system->owner);
    // A structure worth nothing to the owner needs nobody to work it.
    if (value <= 0)
        return 0;
    return (units + value - 1) / value * def.jobSlots;
}

int32_t SolarCalcFoodWorkersNeeded(int16_t systemId, int32_t mode)
{
    SolarSystem_t *system = _calcOwned(systemId, mode);
    if (system == NULL)
        return 0;
    SolarCalcFoodNeeded(systemId, mode);
    return _calcWorkersNeeded(system, mode, system->output[mode].foodNeeded, S_FLAT_FOOD, S_FOOD_BONUS,
                              CALC_FOOD_TECH_FIELD, SB_FOOD_INCREMENTAL);
}

int32_t SolarCalcEnergyWorkersNeeded(int16_t systemId, int32_t mode)
{
    SolarSystem_t *system = _calcOwned(systemId, mode);
    if (system == NULL)
        return 0;
    SolarCalcEnergyDemand(systemId, mode);
    return _calcWorkersNeeded(system, mode, system->output[mode].energyDemand, S_FLAT_ENERGY, S_ENERGY_BONUS,
                              CALC_ENERGY_TECH_FIELD, SB_ENERGY_INCREMENTAL);
}
