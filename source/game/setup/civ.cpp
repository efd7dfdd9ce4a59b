// Starting civilisations: the races, empires, starting systems, first ships
// and special systems of a new game, and a minor race's home world after it
// advanced.
#include "source/game/setup/civ.h"

#include <cstdio>
#include <cstring>

#include "lexwords.h"
#include "platform/os/osassert.h"
#include "source/game/alien.h"
#include "source/game/building/buildset.h"
#include "source/game/building/edifice.h"
#include "source/game/economy/econbuild.h"
#include "source/game/economy/economy.h"
#include "source/game/economy/morale.h"
#include "source/game/economy/population.h"
#include "source/game/economy/prodqueue.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/map/border.h"
#include "source/game/military/shipclass.h"
#include "source/game/military/milheap.h"
#include "source/game/race.h"
#include "source/game/ship.h"
#include "source/game/tech/research.h"
#include "source/game/tech/techdb.h"
#include "source/game/tech/techresult.h"
#include "source/game/turn/turntimer.h"
#include "source/lexicon/lexicon.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/sysquery.h"
#include "source/util/random.h"

// Fills a new game's galaxy with its starting empires, minor races and special empty systems.
// GameSetupRaces drives it: empires get their treasury and home population first, then every
// system its structure table, and only then is each inhabited system started. An empire's system
// passes through people, buildings, workers and output in that order, because each step reads what
// the one before left in the system or in the structure counts. CivMinorUpgrade stands apart and
// rebuilds a minor race's home world from the current turn number.
#define CIV_SPECIAL_DRAW 200       // an empty system is special when a draw mod 200 is below 4
#define CIV_SPECIAL_CANDIDATE 4
#define CIV_SPECIAL_GUARDED 2      // the first candidate below 2 is the guarded one
#define CIV_GUARDED_ARTIFACTS 500
#define CIV_ARTIFACTS 100
#define CIV_POPULATION_CAP 1.0e7   // the growth of CivMinorUpgrade stops past this

// Structures added by benefit type while one system is set up.
typedef struct CivCounts_t {
    int32_t food;
    int32_t energy;
    int32_t research;
    int32_t intel;
    int32_t industry;
} CivCounts_t;

void GameSetMinorTechLevel(void)
{
    // The level is stored in an unsigned byte, so it is clamped at 0 first: difficulty 0 in a
    // large galaxy gives -1, which would otherwise be stored as 255.
    int32_t level = GCurrentGame.difficulty;
    if (GCurrentGame.galaxySize == GALAXY_SIZE_SMALL)
        level += 1;
    else if (GCurrentGame.galaxySize == GALAXY_SIZE_LARGE)
        level -= 1;
    GCurrentGame.minorTechLevel = (uint8_t)(level < 0 ? 0 : level);
}

static int32_t _CivIsHuman(int32_t empire) { return (GCurrentGame.humanMask >> empire) & 1u; }

// The stored level is forced into 0 to CIV_LEVELS - 1, so the start tables and build sets are only
// asked for levels in that range.
static int32_t _CivLevel(int32_t empire)
{
    int32_t level = GCurrentGame.civLevel[empire];
    return level < 0 ? 0 : (level >= CIV_LEVELS ? CIV_LEVELS - 1 : level);
}

// A monster of the race at the system's sector. Monsters are not made yet.
static void _CivPlaceMonster(int16_t systemId, int32_t race)
{
    (void)systemId;
    (void)race;
}

// ---------------------------------------------------------------------------
// Structures and power

static int32_t _CivOwnerValue(const StructureDef_t *def, int32_t owner)
{
    // Owners that are not empires share the extra entry at index MAX_EMPIRES, which ownerValue
    // must therefore have.
    return def->ownerValue[owner >= 0 && owner < MAX_EMPIRES ? owner : MAX_EMPIRES];
}

