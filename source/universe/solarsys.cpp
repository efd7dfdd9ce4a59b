// Star systems: the record's lifecycle, the structure table and the
// trade-route key lists.
#include "source/universe/solarsys.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "lib/archive/crc16.h"
#include "platform/os/osassert.h"
#include "source/game/building/edifice.h"
#include "source/game/economy/economy.h"
#include "source/game/economy/energy.h"
#include "source/game/economy/morale.h"
#include "source/game/economy/prodqueue.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/planval.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/util/random.h"

// Byte offset of the benefit-sum slot of each benefit type.
const int32_t SolarBenefitSlot[SOLAR_BENEFIT_SLOTS] = {
    0,   4,   8,   12,  36,  40,  44,  24,  28,  32,   // 0-9
    56,  64,  68,  16,  20,  72,  88,  84,  92,  48,   // 10-19
    52,  184, 96,  100, 104, 108, 112, 76,  116, 120,  // 20-29
    176, 124, 172, 128, 60,  80,  140, 148, 164, 152,  // 30-39
    136, 144, 160, 180, 188, 0,                        // 40-45
};

// The last number of each entry is its byte offset in the encoded record, which is kept apart from
// the layout in memory. An entry placed at a wrong offset would overlap its neighbour.
static const FieldDesc_t _buildFields[] = {
    FT_INT(Build_t, type, 0),
    FT_INT(Build_t, progress, 4),
    FT_INT(Build_t, turnsSpent, 6),
    FT_INT(Build_t, structureId, 8),
    FT_INT(Build_t, upgradeTo, 10),
    FT_INT(Build_t, upgradeCost, 12),
    FT_INT(Build_t, shipClass, 16),
    FT_INT(Build_t, upgradeDetail, 18),
    FT_INT(Build_t, unused19, 19),
};
const FieldTable_t GBuildTable = FT_TABLE(Build_t, "Build_t", SOLAR_BUILD_FILE_SIZE, _buildFields);

static const FieldDesc_t _laborOrderFields[] = {
    FT_INT(LaborOrder_t, systemId, 0),
    FT_INT(LaborOrder_t, pad2, 2),
    FT_INT(LaborOrder_t, industry, 4),
    FT_INT(LaborOrder_t, energy, 8),
    FT_INT(LaborOrder_t, food, 12),
    FT_INT(LaborOrder_t, research, 16),
    FT_INT(LaborOrder_t, intel, 20),
};
const FieldTable_t GLaborOrderTable = FT_TABLE(LaborOrder_t, "LaborOrder_t", SOLAR_LABOR_FILE_SIZE, _laborOrderFields);

static const FieldDesc_t _solarStructureFields[] = {
    FT_INT(SolarStructure_t, count, 0),
    FT_INT(SolarStructure_t, structureId, 2),
    FT_INT(SolarStructure_t, powered, 4),
};
const FieldTable_t GSolarStructureTable =
    FT_TABLE(SolarStructure_t, "SolarStructure_t", SOLAR_STRUCTURE_FILE_SIZE, _solarStructureFields);

// The slots are one plain array, so nothing here tells which benefit a slot holds;
// SolarBenefitSlot does that.
static const FieldDesc_t _solarBenefitSumsFields[] = {
    FT_INTS(SolarBenefitSums_t, slot, 0),
};
const FieldTable_t GSolarBenefitSumsTable =
    FT_TABLE(SolarBenefitSums_t, "SolarBenefitSums_t", SOLAR_BENEFITS_FILE_SIZE, _solarBenefitSumsFields);

// SolarComputeBuildingsCrc encodes through this table, so adding, dropping or moving an entry also
// changes the check value.
static const FieldDesc_t _solarOutputFields[] = {
    FT_INT(SolarOutput_t, reserved0, 0),
    FT_INT(SolarOutput_t, growth, 4),
    FT_INT(SolarOutput_t, industryPct, 6),
    FT_INT(SolarOutput_t, foodPct, 8),
    FT_INT(SolarOutput_t, energyPct, 10),
    FT_INT(SolarOutput_t, intelPct, 12),
    FT_INT(SolarOutput_t, researchPct, 14),
    FT_INT(SolarOutput_t, freePopulation, 16),
    FT_INT(SolarOutput_t, reserved18, 18),
    FT_INT(SolarOutput_t, food, 20),
    FT_INT(SolarOutput_t, foodSurplus, 24),
    FT_INT(SolarOutput_t, foodNeeded, 26),
    FT_INT(SolarOutput_t, foodForGrowth, 28),
    FT_INT(SolarOutput_t, energy, 30),
    FT_INT(SolarOutput_t, energyDemand, 32),
    FT_INT(SolarOutput_t, energyBalance, 34),
    FT_INT(SolarOutput_t, credits, 36),
    FT_INT(SolarOutput_t, netCredits, 40),
    FT_INT(SolarOutput_t, maintenance, 42),
    FT_INT(SolarOutput_t, industry, 44),
    FT_INT(SolarOutput_t, research, 48),
    FT_INT(SolarOutput_t, shipyardSlots, 52),
    FT_INT(SolarOutput_t, shipyardSlotGranted, 56),
    FT_INT(SolarOutput_t, shipOrdered, 60),
    FT_INT(SolarOutput_t, intel, 64),
    FT_INT(SolarOutput_t, morale, 68),
    FT_INT(SolarOutput_t, moraleLevel, 70),
    FT_INT(SolarOutput_t, industryHalted, 72),
    FT_INT(SolarOutput_t, creditsHalted, 76),
    FT_INT(SolarOutput_t, researchHalted, 80),
    FT_INT(SolarOutput_t, intelHalted, 84),
};
const FieldTable_t GSolarOutputTable = FT_TABLE(SolarOutput_t, "SolarOutput_t", SOLAR_OUTPUT_FILE_SIZE, _solarOutputFields);

