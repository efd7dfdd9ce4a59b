// Star systems: the SolarSystem_t record of every system of the galaxy and
// the table of the structures built in it.
//
// The galaxy's system array (GGalaxy.systems) is indexed by the 16-bit
// system id. A record is saved in the saved game's "systInfo" block as the
// 808-byte image GSolarSystemTable describes, its pointer words written as 0
// (the planets, extra entries, trade-route keys and production queue follow
// it in the block).
//
// Two modes run through the economy: mode 0 is the projection, recomputed
// for the player at any time and never applied; mode 1 is the actual state,
// applied once a turn. Only mode 1 is saved.
//
// The structure table is a hash table of 257 buckets of SolarStructure_t,
// one entry per structure id built in the system. "First" below always means
// first in table order: bucket 0 to 256, and within a bucket the most
// recently inserted entry first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/containers/hashtab.h"
#include "source/game/empireids.h"
#include "source/game/building/edifformat.h"
#include "source/universe/planets.h"
#include "source/util/fieldtab.h"

typedef uint16_t StructureId;   // 0-317, STRUCTURE_ID_NONE for none

#define SOLAR_NAME_SIZE 40
#define SOLAR_ALT_NAME_SIZE 13
#define SOLAR_STRUCTURE_BUCKETS 257
#define SOLAR_MODE_PROJECTION 0
#define SOLAR_MODE_ACTUAL 1
#define SOLAR_OWNER_NONE RACE_NONE   // owner of a system no empire holds
#define SOLAR_INHABITANTS_NONE 0xFFFF
#define SOLAR_EVENT_COOLDOWN 50    // morale-event cool-down of a fresh or conquered system
#define SOLAR_FLAG_SPECIAL 0x800   // feature bit 11: a special bonus
#define SOLAR_FLAG_NONE_REQUIRED 8 // a structure's required flag number meaning none

// controlKind.
#define SOLAR_CONTROL_NONE 0
#define SOLAR_CONTROL_COMPUTER 1
#define SOLAR_CONTROL_HUMAN 2

// status.
#define SOLAR_STATUS_HOME 0
#define SOLAR_STATUS_COLONY 1
#define SOLAR_STATUS_JOINED 2
#define SOLAR_STATUS_CONQUERED 3
#define SOLAR_STATUS_INDEPENDENT 5
#define SOLAR_STATUS_HOME_CONQUERED 6
#define SOLAR_STATUS_REBELLED 10
#define SOLAR_STATUS_EMPTIED 11

// Worker categories of workerStructure.
#define SOLAR_WORKER_FOOD 0
#define SOLAR_WORKER_ENERGY 1
#define SOLAR_WORKER_INDUSTRY 2
#define SOLAR_WORKER_INTEL 3
#define SOLAR_WORKER_RESEARCH 4
#define SOLAR_WORKER_CATEGORIES 5

#define SOLAR_BENEFIT_SLOTS 46     // benefit types 0-45 have a slot
#define SOLAR_BUILD_SHIP 3         // Build_t types used here
#define SOLAR_BUILD_CREDITS 5

struct ProductionQueue_t;

#define SOLAR_PLANET_WORD_SIZE 4
#define SOLAR_EXTRA_SIZE 64

// The build a system works on (also a production-queue item's build).
typedef struct Build_t {
    int32_t type;             // 0 none, 1 structure, 2 upgrade, 3 ship, 5 credits, 7 unrest
    uint16_t progress;
    uint16_t turnsSpent;
    int16_t structureId;      // built, or upgraded from
    int16_t upgradeTo;
    int32_t upgradeCost;
    int16_t shipClass;
    uint8_t upgradeDetail;
    uint8_t unused19;
} Build_t;

// The labour allocation of a system (also the labour order's payload).
typedef struct LaborOrder_t {
    int16_t systemId;
    uint16_t pad2;
    int32_t industry;
    int32_t energy;
    int32_t food;
    int32_t research;
    int32_t intel;
} LaborOrder_t;