// One more of the system's structures of this kind receives energy when the
// structures already powered leave room for it in what the system's power
// plants give once staffed. A system no empire owns powers all it has.
static int32_t _CivPower(int16_t systemId, int32_t structureId)
{
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    SolarStructure_t *target = SolarFindStructure(systemId, (StructureId)structureId);
    StructureDef_t def;
    if (target == NULL || !EdificeGet((uint16_t)structureId, &def))
        return 0;
    if (system->owner >= MAX_EMPIRES) {
        target->powered = target->count;
        return 1;
    }
    // Returns 1 without changing the powered count when all of this kind are powered already or
    // when the kind draws no energy.
    if (target->powered >= (int32_t)target->count || def.energyCost == 0)
        return 1;
    // Supply counts each power plant standing, staffed or not, while demand counts only the
    // structures already powered.
    int32_t supply = 0;
    int32_t demand = 0;
    HashTable_t *table = GalaxyGetSystem(systemId)->structures;
    for (SolarStructure_t *entry = (SolarStructure_t *)HashTableGetFirst(table); entry != NULL;
         entry = (SolarStructure_t *)HashTableGetNext(table, entry)) {
        StructureDef_t other;
        if (!EdificeGet(entry->structureId, &other))
            continue;
        if (other.benefitType == SB_ENERGY_INCREMENTAL)
            supply += (int32_t)entry->count * _CivOwnerValue(&other, system->owner);
        demand += entry->powered * (int32_t)other.energyCost;
    }
    // Using up the supply exactly is allowed. Two plants worth 20 each supply 40; with 35 already
    // drawn, a structure costing 5 is powered and one costing 6 is not.
    if (demand + (int32_t)def.energyCost > supply)
        return 0;
    target->powered++;
    return 1;
}

// The structure is there (one is added when it is not) and powered.
static void _CivEnsurePowered(int16_t systemId, int32_t structureId)
{
    if (!SolarHasStructure(systemId, (StructureId)structureId))
        SolarAddStructure(systemId, (StructureId)structureId);
    // The result is dropped on purpose of the flow here: a structure that finds no energy left
    // stays in place unpowered and the set-up goes on.
    _CivPower(systemId, structureId);
}

// Adds one at a time; zero or a negative n adds nothing. A caller that needs the number really
// placed has to compare the structure count before and after, as _CivBuildSet does.
static void _CivAddStructures(int16_t systemId, int32_t structureId, int32_t n)
{
    for (int32_t i = 0; i < n; i++)
        SolarAddStructure(systemId, (StructureId)structureId);
}

// Only these five types take workers at the start, and _CivStartWorkers reckons ten workers for
// each structure counted here. Other types are left out of the tally.
static void _CivCount(CivCounts_t *counts, int32_t benefitType, int32_t n)
{
    switch (benefitType) {
    case SB_FOOD_INCREMENTAL: counts->food += n; break;
    case SB_ENERGY_INCREMENTAL: counts->energy += n; break;
    case SB_GEN_RESEARCH_INCREMENTAL: counts->research += n; break;
    case SB_INTEL_STRENGTH_INCREMENTAL: counts->intel += n; break;
    case SB_INDUSTRY_INCREMENTAL: counts->industry += n; break;
    default: break;
    }
}

// The actual-mode output of one system of an empire, as the turn computes it.
static void _CivComputeOutput(int16_t systemId)
{
    const int32_t a = SOLAR_MODE_ACTUAL;
    // The owner selects whose research levels scale energy, industry and food, so the system must
    // have its owner before this runs.
    const int32_t owner = GalaxyGetSystem(systemId)->owner;
    SolarClearOutputs(systemId, a);
    SolarSumBenefits(systemId, a);
    SolarCalcManning(systemId, a);
    SolarUpdateMorale(systemId, a);
    SolarCalcEnergyOutput(systemId, a, ResearchFieldLevel(owner, 3));
    SolarCalcEnergyDemand(systemId, a);
    SolarCalcShipyardSlots(systemId, a);
    SolarCalcShipOrdered(systemId, a);
    SolarCalcIndustry(systemId, a, ResearchFieldLevel(owner, 2));
    SolarCalcFood(systemId, a, ResearchFieldLevel(owner, 0));
    SolarCalcFoodNeeded(systemId, a);
    SolarCalcFoodSurplus(systemId, a);
    SolarCalcMaintenance(systemId, a);
    SolarCalcCredits(systemId, a);
    SolarCalcResearch(systemId, a);
    SolarCalcIntel(systemId, a);
}

// Base morale, current morale and morale level are all taken from the one clamped value, so they
// agree even when a difficulty shift pushes the request out of range.
static void _CivSetMorale(SolarSystem_t *system, int32_t morale)
{
    morale = morale < MORALE_MIN ? MORALE_MIN : (morale > MORALE_MAX ? MORALE_MAX : morale);
    system->baseMorale = (uint16_t)morale;
    system->output[SOLAR_MODE_ACTUAL].morale = (int16_t)morale;
    system->output[SOLAR_MODE_ACTUAL].moraleLevel = (int16_t)MoraleLevel(morale);
}

// ---------------------------------------------------------------------------
// Empires