// The offsets fix the size of nested records. Labour runs from 80 to 104, the two builds take 20
// bytes each from 128, the two benefit blocks fill 192 to 576 at 192 bytes each, and the two
// output blocks 576 to 752 at 88 bytes each. Each pointer entry takes up four bytes.
static const FieldDesc_t _solarSystemFields[] = {
    FT_INT(SolarSystem_t, id, 0),
    FT_INT(SolarSystem_t, pad2, 2),
    FT_INT(SolarSystem_t, controlKind, 4),
    FT_BYTES(SolarSystem_t, name, 8),
    FT_INT(SolarSystem_t, status, 48),
    FT_INT(SolarSystem_t, starType, 49),
    FT_BYTES(SolarSystem_t, altName, 50),
    FT_INT(SolarSystem_t, exploredBy, 63),
    FT_INT(SolarSystem_t, population, 64),
    FT_INT(SolarSystem_t, inhabitants, 68),
    FT_INT(SolarSystem_t, reserved70, 70),
    FT_INT(SolarSystem_t, homeWorth, 72),
    FT_INT(SolarSystem_t, owner, 76),
    FT_BYTES(SolarSystem_t, pad77, 77),
    FT_RECORD(SolarSystem_t, labor, 80, GLaborOrderTable),
    FT_INT(SolarSystem_t, artifacts, 104),
    FT_INT(SolarSystem_t, planetCount, 106),
    FT_INT(SolarSystem_t, extraCount, 108),
    FT_INT(SolarSystem_t, specialBonus, 110),
    FT_INT(SolarSystem_t, flags, 112),
    FT_INT(SolarSystem_t, homeClimateMask, 116),
    FT_INT(SolarSystem_t, mapX, 120),
    FT_INT(SolarSystem_t, mapY, 124),
    FT_RECORD(SolarSystem_t, currentBuild, 128, GBuildTable),
    FT_RECORD(SolarSystem_t, heldBuild, 148, GBuildTable),
    FT_POINTER("productionQueue", 168, 0),
    FT_POINTER("structures", 172, 0),
    FT_POINTER("planets", 176, 0),
    FT_POINTER("planetWords", 180, 0),
    FT_POINTER("extras", 184, 0),
    FT_INT(SolarSystem_t, freeSpace, 188),
    FT_INT(SolarSystem_t, pad190, 190),
    FT_RECORD(SolarSystem_t, benefits, 192, GSolarBenefitSumsTable),
    FT_RECORD(SolarSystem_t, output, 576, GSolarOutputTable),
    FT_INT(SolarSystem_t, baseMorale, 752),
    FT_INT(SolarSystem_t, pad754, 754),
    FT_INT(SolarSystem_t, eventCooldown, 756),
    FT_INTS(SolarSystem_t, workerStructure, 760),
    FT_INT(SolarSystem_t, pad770, 770),
    FT_INT(SolarSystem_t, incidentFlags, 772),
    FT_INT(SolarSystem_t, inRouteCount, 776),
    FT_INT(SolarSystem_t, outRouteCount, 777),
    FT_INT(SolarSystem_t, pad778, 778),
    FT_POINTER("inRoutes", 780, 0),
    FT_POINTER("outRoutes", 784, 0),
    FT_INT(SolarSystem_t, laborPending, 788),
    FT_INT(SolarSystem_t, energyPending, 792),
    FT_INT(SolarSystem_t, reserved796, 796),
    FT_INT(SolarSystem_t, growthSuspended, 800),
    FT_INT(SolarSystem_t, autoBuild, 804),
};
const FieldTable_t GSolarSystemTable = FT_TABLE(SolarSystem_t, "SolarSystem_t", SOLAR_SYSTEM_FILE_SIZE, _solarSystemFields);

// The default text of both names of a fresh record.
static const char _solarDefaultName[] = "Unexplored";

// The output block buffer of the consistency check value, kept for the run.
static uint8_t *_solarCrcBuffer;
// Stays 0 while no buffer is held, so the first call with any systems allocates.
static int32_t _solarCrcCapacity;   // systems it holds

int32_t *SolarBenefitSum(SolarBenefitSums_t *sums, int32_t benefitType)
{
    // Types outside the table give NULL, which SolarSumBenefits takes as "no slot". Type 7 has
    // byte offset 24 and so lands in slot[6].
    if (benefitType < 0 || benefitType >= SOLAR_BENEFIT_SLOTS)
        return NULL;
    return &sums->slot[SolarBenefitSlot[benefitType] / 4];
}

static SolarSystem_t *_solarGet(int16_t systemId)
{
    // Indexes the galaxy's array directly and checks no range, so callers must pass an id that
    // lies within it.
    return &GGalaxy.systems[systemId];
}

// The structure record of an id; 0 when the database has none.
static int32_t _solarGetDef(StructureId structureId, StructureDef_t *def)
{
    // Clearing first gives callers that ignore the return value, such as SolarRemoveStructures,
    // defined fields to test when the lookup fills nothing in.
    memset(def, 0, sizeof(*def));
    return EdificeGet(structureId, def);
}

// The structure's value for an owner: empires 0-4 their own entry, any
// other owner the sixth.
static int32_t _solarOwnerValue(const StructureDef_t *def, int32_t owner)
{
    // Index 5 serves every owner outside 0 to 4, negative ones included, so the index cannot leave
    // the six entries.
    return def->ownerValue[owner >= 0 && owner < 5 ? owner : 5];
}