// One entry of the structure table.
typedef struct SolarStructure_t {
    uint16_t count;           // structures of this id
    uint16_t structureId;
    int32_t powered;          // how many of them receive energy
} SolarStructure_t;

// The structure benefit sums of one mode: 48 slots addressed by byte offset
// through SolarBenefitSlot.
typedef struct SolarBenefitSums_t {
    int32_t slot[48];
} SolarBenefitSums_t;

// The output of one mode.
typedef struct SolarOutput_t {
    int32_t reserved0;        // -1 in a fresh record
    int16_t growth;
    uint16_t industryPct;
    uint16_t foodPct;
    uint16_t energyPct;
    uint16_t intelPct;
    uint16_t researchPct;
    int16_t freePopulation;
    uint16_t reserved18;
    int32_t food;
    int16_t foodSurplus;
    int16_t foodNeeded;
    int16_t foodForGrowth;
    int16_t energy;
    int16_t energyDemand;
    int16_t energyBalance;
    int32_t credits;
    int16_t netCredits;
    int16_t maintenance;
    int32_t industry;
    int32_t research;
    int32_t shipyardSlots;
    int32_t shipyardSlotGranted;
    int32_t shipOrdered;
    int32_t intel;
    int16_t morale;
    int16_t moraleLevel;
    int32_t industryHalted;
    int32_t creditsHalted;
    int32_t researchHalted;
    int32_t intelHalted;
} SolarOutput_t;

typedef struct SolarSystem_t {
    int16_t id;
    uint16_t pad2;
    int32_t controlKind;          // SOLAR_CONTROL_...
    char name[SOLAR_NAME_SIZE];
    uint8_t status;               // SOLAR_STATUS_...
    uint8_t starType;
    char altName[SOLAR_ALT_NAME_SIZE];
    uint8_t exploredBy;           // bit per empire 0-4
    uint32_t population;          // 10 units per worker slot
    uint16_t inhabitants;         // race id, 0xFFFF none
    int16_t reserved70;
    int32_t homeWorth;            // a minor race's home: the worth its bonds add to a price
    uint8_t owner;                // empire 0-4, 35 none
    uint8_t pad77[3];
    LaborOrder_t labor;
    int16_t artifacts;
    uint16_t planetCount;
    uint16_t extraCount;          // 64-byte entries in extras
    int16_t specialBonus;
    uint32_t flags;               // feature bits
    uint32_t homeClimateMask;
    int32_t mapX;                 // map cell column
    int32_t mapY;                 // map cell row
    Build_t currentBuild;
    Build_t heldBuild;
    // Every block below comes from the Strategic pool.
    ProductionQueue_t *productionQueue;   // only while controlKind is 2
    HashTable_t *structures;              // SolarStructure_t entries
    Planet_t *planets;                    // planetCount records
    uint32_t *planetWords;                // planetCount words
    uint8_t *extras;                      // extraCount entries of SOLAR_EXTRA_SIZE bytes
    uint16_t freeSpace;           // building space still free
    uint16_t pad190;
    SolarBenefitSums_t benefits[2];   // by mode
    SolarOutput_t output[2];          // by mode
    uint16_t baseMorale;
    uint16_t pad754;
    int32_t eventCooldown;
    int16_t workerStructure[SOLAR_WORKER_CATEGORIES];  // SOLAR_WORKER_..., 0x7FFF none
    uint16_t pad770;
    int32_t incidentFlags;
    uint8_t inRouteCount;
    uint8_t outRouteCount;
    uint16_t pad778;
    int32_t *inRoutes;            // inRouteCount trade-route keys
    int32_t *outRoutes;           // outRouteCount trade-route keys
    int32_t laborPending;
    int32_t energyPending;
    int32_t reserved796;
    int32_t growthSuspended;
    int32_t autoBuild;
} SolarSystem_t;