void CivPayComputerBonus(int32_t timerId, void *userData)
{
    (void)timerId;
    (void)userData;
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        if (_CivIsHuman(e) || RACE_DEAD(e))
            continue;
        // The product is formed in 64 bits because income times the factor can exceed 32 bits. It
        // is then cut to INT32_MAX, and whatever the income, no less than CIV_BONUS_MINIMUM is
        // paid.
        const int32_t income = GEmpires[e].tally[SOLAR_MODE_ACTUAL].income;
        const int64_t bonus = (int64_t)CIV_BONUS_INCOME_FACTOR * income;
        EmpireAddCredits(e, bonus > CIV_BONUS_MINIMUM ? (int32_t)(bonus > INT32_MAX ? INT32_MAX : bonus)
                                                      : CIV_BONUS_MINIMUM);
    }
}

void GameSetEmpireStart(int32_t empire)
{
    if (!GASSERT(empire >= 0 && empire < MAX_EMPIRES))
        return;
    const int32_t level = _CivLevel(empire);
    EmpireTally_t *tally = &GEmpires[empire].tally[SOLAR_MODE_ACTUAL];
    tally->credits = CivStartTreasury(empire, level);
    tally->population = CivStartPopulation(empire, level);
    // The home's population is set here and not in _CivStartEmpireSystem, which reads it to size
    // buildings and workers, so this has to run before the systems are started. An empire without
    // a valid home gets only its tally.
    const int16_t home = GRaceHomeSystem[empire];
    if (home != GALAXY_NO_HOME && home >= 0 && home < GGalaxy.systemCount)
        GalaxyGetSystem(home)->population = (uint32_t)CivStartPopulation(empire, level);
    if (_CivIsHuman(empire))
        return;
    // Only computer empires reach this point. Difficulty 4 adds half to the treasury, rounded down
    // (1001 becomes 1501), and difficulty 5 doubles it; both also register the timer that pays the
    // bonus.
    if (GCurrentGame.difficulty == 4) {
        tally->credits = tally->credits * 3 / 2;
        TurnTimerAdd(CIV_BONUS_TIMER_4, 1, CivPayComputerBonus, NULL);
    } else if (GCurrentGame.difficulty == 5) {
        tally->credits = tally->credits * 2;
        TurnTimerAdd(CIV_BONUS_TIMER_5, 1, CivPayComputerBonus, NULL);
    }
}

// The system is emptied of the empire's people again.
static void _CivEmpty(SolarSystem_t *system, Sector_t *sector, int32_t race)
{
    system->owner = SOLAR_OWNER_NONE;
    system->inhabitants = SOLAR_INHABITANTS_NONE;
    system->status = SOLAR_STATUS_EMPTIED;
    system->population = 0;
    system->controlKind = SOLAR_CONTROL_NONE;
    // Only this race's bit is cleared, here and in the sector below, so what other empires know of
    // the place is kept.
    system->exploredBy = (uint8_t)(system->exploredBy & ~(1u << race));
    if (sector != NULL) {
        RaceSetRemove(&sector->explored, race);
        sector->territoryMask = (uint8_t)(sector->territoryMask & ~(1u << race));
    }
}

static void _CivLaunch(int16_t systemId, int32_t race, int32_t role)
{
    // A race with no class for the role launches nothing, and the set-up continues.
    const int32_t shipClass = TechResultShipOfRole(race, role);
    if (shipClass != TECH_SHIP_NO_CLASS)
        SolarBuildShip(systemId, shipClass);
}