static int32_t _solarIsEmpire(int32_t owner)
{
    return owner >= 0 && owner < 5;
}

// Table hash and key comparison: the ELF hash of the id as a decimal
// number; entries are equal when their ids are.
static uint32_t _solarStructureHash(const void *item)
{
    char text[8];
    // Only the id enters the hash, in line with the comparison below. An entry's id must therefore
    // not change while it sits in the table, or it would be searched for under another hash.
    snprintf(text, sizeof(text), "%u", (unsigned)((const SolarStructure_t *)item)->structureId);
    return HashStringElf2(text);
}

static int _solarStructureCompare(const void *key, const void *item)
{
    // Tells equal from different and gives no order, so it cannot serve for sorting.
    return ((const SolarStructure_t *)key)->structureId ==
                   ((const SolarStructure_t *)item)->structureId
               ? 0
               : 1;
}

// Lifecycle.

void SolarInit(int16_t systemId)
{
    SolarSystem_t *system = _solarGet(systemId);
    // Overwrites the pointers without freeing what they refer to, so a record that already owns
    // blocks has to go through SolarFree first.
    memset(system, 0, sizeof(*system));
    snprintf(system->name, sizeof(system->name), "%s", _solarDefaultName);
    snprintf(system->altName, sizeof(system->altName), "%s", _solarDefaultName);
    system->id = systemId;
    system->labor.systemId = systemId;
    system->currentBuild.type = SOLAR_BUILD_CREDITS;
    system->output[0].reserved0 = -1;
    system->output[1].reserved0 = -1;
    system->eventCooldown = SOLAR_EVENT_COOLDOWN;
    // The clearing above left 0 in these fields, which could be read as a structure id; the none
    // value marks a category that has no structure yet.
    for (int32_t c = 0; c < SOLAR_WORKER_CATEGORIES; c++)
        system->workerStructure[c] = STRUCTURE_ID_NONE;
}

void SolarCreateStructureTable(int16_t systemId)
{
    SolarSystem_t *system = _solarGet(systemId);
    // Calling this again discards the old table and starts empty. SolarAddStructure refuses to
    // work until a table exists.
    if (system->structures != NULL)
        HashTableDestroy(system->structures);
    system->structures = HashTableCreate(SOLAR_STRUCTURE_BUCKETS, _solarStructureHash,
                                      _solarStructureCompare, MemoryAllocStrategic, MemoryFree);
    GASSERT(system->structures != NULL);
    // The control kind must be set before this call, since a human system gets its queue here. A
    // queue already present is kept.
    if (system->controlKind == SOLAR_CONTROL_HUMAN && system->productionQueue == NULL)
        system->productionQueue = ProductionQueueCreate();
}

void SolarFree(int16_t systemId)
{
    SolarSystem_t *system = _solarGet(systemId);
    // These five arrays are owned by the record. Their pointers and the route counts are reset
    // below, so a repeated call finds nothing to free and no count refers to a list that is gone.
    void *blocks[] = {system->planets, system->planetWords, system->extras, system->inRoutes, system->outRoutes};
    for (void *block : blocks) {
        if (block != NULL)
            MemoryFree(block);
    }
    system->planets = NULL;
    system->planetWords = NULL;
    system->extras = NULL;
    system->inRoutes = NULL;
    system->outRoutes = NULL;
    system->inRouteCount = 0;
    system->outRouteCount = 0;
    if (system->structures != NULL)
        HashTableDestroy(system->structures);
    system->structures = NULL;
    // ProductionQueueFree takes the system id rather than the queue, so the record's pointer must
    // still be set when it runs and is cleared only afterwards.
    if (system->productionQueue != NULL)
        ProductionQueueFree(systemId);
    system->productionQueue = NULL;
}

uint32_t SolarComputeBuildingsCrc(void)
{
    int32_t count = GGalaxy.systemCount;
    if (count > _solarCrcCapacity) {
        // Allocated once for the galaxy in play; a larger galaxy later in
        // the run gets a larger buffer.
        if (_solarCrcBuffer != NULL)
            MemoryFree(_solarCrcBuffer);
        _solarCrcBuffer = (uint8_t *)MemoryAllocStrategic((size_t)SOLAR_OUTPUT_FILE_SIZE * (size_t)count);
        // A failed allocation sets the capacity to 0, so the next call tries again instead of
        // writing through NULL.
        _solarCrcCapacity = _solarCrcBuffer != NULL ? count : 0;
        if (!GASSERT(_solarCrcBuffer != NULL))
            return 0;
    }
    int32_t used = 0;
    for (int32_t id = 0; id < count; id++) {
        const SolarSystem_t *system = &GGalaxy.systems[id];
        // Skipped systems leave no gap: owners 0, 5 and 2 produce two adjacent blocks, and the
        // check value covers just those. The buffer is sized for every system, so packing cannot
        // overrun it.
        if (system->owner >= 5)
            continue;
        // The encoded form is checked rather than the raw struct, so padding bytes in memory
        // cannot influence the value.
        FieldTableEncode(&GSolarOutputTable, &system->output[SOLAR_MODE_ACTUAL],
                         _solarCrcBuffer + used * SOLAR_OUTPUT_FILE_SIZE);
        used++;
    }
    return Crc16(_solarCrcBuffer, used * SOLAR_OUTPUT_FILE_SIZE);
}

char *SolarNamePtr(int16_t systemId)
{
    // Points into the record itself: SolarInit rewrites the text, and the caller must not free it.
    return _solarGet(systemId)->name;
}