// The file images of the records above.
#define SOLAR_BUILD_FILE_SIZE 20
#define SOLAR_LABOR_FILE_SIZE 24
#define SOLAR_STRUCTURE_FILE_SIZE 8
#define SOLAR_BENEFITS_FILE_SIZE 192
#define SOLAR_OUTPUT_FILE_SIZE 88
#define SOLAR_SYSTEM_FILE_SIZE 808
extern const FieldTable_t GBuildTable;
extern const FieldTable_t GLaborOrderTable;
extern const FieldTable_t GSolarStructureTable;
extern const FieldTable_t GSolarBenefitSumsTable;
extern const FieldTable_t GSolarOutputTable;
extern const FieldTable_t GSolarSystemTable;

// Byte offset in SolarBenefitSums_t of the slot of benefit type t (0-45).
extern const int32_t SolarBenefitSlot[SOLAR_BENEFIT_SLOTS];
// The slot of benefit type t in a sums block (NULL for a type above 45).
int32_t *SolarBenefitSum(SolarBenefitSums_t *sums, int32_t benefitType);

// Lifecycle.
void SolarInit(int16_t systemId);
void SolarCreateStructureTable(int16_t systemId);
void SolarFree(int16_t systemId);
// The multiplayer consistency check value: the Crc16 of the mode-1 outputs
// of every empire-owned system in id order.
uint32_t SolarComputeBuildingsCrc(void);
char *SolarNamePtr(int16_t systemId);
// 1 when bit flagNumber of the system's feature bits is set; flag number 8
// (SOLAR_FLAG_NONE_REQUIRED, a structure's "no flag needed") always counts
// as set, numbers below 0 or of 32 and more as not set.
int32_t SolarSysTestSystemFlag(int16_t systemId, int32_t flagNumber);
// Building space of the habitable planets: the sum of their maximum
// populations, rounded down to a multiple of 10.
uint32_t SolarGetPlanetSpace(int16_t systemId);

// Morale: for a system of an empire, the actual morale falls by amount (not
// below 1) and its level follows; nothing for any other system.
void SolarReduceMorale(int16_t systemId, int32_t amount);

// Structure table operations.
void SolarAddStructure(int16_t systemId, StructureId structureId);
void SolarAssignNewWorkers(int16_t systemId, const StructureDef_t *def);
int32_t SolarRemoveStructures(int16_t systemId, StructureId structureId, int32_t n);
void SolarShipyardLost(int16_t systemId);
int32_t SolarReplaceStructure(int16_t systemId, StructureId oldId, StructureId newId);
int32_t SolarScrapStructures(int16_t systemId, StructureId structureId, int32_t n);
int32_t SolarDestroyRandomStructure(int16_t systemId, int32_t race);
SolarStructure_t *SolarRandomStructure(int16_t systemId);

// Lookups.
SolarStructure_t *SolarFindStructure(int16_t systemId, StructureId structureId);
int32_t SolarHasStructure(int16_t systemId, StructureId structureId);
int32_t SolarGetStructureCount(int16_t systemId, StructureId structureId);
int32_t SolarFindStructureByBenefit(int16_t systemId, int32_t benefitType, SolarStructure_t *out);
int32_t SolarHasStructureBenefit(int16_t systemId, int32_t benefitType);
StructureId SolarFindStructureIdByBenefit(int16_t systemId, int32_t benefitType);
StructureId SolarFindStructureIdByBuildType(int16_t systemId, int32_t buildType);
int32_t SolarSumStructureValue(int16_t systemId, int32_t benefitType);
void SolarCountLaborStructures(int16_t systemId, LaborOrder_t *out);
int32_t SolarGetStructureEnergyUse(int16_t systemId, const SolarStructure_t *entry);

int32_t SolarIsWorkerStructure(const StructureDef_t *def);
int32_t SolarWorkerTypeWeight(const StructureDef_t *def);
// Compares two int16 system ids: -1, 0 or 1. Usable as a list comparator.
int SolarCompareIds(const void *a, const void *b);