// The entries of the level's build set for the race.
static void _CivBuildSet(int16_t systemId, int32_t race, int32_t level, int32_t isHome, CivCounts_t *counts)
{
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    const int32_t entries = BuildSetCount(level);
    for (int32_t n = 0; n < entries; n++) {
        BuildSetEntry_t entry;
        if (!GASSERT_MSG(BuildSetGetEntry(level, n, &entry), "result != FALSE"))
            return;
        if (entry.race != race)
            continue;
        StructureDef_t def;
        if (!GASSERT_MSG(EdificeGet((uint16_t)entry.structureId, &def), "result != FALSE"))
            continue;
        // A province gets no limited structures and no shipyard; shipyard slots are allowed there
        // only when the system carries SOLAR_FLAG_SPECIAL.
        if (!isHome && (def.limitKind != STRUCTURE_LIMIT_NONE || def.benefitType == SB_SHIPYARD ||
                        (def.benefitType == SB_SHIPYARD_SLOTS && !(system->flags & SOLAR_FLAG_SPECIAL))))
            continue;
        // One entry may add at most one structure per ten people: a set asking for 6 in a system
        // of 45 adds at most 4, and below 10 people nothing is added.
        int32_t count = entry.count;
        if (count > (int32_t)(system->population / 10))
            count = (int32_t)(system->population / 10);
        // Comes after the population cap, so a limited structure is still left out when that cap
        // is 0.
        if (def.limitKind != STRUCTURE_LIMIT_NONE && count > 1)
            count = 1;
        // What the system has room for is added, and counted.
        const int32_t before = SolarGetStructureCount(systemId, (StructureId)entry.structureId);
        _CivAddStructures(systemId, entry.structureId, count);
        _CivCount(counts, def.benefitType, SolarGetStructureCount(systemId, (StructureId)entry.structureId) - before);
        // _CivPower judges by the plants standing at this moment, so a shipyard that draws energy
        // needs its power plants to come from earlier entries of the set.
        if (def.benefitType == SB_SHIPYARD && count > 0)
            GASSERT_MSG(_CivPower(systemId, entry.structureId), "Cannot power newly built shipyard\n");
    }
}

// The workers of a newly started system of an empire; the morale shift of
// difficulty 5.
static int32_t _CivStartWorkers(int16_t systemId, int32_t race, int32_t level, const CivCounts_t *c)
{
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    LaborOrder_t *labor = &system->labor;
    // The whole order is zeroed so that no old worker numbers remain; this also wipes the system
    // id, which is therefore written again.
    std::memset(labor, 0, sizeof(*labor));
    labor->systemId = systemId;
    if (system->controlKind == SOLAR_CONTROL_HUMAN) {
        int32_t energy;
        // Levels 0 and 1 staff all counted power plants with ten workers each, level 2 leaves one
        // plant unstaffed, and higher levels use a fixed number.
        switch (level) {
        case 0:
        case 1: energy = 10 * c->energy; break;
        case 2: energy = 10 * (c->energy - 1); break;
        case 3: energy = 20; break;
        default: energy = 10; break;
        }
        // Catches level 2 without a power plant, where 10 * (0 - 1) gives -10.
        if (energy < 0)
            energy = 0;
        // People are handed out in tens, to food, then industry, then research. With population
        // 100, energy 20, four farms, three factories and one research building: w is 8, food
        // wants 60 but is cut to 40, industry takes 30 of the remaining 40 and research the last
        // 10.
        const int32_t w = ((int32_t)system->population - energy) / 10;
        int32_t food = 30 * w / 4;
        if (food > 10 * c->food)
            food = 10 * c->food;
        const int32_t rest = 10 * w - food;
        const int32_t industry = rest < 10 * c->industry ? rest : 10 * c->industry;
        const int32_t over = rest - industry;
        const int32_t research = over < 10 * c->research ? over : 10 * c->research;
        labor->energy = energy;
        labor->food = food;
        labor->industry = industry;
        labor->research = research;
        // Intel takes everyone left, so food, industry, research and intel together always make 10
        // * w.
        labor->intel = over - research;
        if (system->status == SOLAR_STATUS_HOME) {
            // A home whose build set placed no shipyard still gets one, of the kind the empire
            // names as its own.
            int32_t yard = SolarFindStructureIdByBenefit(systemId, SB_SHIPYARD);
            if (yard == STRUCTURE_ID_NONE)
                yard = EmpireGetShipyardStructureId(race);
            _CivEnsurePowered(systemId, yard);
        }
        _CivEnsurePowered(systemId, CIV_STRUCTURE_OFFICE);
        return CIV_HUMAN_MORALE_SHIFT;
    }
    // A computer empire gives ten workers to each structure counted by _CivBuildSet, so three
    // farms get 30.
    labor->food = 10 * c->food;
    labor->industry = 10 * c->industry;
    labor->energy = 10 * c->energy;
    labor->intel = 10 * c->intel;
    labor->research = 10 * c->research;
    _CivEnsurePowered(systemId, CIV_STRUCTURE_OFFICE);
    // The shift is only handed back; the caller applies it at difficulty 5 alone.
    return CIV_COMPUTER_MORALE_SHIFT;
}