int32_t SolarSysTestSystemFlag(int16_t systemId, int32_t flagNumber)
{
    // The "none required" number is tested before the range, so it passes whatever its value.
    // Other numbers outside 0 to 31 fail, which also keeps the shift below defined.
    if (flagNumber == SOLAR_FLAG_NONE_REQUIRED)
        return 1;
    if (flagNumber < 0 || flagNumber >= 32)
        return 0;
    return (_solarGet(systemId)->flags >> flagNumber) & 1u ? 1 : 0;
}

uint32_t SolarGetPlanetSpace(int16_t systemId)
{
    const SolarSystem_t *system = _solarGet(systemId);
    const Planet_t *planets = _solarGet(systemId)->planets;
    uint32_t space = 0;
    for (int32_t p = 0; p < system->planetCount && planets != NULL; p++) {
        const Planet_t *planet = &planets[p];
        // Planets that still need terraforming give no space. The total is rounded down to a
        // multiple of ten, so 87 becomes 80.
        if (planet->terraformCost == 0)
            space += (uint32_t)PlanetSpaceMaxPopulation(planet->climate, planet->sizeClass,
                                                        planet->bonusA, planet->bonusB);
    }
    return space - space % 10;
}

void SolarReduceMorale(int16_t systemId, int32_t amount)
{
    SolarSystem_t *system = _solarGet(systemId);
    if (!_solarIsEmpire(system->owner))
        return;
    SolarOutput_t *out = &system->output[SOLAR_MODE_ACTUAL];
    // A negative amount raises morale. The result is held between MORALE_MIN and MORALE_MAX, and
    // the level is derived again from the limited value so the two stay in step.
    const int32_t morale = out->morale - amount;
    out->morale = (int16_t)(morale < MORALE_MIN ? MORALE_MIN : (morale > MORALE_MAX ? MORALE_MAX : morale));
    out->moraleLevel = (int16_t)MoraleLevel(out->morale);
}

// Structure table.

// The worker category of a benefit type, -1 for a type that employs no one.
static int32_t _solarWorkerCategory(int32_t benefitType)
{
    switch (benefitType) {
    case SB_FOOD_INCREMENTAL: return SOLAR_WORKER_FOOD;
    case SB_ENERGY_INCREMENTAL: return SOLAR_WORKER_ENERGY;
    case SB_INDUSTRY_INCREMENTAL: return SOLAR_WORKER_INDUSTRY;
    case SB_INTEL_STRENGTH_INCREMENTAL: return SOLAR_WORKER_INTEL;
    case SB_GEN_RESEARCH_INCREMENTAL: return SOLAR_WORKER_RESEARCH;
    // SolarIsWorkerStructure relies on this -1. The five types must match those in
    // _calcCategoryWorkers and SolarAssignNewWorkers.
    default: return -1;
    }
}

// 1 when one more structure of this kind can be powered: its upkeep plus the
// actual demand stays strictly below the actual energy production.
static int32_t _solarCanPower(const SolarSystem_t *system, const StructureDef_t *def)
{
    const SolarOutput_t *out = &system->output[SOLAR_MODE_ACTUAL];
    // With a demand of 10 and a cost of 3, an output of 13 is not enough but 14 is. A structure
    // that costs no energy gives 0, since there is nothing to power.
    return def->energyCost != 0 && (int32_t)def->energyCost + out->energyDemand < out->energy;
}

static uint32_t _solarUsedSpace(int16_t systemId)
{
    uint32_t used = 0;
    HashTable_t *table = _solarGet(systemId)->structures;
    for (SolarStructure_t *entry = (SolarStructure_t *)HashTableGetFirst(table); entry != NULL;
         entry = (SolarStructure_t *)HashTableGetNext(table, entry)) {
        StructureDef_t def;
        // Entries without a structure record take no space. Space is charged for each standing
        // copy, powered or not.
        if (_solarGetDef(entry->structureId, &def))
            used += (uint32_t)def.space * entry->count;
    }
    return used;
}

// Adds one structure, or does nothing when there is no table, no such structure or too little
// space; the caller gets no sign of which. Callers that need to know must compare counts before
// and after.
void SolarAddStructure(int16_t systemId, StructureId structureId)
{
    SolarSystem_t *system = _solarGet(systemId);
    HashTable_t *table = _solarGet(systemId)->structures;
    StructureDef_t def;
    if (!GASSERT(table != NULL) || !_solarGetDef(structureId, &def))
        return;
    // For an owned system free space is worked out afresh from planets and standing structures. An
    // unowned one goes by the freeSpace already stored in its record.
    if (system->owner != SOLAR_OWNER_NONE) {
        // Structures that take more space than the planets give leave none.
        uint32_t space = SolarGetPlanetSpace(systemId);
        uint32_t used = _solarUsedSpace(systemId);
        system->freeSpace = (uint16_t)(used < space ? space - used : 0);
    }
    if (def.space > system->freeSpace)
        return;
    // Worked out before the entry is touched and used for both cases below: an existing entry
    // gains one powered copy or none, a new one starts with 1 or 0.
    int32_t powerIt = _solarCanPower(system, &def);
    SolarStructure_t *entry = SolarFindStructure(systemId, structureId);
    if (entry != NULL) {
        entry->count++;
        entry->powered += powerIt;
    } else {
        entry = (SolarStructure_t *)HashTableAllocItem(table, sizeof(SolarStructure_t));
        if (!GASSERT(entry != NULL))
            return;
        entry->count = 1;
        // The id must be set before HashTableInsert, because the table hashes the entry by it.
        entry->structureId = structureId;
        entry->powered = powerIt;
        HashTableInsert(table, entry);
        // The category remembers the kind most recently added as new. Another copy of a kind
        // already standing does not change it.
        int32_t category = _solarWorkerCategory(def.benefitType);
        if (category >= 0)
            system->workerStructure[category] = (int16_t)structureId;
        // Registered just when the entry is created; SolarRemoveStructures takes it back when the
        // last copy goes.
        if (def.limitKind == STRUCTURE_LIMIT_EMPIRE && _solarIsEmpire(system->owner))
            EmpireAddUniqueStructure(system->owner, structureId);
    }
    // Every copy added brings routes, not just the first: an owner value of 2 creates two routes
    // per structure. The powered count is set to 1 here whatever the energy test said.
    if (def.benefitType == SB_TRADE_ROUTES) {
        entry->powered = 1;
        if (_solarIsEmpire(system->owner)) {
            int32_t routes = _solarOwnerValue(&def, system->owner);
            for (int32_t r = 0; r < routes; r++)
                EmpireCreateTradeRoute(system->owner, systemId, -1);
        }
    }
    if (def.jobSlots != 0)
        SolarAssignNewWorkers(systemId, &def);
    // Cannot drop below zero, because a structure larger than the free space was turned away
    // earlier.
    system->freeSpace = (uint16_t)(system->freeSpace - def.space);
}