// ---------------------------------------------------------------------------
// The output formulas (solarcalc.cpp)
//
// For one system and one mode (SOLAR_MODE_PROJECTION or SOLAR_MODE_ACTUAL)
// they fill the mode's benefit sums and output and add the empire-wide
// structure bonuses to the owner's bonus words of the mode; the economy runs
// them for every system of an empire in a fixed order. They apply to systems
// of an empire (owner 0-4) only and do nothing for any other. Every step is
// double arithmetic in the order written, with the stated truncations, so
// that every machine gets the same integers.

// The mode's sums and the outputs the formulas fill become 0.
void SolarClearOutputs(int16_t systemId, int32_t mode);
// Planet bonuses, the structures' benefits (powered where they need energy;
// in the projection less the structures a pending scrap order takes) and the
// owner's bonus words.
void SolarSumBenefits(int16_t systemId, int32_t mode);
// The five manning shares (workers x 100 / jobs) and the free population.
void SolarCalcManning(int16_t systemId, int32_t mode);
void SolarCalcEnergyOutput(int16_t systemId, int32_t mode, int32_t energyTechLevel);
void SolarCalcEnergyDemand(int16_t systemId, int32_t mode);
// In the actual mode a negative balance switches structures off
// (EnergyShortage) and tells the owner (an economy result, detail 13).
void SolarCalcEnergyBalance(int16_t systemId, int32_t mode);
void SolarCalcShipyardSlots(int16_t systemId, int32_t mode);
void SolarCalcShipOrdered(int16_t systemId, int32_t mode);
void SolarCalcIndustry(int16_t systemId, int32_t mode, int32_t industryTechLevel);
void SolarCalcFood(int16_t systemId, int32_t mode, int32_t foodTechLevel);
void SolarCalcFoodNeeded(int16_t systemId, int32_t mode);
void SolarCalcFoodSurplus(int16_t systemId, int32_t mode);
void SolarCalcMaintenance(int16_t systemId, int32_t mode);
void SolarCalcCredits(int16_t systemId, int32_t mode);
// The system's income from one trade route (a route it starts or ends).
int32_t SolarCalcRouteIncome(int16_t systemId, int32_t routeKey);
void SolarCalcResearch(int16_t systemId, int32_t mode);
void SolarCalcIntel(int16_t systemId, int32_t mode);
// The build the owner ordered for the system this turn: the first of the
// owner's build or upgrade orders for it, in list order (type, and the
// structure, upgrade target or ship class); type 0 when there is none.
void SolarGetPendingBuild(int16_t systemId, Build_t *out);

// Evaluations for the computer players and the screens.
// Full-capacity industry (0 for a system of no empire).
uint16_t SolarEstimateIndustry(int16_t systemId, int32_t mode);
// Food structures for the need (kind 0), 125 % of it (1) or half-way to
// growth (2); energy structures for the demand.
int32_t SolarCalcFoodStructuresNeeded(int16_t systemId, int32_t kind, int32_t mode);
int32_t SolarCalcEnergyStructuresNeeded(int16_t systemId, int32_t mode);
// Workers for the food need and the energy demand (0 when the system has no
// such worker structure, or one worth nothing to the owner).
int32_t SolarCalcFoodWorkersNeeded(int16_t systemId, int32_t mode);
int32_t SolarCalcEnergyWorkersNeeded(int16_t systemId, int32_t mode);

// Trade-route key lists.
void SolarAddInRoute(int16_t systemId, int32_t key);
void SolarAddOutRoute(int16_t systemId, int32_t key);
void SolarRemoveInRoute(int16_t systemId, int32_t key);
void SolarRemoveOutRoute(int16_t systemId, int32_t key);
void SolarCancelIncomingTradeRoutes(int16_t systemId);