static void _CivStartEmpireSystem(int16_t systemId, int32_t race)
{
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    Sector_t *sector = SectorOfSystem(systemId);
    const int32_t level = _CivLevel(race);
    const int32_t isHome = system->status == SOLAR_STATUS_HOME;
    const RaceDef_t *record = RaceRecord(race);
    const int32_t morale = record != NULL ? record->moraleAdjust[race] : CIV_MINOR_MORALE;

    // 1. The empire's people, its knowledge of the place, its control.
    RaceSetAdd(&GCurrentGame.racesStarted, race);
    _CivSetMorale(system, morale);
    system->exploredBy |= (uint8_t)(1u << race);
    if (_CivIsHuman(race)) {
        SolarSystem_t *ext = GalaxyGetSystem(systemId);
        // The current build is queued only together with a new queue, so an existing queue is not
        // given it a second time.
        if (ext->productionQueue == NULL) {
            ext->productionQueue = ProductionQueueCreate();
            ProductionQueueAdd(systemId, &system->currentBuild);
        }
        system->controlKind = SOLAR_CONTROL_HUMAN;
    } else {
        system->controlKind = SOLAR_CONTROL_COMPUTER;
    }
    if (sector != NULL) {
        RaceSetAdd(&sector->explored, race);
        sector->territoryMask |= (uint8_t)(1u << race);
    }

    // 2. The home's first ships.
    if (isHome) {
        _CivLaunch(systemId, race, SHIP_ROLE_SCOUT);
        _CivLaunch(systemId, race, SHIP_ROLE_COLONY);
    }

    // 3. The provinces the level keeps.
    if (!isHome) {
        // Levels 0-2 keep no province, level 3 keeps one only while the empire has fewer than two
        // systems, and higher levels keep them all. At level 3 the order in which systems are
        // started therefore decides which ones stay.
        if (level < 3 || (level == 3 && EmpireGetSystemCount(race) >= 2)) {
            _CivEmpty(system, sector, race);
            return;
        }
        // Owner and population have to be in place before step 4: the build set limits its counts
        // by population, and the output uses the owner's research.
        system->inhabitants = (uint16_t)race;
        system->owner = (uint8_t)race;
        EmpireAddSystem(race, systemId);
        system->population = (uint32_t)CivStartPopulation(race, level);
        CivStartFitPopulation(systemId);
    } else if (level == 4) {
        _CivLaunch(systemId, race, SHIP_ROLE_WARSHIP);
    }

    // 4. Buildings, 5. workers, 6. output.
    CivCounts_t counts;
    std::memset(&counts, 0, sizeof(counts));
    _CivBuildSet(systemId, race, level, isHome, &counts);
    const int32_t shift = _CivStartWorkers(systemId, race, level, &counts);
    // Set anew from the unshifted morale, so the shift is counted once, and before the output is
    // computed, which includes a morale update.
    if (GCurrentGame.difficulty == 5)
        _CivSetMorale(system, morale + shift);
    _CivComputeOutput(systemId);
}

// ---------------------------------------------------------------------------
// Minor races

void CivStartShips(int16_t systemId, int32_t race)
{
    GdlList_t *classes = TechResultBuildableShips(race);
    if (classes != NULL) {
        for (const ShipTechRecord_t *entry = (const ShipTechRecord_t *)GdlListGetFirst(classes); entry != NULL;
             entry = (const ShipTechRecord_t *)GdlListGetNext(entry)) {
            // Two draws in three give a single ship; otherwise a second draw gives 1 to 4. A draw
            // of 7 makes one ship, while 9 followed by 6 makes 6 % 4 + 1 = 3.
            const int32_t n = RANDOM_INT() % 3 != 0 ? 1 : RANDOM_INT() % 4 + 1;
            for (int32_t i = 0; i < n; i++)
                SolarBuildShip(systemId, entry->classId);
        }
    }
    // CivMinorUpgrade can call this again for the same system, so the yard and the office are
    // added only when absent. Both are ensured even when the race has no ship class to build.
    _CivEnsurePowered(systemId, CIV_STRUCTURE_MINOR_YARD);
    _CivEnsurePowered(systemId, CIV_STRUCTURE_OFFICE);
    GalaxyGetSystem(systemId)->flags |= SOLAR_FLAG_SPECIAL;
}