void SolarAssignNewWorkers(int16_t systemId, const StructureDef_t *def)
{
    // Structures with jobs are expected to be one of the five worker types. Any other type would
    // otherwise fall into the default branch below and be counted as intelligence labour.
    if (!GASSERT((def->benefitType == SB_FOOD_INCREMENTAL) || (def->benefitType == SB_ENERGY_INCREMENTAL) || (def->benefitType == SB_GEN_RESEARCH_INCREMENTAL) || (def->benefitType == SB_INDUSTRY_INCREMENTAL) || (def->benefitType == SB_INTEL_STRENGTH_INCREMENTAL)))
        return;
    SolarSystem_t *system = _solarGet(systemId);
    SolarOutput_t *out = &system->output[SOLAR_MODE_ACTUAL];
    // The free population must exceed the jobs: with 10 jobs, 10 free people assign nobody and 11
    // assign ten. The structure is then manned in full or not at all.
    if (out->freePopulation <= (int32_t)def->jobSlots)
        return;
    int32_t *slot = NULL;
    switch (def->benefitType) {
    case SB_FOOD_INCREMENTAL: slot = &system->labor.food; break;
    case SB_ENERGY_INCREMENTAL: slot = &system->labor.energy; break;
    case SB_GEN_RESEARCH_INCREMENTAL: slot = &system->labor.research; break;
    case SB_INDUSTRY_INCREMENTAL: slot = &system->labor.industry; break;
    default: slot = &system->labor.intel; break;
    }
    *slot += def->jobSlots;
    // Taken off here so that the next structure added before SolarCalcManning runs again sees the
    // smaller pool.
    out->freePopulation = (int16_t)(out->freePopulation - def->jobSlots);
}

// Deletes the system's outgoing routes one by one, from the first key.
static void _solarDeleteOutgoingRoutes(int16_t systemId)
{
    SolarSystem_t *system = _solarGet(systemId);
    // Every pass shortens the list, either through the empire's deletion or through the removal
    // below, so the loop ends. The key is copied first because the array may be freed when its
    // last key goes.
    while (system->outRouteCount > 0) {
        int32_t key = _solarGet(systemId)->outRoutes[0];
        uint8_t before = system->outRouteCount;
        EmpireDeleteTradeRoute(key & 0xFF, key);
        // A key whose route is gone leaves the list here.
        if (system->outRouteCount == before)
            SolarRemoveOutRoute(systemId, key);
    }
}

int32_t SolarRemoveStructures(int16_t systemId, StructureId structureId, int32_t n)
{
    SolarSystem_t *system = _solarGet(systemId);
    HashTable_t *table = _solarGet(systemId)->structures;
    SolarStructure_t *entry = SolarFindStructure(systemId, structureId);
    // Returns 0 just when the structure is not there; asking for more copies than stand simply
    // removes them all.
    if (entry == NULL)
        return 0;
    StructureDef_t def;
    _solarGetDef(structureId, &def);
    if (n < 0)
        n = 0;
    if (n < (int32_t)entry->count) {
        entry->count = (uint16_t)(entry->count - n);
        // With 5 standing and 4 powered, removing 2 leaves 3 standing, so powered drops to 3.
        // Powered copies never outnumber the standing ones.
        if (entry->powered > (int32_t)entry->count)
            entry->powered = entry->count;
    } else {
        HashTableRemove(table, entry);
        // The entry leaves the table before its memory is released, and the pointer is then
        // cleared because it no longer refers to anything.
        HashTableFreeItem(table, entry);
        entry = NULL;
        int32_t owner = system->owner;
        if (def.limitKind == STRUCTURE_LIMIT_EMPIRE && _solarIsEmpire(owner))
            EmpireRemoveUniqueStructure(owner, structureId);
        if (_solarIsEmpire(owner) && (GCurrentGame.humanMask & (1u << owner)) &&
            def.buildType != BUILD_TYPE_SELF) {
            // The position found counts from 1, with 0 or less meaning no match, while the removal
            // counts from 0. An upgrade queued for a structure that is gone could not be carried
            // out, so it leaves the queue.
            int32_t position = ProductionQueueFindUpgrade(systemId, structureId);
            if (position > 0)
                ProductionQueueRemove(systemId, position - 1, 1);
        }
    }
    // One trade structure lost is enough to delete all outgoing routes, even when other copies
    // still stand.
    if (def.benefitType == SB_TRADE_ROUTES)
        _solarDeleteOutgoingRoutes(systemId);
    if (def.benefitType == SB_SHIPYARD) {
        SolarShipyardLost(systemId);
        // SolarShipyardLost returns early for a human system that does not belong to the player's
        // empire, so a queue emptied there gets its next build here.
        if (system->controlKind == SOLAR_CONTROL_HUMAN && ProductionQueueIsEmpty(systemId) &&
            system->population > 0) {
            EconomyChooseBuild(systemId);
            ProductionQueueAdd(systemId, &system->currentBuild);
        }
    }
    return 1;
}