static void _CivStartMinorSystem(int16_t systemId, int32_t race)
{
    // Without a live alien record the system is left as generated.
    if (!GASSERT_MSG(AlienGetLive(race) != NULL, "alien!=NULL"))
        return;
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    const RaceDef_t *record = RaceRecord(race);

    // 1. Morale, population, control, the sector known.
    system->baseMorale = CIV_MINOR_MORALE;
    // Without a race record the generated population stays. Either way it is cut to what the
    // system can hold, and the farm and battery numbers below follow from the cut value.
    uint32_t population = record != NULL ? record->startPopulation : system->population;
    const uint32_t maximum = SolarGetMaxPopulation(systemId);
    system->population = population < maximum ? population : maximum;
    system->controlKind = SOLAR_CONTROL_COMPUTER;
    Sector_t *sector = SectorOfSystem(systemId);
    if (sector != NULL)
        RaceSetAdd(&sector->explored, race);

    // 2. The race's best farms, factories and power plants.
    const StructureDef_t *farm = EdificeBestOfType(BUILD_TYPE_FARM_SHARED, ResearchFieldLevel(race, 0), race);
    const StructureDef_t *factory = EdificeBestOfType(BUILD_TYPE_FACTORY_SHARED, ResearchFieldLevel(race, 2), race);
    const StructureDef_t *power = EdificeBestOfType(BUILD_TYPE_POWER_SHARED, ResearchFieldLevel(race, 3), race);
    // A farm is required, and the start ends here without one. Factory and power plant are
    // optional and merely skipped when the race has none.
    if (!GASSERT_MSG(farm != NULL, "farm != NULL"))
        return;
    // One farm per ten people but at least four: population 65 gives 6, population 30 gives 4.
    const int32_t farms = (int32_t)system->population / 10;
    _CivAddStructures(systemId, farm->id, farms > 4 ? farms : 4);
    if (factory != NULL)
        _CivAddStructures(systemId, factory->id, RANDOM_INT() % 3 + 1);
    if (power != NULL)
        _CivAddStructures(systemId, power->id, RANDOM_INT() % 2 + 2);

    // 3. Ships, 4. batteries, 5. the monster beside race 18.
    if (record != NULL && record->hasShips == 1) {
        CivStartShips(systemId, race);
        RaceSetAdd(&GCurrentGame.racesStarted, race);
    }
    // One battery per full 50 people: 149 gives 2, and fewer than 50 gives none.
    _CivAddStructures(systemId, CIV_STRUCTURE_BATTERY, (int32_t)system->population / 50);
    if (race == RACE_GUARDED)
        _CivPlaceMonster(systemId, MONSTER_RACE_GUARDIANS);
}

void CivStartSystem(int16_t systemId, int32_t race)
{
    // Ids below MAX_EMPIRES start as empires, the rest below RACE_MAX as minor races; any other id
    // leaves the system untouched.
    if (race >= 0 && race < MAX_EMPIRES)
        _CivStartEmpireSystem(systemId, race);
    else if (race >= MAX_EMPIRES && race < RACE_MAX)
        _CivStartMinorSystem(systemId, race);
}

void CivStartFitPopulation(int16_t systemId)
{
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    Planet_t *planets = GalaxyGetSystem(systemId)->planets;
    const int32_t count = system->planetCount;
    // Makes randomly drawn planets free to terraform until the people fit, with at most as many
    // draws as there are planets. The limit is asked for again on each pass because a draw may
    // raise it. A planet can be drawn twice, and with no planets the loop does not run, so there
    // is no remainder by zero.
    for (int32_t tries = 0; tries < count && system->population > SolarGetMaxPopulation(systemId); tries++)
        if (planets != NULL)
            planets[RANDOM_INT() % count].terraformCost = 0;
    // Whoever still does not fit after the draws is cut off.
    if (system->population > SolarGetMaxPopulation(systemId))
        system->population = SolarGetMaxPopulation(systemId);
}

void CivMinorReplace(int16_t systemId, int32_t benefitType, int32_t structureId, int32_t extra)
{
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    // A system that an empire owns keeps its structures.
    if (system->owner < MAX_EMPIRES)
        return;
    SolarStructure_t found;
    // Each pass removes the whole stock of one kind, so the loop ends when no structure with this
    // benefit is left.
    while (SolarFindStructureByBenefit(systemId, benefitType, &found))
        SolarRemoveStructures(systemId, found.structureId, found.count);
    // Population 100 with an extra of 2 gives 100 / 15 + 2 = 8 new structures.
    _CivAddStructures(systemId, structureId, (int32_t)system->population / 15 + extra);
}