void SolarShipyardLost(int16_t systemId)
{
    SolarSystem_t *system = _solarGet(systemId);
    // The order made here is just a pattern: it is set up as a build query, handed to OrdersKill
    // and freed again without entering the order list. It runs first because currentBuild is wiped
    // below.
    if (system->currentBuild.type == SOLAR_BUILD_SHIP) {
        Order_t *query = OrdersNew(ORDER_ECONOMY, system->owner);
        if (GASSERT(query != NULL)) {
            EconomySetBuildQuery(query, systemId);
            OrdersKill(query, 0);
            OrdersFree(query);
        }
    }
    if (system->controlKind != SOLAR_CONTROL_HUMAN)
        return;
    // Ships leave the queue before it is tested for being empty, so a queue that held nothing else
    // counts as empty and gets a newly chosen build.
    ProductionQueueDropShips(systemId);
    memset(&system->currentBuild, 0, sizeof(system->currentBuild));
    if (system->owner != GCurrentGame.playerEmpire)
        return;
    if (!ProductionQueueIsEmpty(systemId)) {
        EconomyIssueQueuedBuild(systemId);
    } else {
        EconomyChooseBuild(systemId);
        ProductionQueueAdd(systemId, &system->currentBuild);
    }
}

int32_t SolarReplaceStructure(int16_t systemId, StructureId oldId, StructureId newId)
{
    SolarSystem_t *system = _solarGet(systemId);
    HashTable_t *table = _solarGet(systemId)->structures;
    SolarStructure_t *old = SolarFindStructure(systemId, oldId);
    if (old == NULL)
        return 0;
    // The count is saved before the entry is freed, since the new entry takes it over.
    uint16_t count = old->count;
    HashTableRemove(table, old);
    HashTableFreeItem(table, old);
    SolarStructure_t *entry = (SolarStructure_t *)HashTableAllocItem(table, sizeof(SolarStructure_t));
    if (!GASSERT(entry != NULL))
        return 0;
    entry->count = count;
    entry->structureId = newId;
    // Power does not carry over from the old kind. Below, a non-worker structure that costs energy
    // gets 1 if there is power for one more, and a worker structure becomes its category's kind.
    entry->powered = 0;
    HashTableInsert(table, entry);
    StructureDef_t def;
    if (_solarGetDef(newId, &def)) {
        int32_t category = _solarWorkerCategory(def.benefitType);
        if (category >= 0)
            system->workerStructure[category] = (int16_t)newId;
        else if (def.energyCost != 0)
            entry->powered = _solarCanPower(system, &def);
    }
    return 1;
}

int32_t SolarScrapStructures(int16_t systemId, StructureId structureId, int32_t n)
{
    StructureDef_t def;
    _solarGetDef(structureId, &def);
    int32_t owner = _solarGet(systemId)->owner;
    // The refund pays for the structures that stood, not for more.
    int32_t standing = SolarGetStructureCount(systemId, structureId);
    int32_t scrapped = n < 0 ? 0 : (n < standing ? n : standing);
    if (!SolarRemoveStructures(systemId, structureId, n))
        return 0;
    if (_solarIsEmpire(owner)) {
        // The refund is the square root of the total cost, so it grows slower than the number
        // scrapped: 4 structures costing 100 each refund 20, while one alone refunds 10. The
        // fraction is dropped.
        double refund = std::sqrt((double)scrapped * (double)def.buildCost);
        EmpireAddCredits(owner, (int32_t)refund);
    }
    return 1;
}

int32_t SolarDestroyRandomStructure(int16_t systemId, int32_t race)
{
    SolarStructure_t *entry = SolarRandomStructure(systemId);
    if (entry == NULL)
        return 0;
    // Copied out because removing the last copy frees the entry, and the id is still needed for
    // the report and for the removal.
    StructureId structureId = entry->structureId;
    Result_t *result = ResultsNew(RESULT_ECONOMY, NULL);
    if (GASSERT(result != NULL)) {
        result->race = (uint16_t)race;
        result->subjectId = systemId;
        // Shifting by a race outside 0 to 4 would give no valid bit, so such a result keeps the
        // mask it was created with.
        if (race >= 0 && race < 5)
            result->visibleMask = (uint8_t)(1u << race);
        ResultsSetDetail(result, 53u << RESULT_DETAIL_SHIFT);
        ResultsSetFlags(result, 0x200000u);
        // Payload: value (offset 4) = the structure, systemId (offset 8).
        int32_t value = structureId;
        int16_t system = systemId;
        // The values are copied bytewise to fixed offsets in the payload, so no alignment or
        // struct type is needed there. Their sizes are part of the layout: four bytes, then two.
        memcpy((uint8_t *)result->data + 4, &value, sizeof(value));
        memcpy((uint8_t *)result->data + 8, &system, sizeof(system));
        ResultsAdd(result);
    }
    SolarRemoveStructures(systemId, structureId, 1);
    return 1;
}