void CivMinorUpgrade(int32_t race)
{
    AlienInfo_t *alien = AlienGetLive(race);
    if (race < MAX_EMPIRES || alien == NULL)
        return;
    const int16_t home = alien->homeSystem;
    if (home < 0 || home >= GGalaxy.systemCount)
        return;
    SolarSystem_t *system = GalaxyGetSystem(home);
    // A home world that an empire has taken over is no longer rebuilt.
    if (system->owner < MAX_EMPIRES)
        return;
    const RaceDef_t *record = RaceRecord(race);
    if (record == NULL)
        return;

    // 1. The population the home world would have grown to by now.
    double rate = SolarCalcHabitableCapacity(home);
    // Growth uses the smaller of the two rates: a habitFactor of 0.5 allows at most 0.05 a turn.
    const double byFactor = 0.1 * (double)record->habitFactor;
    if (byFactor < rate)
        rate = byFactor;
    double p = (double)record->startPopulation;
    // Growth is replayed from the starting population, not from the present one, so repeated
    // upgrades do not compound. Each turn is cut to a whole number: at a rate of 0.05, 50 becomes
    // 52 and then 54. The cap ends the loop early on long games.
    for (int32_t turn = 0; turn < GCurrentGame.turn && p < CIV_POPULATION_CAP; turn++)
        p = (double)(int64_t)(p + rate * p);
    // The last step can overshoot the cap, so it is applied once more before the conversion to an
    // unsigned integer.
    system->population = (uint32_t)(p < CIV_POPULATION_CAP ? p : CIV_POPULATION_CAP);
    CivStartFitPopulation(home);

    // 2. One alternative of each family, at the race's levels.
    const uint32_t *available = ResearchStructureSet(race);
    int32_t foodPlaced = 0;
    for (int32_t family = 0; family < CIV_FAMILIES; family++) {
        // One alternative is drawn per family; its two entries are the first and last structure id
        // to try, both included.
        const int16_t *range = CivFamilies[family][RANDOM_INT() % CIV_FAMILY_ALTERNATIVES];
        for (int32_t id = range[0]; id <= range[1]; id++) {
            StructureDef_t def;
            if (available == NULL || !RaceTechTestBit(available, id) || !EdificeGet((uint16_t)id, &def))
                continue;
            switch (def.benefitType) {
            case SB_FOOD_INCREMENTAL:
                // Replacing clears all structures of this benefit first, so when several ids of
                // the range are available, the last one tried is the one that remains.
                CivMinorReplace(home, def.benefitType, id, RANDOM_INT() % 3 + 1);
                foodPlaced = 1;
                break;
            case SB_ENERGY_INCREMENTAL: CivMinorReplace(home, def.benefitType, id, RANDOM_INT() % 2 + 1); break;
            case SB_INDUSTRY_INCREMENTAL: CivMinorReplace(home, def.benefitType, id, RANDOM_INT() % 3 + 1); break;
            case SB_GEN_RESEARCH_INCREMENTAL:
                // An even draw adds 1 to 5 batteries instead and leaves the present research
                // structures standing.
                if (RANDOM_INT() % 2 == 1)
                    CivMinorReplace(home, def.benefitType, id, 1);
                else
                    _CivAddStructures(home, CIV_STRUCTURE_BATTERY, RANDOM_INT() % 5 + 1);
                break;
            default: break;
            }
        }
    }

    // 3. Batteries and, without a farm of its own, the fallback farms.
    const int32_t population = (int32_t)system->population;
    _CivAddStructures(home, CIV_STRUCTURE_BATTERY, 1);
    // These farms are added to whatever stands there, at least two of them: population 40 gives 2
    // and population 60 gives 4.
    if (!foodPlaced)
        _CivAddStructures(home, CIV_STRUCTURE_MINOR_FARM, population / 15 > 2 ? population / 15 : 2);

    // 4. More ships for a grown race with few task forces.
    const GdlList_t *forces = AlienGetTaskForceList(race);
    // A missing list counts as no task forces.
    const int32_t taskForces = forces != NULL ? GdlListGetCount(forces) : 0;
    // The larger the population, the more task forces are tolerated before ships stop coming: with
    // 100 people, 5 task forces still bring new ships and 6 do not.
    if (record->hasShips != 0 && ((population > 120 && taskForces < 12) || (population > 90 && taskForces < 6) ||
                                  (population > 60 && taskForces < 4)))
        CivStartShips(home, race);

    // 5. A garrison and a shield for grown worlds.
    if (population > 70 && !SolarHasStructure(home, CIV_STRUCTURE_GARRISON))
        _CivEnsurePowered(home, CIV_STRUCTURE_GARRISON);
    if (population > 200 && !SolarHasStructure(home, CIV_STRUCTURE_SHIELD))
        SolarAddStructure(home, CIV_STRUCTURE_SHIELD);
}

// ---------------------------------------------------------------------------
// The set-up

// The empty systems that hold artifacts, the first of them guarded.
static void _CivSpecialSystem(int16_t systemId, int32_t *candidates, int32_t *guarded)
{
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    // Draws 0 to 3 out of 0-199 make a candidate, about one empty system in fifty.
    const int32_t r = RANDOM_INT() % CIV_SPECIAL_DRAW;
    if (r >= CIV_SPECIAL_CANDIDATE)
        return;
    // Only the first draw of 0 or 1 gives the guarded system; later ones are treated like a draw
    // of 2 or 3.
    if (!*guarded && r < CIV_SPECIAL_GUARDED) {
        *guarded = 1;
        _CivPlaceMonster(systemId, MONSTER_RACE_DRONE);
        system->artifacts = (int16_t)(RANDOM_INT() % CIV_GUARDED_ARTIFACTS);
        Planet_t *planets = GalaxyGetSystem(systemId)->planets;
        // The last planet takes the special name, provided there is a planet and the lexicon is
        // long enough to hold the word.
        if (planets != NULL && system->planetCount > 0 && LexiconGetWordCount() > WORD_CIV_SPECIAL_PLANET)
            std::snprintf(planets[system->planetCount - 1].name, sizeof(planets[0].name), "%s",
                          LexiconGetWord(WORD_CIV_SPECIAL_PLANET));
    } else if (*candidates < CIV_SPECIAL_SYSTEMS) {
        // The guarded system also raises the candidate count, so it uses up one of the
        // CIV_SPECIAL_SYSTEMS places if it comes early. Once the places are gone, further plain
        // candidates get no artifacts.
        system->artifacts = (int16_t)(RANDOM_INT() % CIV_ARTIFACTS);
    }
    (*candidates)++;
}

static void _CivDressSol(void)
{
    for (int32_t s = 0; s < GGalaxy.systemCount; s++) {
        SolarSystem_t *system = GalaxyGetSystem(s);
        if (std::strcmp(system->name, CIV_SOL_NAME) != 0)
            continue;
        Planet_t *planets = GalaxyGetSystem((int16_t)s)->planets;
        // The search goes on after a match, so a new animation name that equals the old name of a
        // later pair would be replaced again. Pairs in the table must not chain that way.
        for (int32_t p = 0; planets != NULL && p < system->planetCount; p++)
            for (const auto &pair : CivSolAnimations)
                if (std::strcmp(planets[p].animation, pair[0]) == 0)
                    std::snprintf(planets[p].animation, sizeof(planets[p].animation), "%s", pair[1]);
    }
}

void GameSetupRaces(void)
{
    // 1. The race records and the empires with their start.
    for (int32_t race = 0; race < ALIEN_RECORD_COUNT; race++)
        AlienInit(race);
    for (int32_t empire = 0; empire < MAX_EMPIRES; empire++) {
        // The initial state has to come before the start values, which are written into the same
        // empire.
        EmpireInit(empire);
        GameSetEmpireStart(empire);
    }

    // 2. The build sets.
    if (!BuildSetIsLoaded())
        BuildSetLoad(CIV_BUILD_SET_FILE);

    // 3. Every system: the special empty ones, the starting civilisations.
    // Generation leaves the systems without structure tables.
    for (int32_t s = 0; s < GGalaxy.systemCount; s++)
        if (GalaxyGetSystem((int16_t)s)->structures == NULL)
            SolarCreateStructureTable((int16_t)s);
    // Both values live across the whole pass over the systems, so the guarded system and the
    // candidate limit hold for the galaxy and not for one system.
    int32_t candidates = 0;
    int32_t guarded = 0;
    for (int32_t s = 0; s < GGalaxy.systemCount; s++) {
        const int16_t systemId = (int16_t)s;
        const SolarSystem_t *system = GalaxyGetSystem(systemId);
        if (system->inhabitants == SOLAR_INHABITANTS_NONE) {
            _CivSpecialSystem(systemId, &candidates, &guarded);
            continue;
        }
        CivStartSystem(systemId, system->inhabitants);
        // The owner is read after the start, since a province may have just been emptied or given
        // its owner; only systems that an empire holds now choose a build.
        if (system->owner < MAX_EMPIRES)
            EconomyChooseBuild(systemId);
    }

    // 4. The build sets go; Sol's planets; borders and fleets.
    BuildSetFree();
    _CivDressSol();
    // Borders and the military heaps come last, once the owners and the first ships are settled.
    borderCalculate();
    EmpireWorkingTaskForceHeapUpdate();
    MilitarySortHeaps();
}