SolarStructure_t *SolarRandomStructure(int16_t systemId)
{
    HashTable_t *table = _solarGet(systemId)->structures;
    int32_t size = HashTableGetSize(table);
    // An empty table returns before the random number is drawn, so the generator does not advance
    // and the remainder never divides by zero.
    if (size <= 0)
        return NULL;
    // The choice falls on a kind, not on a copy: a system with ten farms of one kind and a single
    // shipyard offers two entries, and the number of farms does not raise their chance.
    int32_t n = RANDOM_INT() % size;
    SolarStructure_t *entry = (SolarStructure_t *)HashTableGetFirst(table);
    while (n-- > 0 && entry != NULL)
        entry = (SolarStructure_t *)HashTableGetNext(table, entry);
    return entry;
}

// Lookups.

SolarStructure_t *SolarFindStructure(int16_t systemId, StructureId structureId)
{
    // Count and power are left 0 in the key because the hash and the comparison look at the id
    // alone.
    SolarStructure_t key = {0, structureId, 0};
    return (SolarStructure_t *)HashTableFind(_solarGet(systemId)->structures, &key);
}

int32_t SolarHasStructure(int16_t systemId, StructureId structureId)
{
    return SolarFindStructure(systemId, structureId) != NULL;
}

int32_t SolarGetStructureCount(int16_t systemId, StructureId structureId)
{
    const SolarStructure_t *entry = SolarFindStructure(systemId, structureId);
    // Zero covers a structure that is not there, so SolarScrapStructures can use the result as an
    // upper limit without a separate check.
    return entry != NULL ? entry->count : 0;
}

// The first entry in table order whose record passes the test.
template <typename Test>
static SolarStructure_t *_solarFirstEntry(int16_t systemId, Test test)
{
    HashTable_t *table = _solarGet(systemId)->structures;
    for (SolarStructure_t *entry = (SolarStructure_t *)HashTableGetFirst(table); entry != NULL;
         entry = (SolarStructure_t *)HashTableGetNext(table, entry)) {
        StructureDef_t def;
        // Entries whose record cannot be found are skipped before the test runs, so a test can
        // rely on a filled record.
        if (_solarGetDef(entry->structureId, &def) && test(def))
            return entry;
    }
    return NULL;
}

int32_t SolarFindStructureByBenefit(int16_t systemId, int32_t benefitType, SolarStructure_t *out)
{
    const SolarStructure_t *entry = _solarFirstEntry(
        systemId, [&](const StructureDef_t &def) { return def.benefitType == benefitType; });
    // On 0 the caller's entry is left as it was. On success it is a copy, so changing it does not
    // alter the table.
    if (entry == NULL)
        return 0;
    *out = *entry;
    return 1;
}

int32_t SolarHasStructureBenefit(int16_t systemId, int32_t benefitType)
{
    SolarStructure_t entry;
    return SolarFindStructureByBenefit(systemId, benefitType, &entry);
}

StructureId SolarFindStructureIdByBenefit(int16_t systemId, int32_t benefitType)
{
    const SolarStructure_t *entry = _solarFirstEntry(
        systemId, [&](const StructureDef_t &def) { return def.benefitType == benefitType; });
    // The none value stands for "not found"; callers must compare with it before using the id, as
    // _calcFamilyValue does.
    return entry != NULL ? entry->structureId : (StructureId)STRUCTURE_ID_NONE;
}

StructureId SolarFindStructureIdByBuildType(int16_t systemId, int32_t buildType)
{
    const SolarStructure_t *entry = _solarFirstEntry(
        systemId, [&](const StructureDef_t &def) { return def.buildType == buildType; });
    return entry != NULL ? entry->structureId : (StructureId)STRUCTURE_ID_NONE;
}

int32_t SolarSumStructureValue(int16_t systemId, int32_t benefitType)
{
    int32_t owner = _solarGet(systemId)->owner;
    int32_t sum = 0;
    HashTable_t *table = _solarGet(systemId)->structures;
    for (SolarStructure_t *entry = (SolarStructure_t *)HashTableGetFirst(table); entry != NULL;
         entry = (SolarStructure_t *)HashTableGetNext(table, entry)) {
        StructureDef_t def;
        // Each kind adds its value once, however many copies stand: kinds worth 5 and 8 give 13
        // even with three of the first.
        if (_solarGetDef(entry->structureId, &def) && def.benefitType == benefitType)
            sum += _solarOwnerValue(&def, owner);
    }
    return sum;
}

void SolarCountLaborStructures(int16_t systemId, LaborOrder_t *out)
{
    // The labour record is borrowed to hold numbers of structures, not workers. Clearing it first
    // leaves categories without structures at 0.
    memset(out, 0, sizeof(*out));
    out->systemId = systemId;
    HashTable_t *table = _solarGet(systemId)->structures;
    for (SolarStructure_t *entry = (SolarStructure_t *)HashTableGetFirst(table); entry != NULL;
         entry = (SolarStructure_t *)HashTableGetNext(table, entry)) {
        StructureDef_t def;
        if (!_solarGetDef(entry->structureId, &def))
            continue;
        switch (def.benefitType) {
        case SB_INDUSTRY_INCREMENTAL: out->industry += entry->count; break;
        case SB_ENERGY_INCREMENTAL: out->energy += entry->count; break;
        case SB_FOOD_INCREMENTAL: out->food += entry->count; break;
        case SB_GEN_RESEARCH_INCREMENTAL: out->research += entry->count; break;
        case SB_INTEL_STRENGTH_INCREMENTAL: out->intel += entry->count; break;
        default: break;
        }
    }
}

int32_t SolarGetStructureEnergyUse(int16_t systemId, const SolarStructure_t *entry)
{
    StructureDef_t def;
    if (!_solarGetDef(entry->structureId, &def))
        return 0;
    EnergyOrder_t order;
    memset(&order, 0, sizeof(order));
    // The powered count comes from the order that EnergyPowerState fills in for state 2 and from
    // the standing entry for state 0; other states use nothing. Three powered copies at a cost of
    // 4 use 12.
    switch (EnergyPowerState(systemId, entry->structureId, &order)) {
    case 2: return order.powered * def.energyCost;
    case 0: return entry->powered * def.energyCost;
    default: return 0;
    }
}

int32_t SolarIsWorkerStructure(const StructureDef_t *def)
{
    return _solarWorkerCategory(def->benefitType) >= 0;
}

int32_t SolarWorkerTypeWeight(const StructureDef_t *def)
{
    // The steps rank the worker types from food down to research. Any structure that employs no
    // one ranks below them all at 50.
    switch (def->benefitType) {
    case SB_FOOD_INCREMENTAL: return 100;
    case SB_INDUSTRY_INCREMENTAL: return 90;
    case SB_ENERGY_INCREMENTAL: return 80;
    case SB_INTEL_STRENGTH_INCREMENTAL: return 70;
    case SB_GEN_RESEARCH_INCREMENTAL: return 60;
    default: return 50;
    }
}

int SolarCompareIds(const void *a, const void *b)
{
    // Takes pointers to 16-bit ids and returns negative, zero or positive, the form that qsort
    // expects, giving ascending order.
    int16_t x = *(const int16_t *)a, y = *(const int16_t *)b;
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Trade-route keys: equal when the owning empire (low byte) and the route
// number (high 16 bits) are.
static int32_t _solarKeysEqual(int32_t a, int32_t b)
{
    // Bits 8 to 15 are ignored, so 0x00050002 and 0x00050102 name the same route. The unsigned
    // casts keep the shift from carrying a sign into the comparison.
    return (a & 0xFF) == (b & 0xFF) && ((uint32_t)a >> 16) == ((uint32_t)b >> 16);
}

static void _solarAddKey(int32_t **keys, uint8_t *count, int32_t key)
{
    // The count is a single byte, and one more key after 255 would wrap it to 0 and lose track of
    // the list.
    if (!GASSERT(*count < 255))
        return;
    // The list grows by exactly one key. The new block is obtained before the old one is released,
    // so when memory runs out the existing list stays intact. A key already present is added
    // again.
    int32_t *grown = (int32_t *)MemoryAllocStrategic(sizeof(int32_t) * (size_t)(*count + 1));
    if (!GASSERT(grown != NULL))
        return;
    if (*count > 0)
        memcpy(grown, *keys, sizeof(int32_t) * *count);
    if (*keys != NULL)
        MemoryFree(*keys);
    grown[*count] = key;
    *keys = grown;
    (*count)++;
}

static void _solarRemoveKey(int32_t **keys, uint8_t *count, int32_t key)
{
    for (int32_t i = 0; i < *count; i++) {
        if (!_solarKeysEqual((*keys)[i], key))
            continue;
        // Closes the gap and keeps the order of the remaining keys; the block itself is not
        // shrunk. For the last key the length is 0 and nothing moves.
        memmove(&(*keys)[i], &(*keys)[i + 1], sizeof(int32_t) * (size_t)(*count - i - 1));
        (*count)--;
        // An empty list is stored as NULL, which _solarAddKey and SolarFree both accept. Only the
        // first matching key is removed, and a key that is not found changes nothing.
        if (*count == 0) {
            MemoryFree(*keys);
            *keys = NULL;
        }
        return;
    }
}

void SolarAddInRoute(int16_t systemId, int32_t key)
{
    _solarAddKey(&_solarGet(systemId)->inRoutes, &_solarGet(systemId)->inRouteCount, key);
}

void SolarAddOutRoute(int16_t systemId, int32_t key)
{
    _solarAddKey(&_solarGet(systemId)->outRoutes, &_solarGet(systemId)->outRouteCount, key);
}

void SolarRemoveInRoute(int16_t systemId, int32_t key)
{
    _solarRemoveKey(&_solarGet(systemId)->inRoutes, &_solarGet(systemId)->inRouteCount, key);
}

void SolarRemoveOutRoute(int16_t systemId, int32_t key)
{
    _solarRemoveKey(&_solarGet(systemId)->outRoutes, &_solarGet(systemId)->outRouteCount, key);
}

void SolarCancelIncomingTradeRoutes(int16_t systemId)
{
    SolarSystem_t *system = _solarGet(systemId);
    // The number of passes is limited to the count at the start, and the second test stops earlier
    // if one call took several keys away. Each pass works on the first key, since the rest move
    // down behind it.
    for (int32_t n = system->inRouteCount; n > 0 && system->inRouteCount > 0; n--) {
        int32_t key = _solarGet(systemId)->inRoutes[0];
        // Kept to tell whether the empire's call already removed the key; removing it twice could
        // drop a second entry for the same route.
        uint8_t before = system->inRouteCount;
        EmpireUnassignTradeRoute(key & 0xFF, key);
        // A key whose route is gone leaves the list here.
        if (system->inRouteCount == before)
            SolarRemoveInRoute(systemId, key);
    }
}
