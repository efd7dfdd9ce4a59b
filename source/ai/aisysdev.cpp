// The system-development task: power, labour, the structure choice and the
// bookkeeping of the system's build.
#include "source/ai/aisysdev.h"

#include <cstdio>
#include <cstring>

#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/ai/ai.h"
#include "source/ai/aiagent.h"
#include "source/ai/aidipeval.h"
#include "source/ai/aieconeval.h"
#include "source/ai/aiempire.h"
#include "source/ai/aimileval.h"
#include "source/ai/aitask.h"
#include "source/ai/aiunit.h"
#include "source/game/building/edifice.h"
#include "source/game/economy/economy.h"
#include "source/game/economy/energy.h"
#include "source/game/economy/labor.h"
#include "source/game/economy/prodqueue.h"
#include "source/game/empire.h"
#include "source/game/empireids.h"
#include "source/game/gameinfo.h"
#include "source/game/intelapi/intel.h"
#include "source/game/raceset.h"
#include "source/game/tech/research.h"
#include "source/game/turn/orders.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/system/memory.h"
#include "source/universe/sysquery.h"

// A turn count of exactly 30 is still accepted when a structure is tried or the current build is
// judged, since both tests use a strict greater-than.
#define _SYSDEV_MAX_TURNS 30
// The evaluation slot returns one of these two values, so it tells a wanted system from an
// unwanted one but does not rank wanted systems.
#define _SYSDEV_WANTED 100.0
#define _SYSDEV_NOT_WANTED (-1.0)
#define _SYSDEV_DEFENCE_STRUCTURE 5     // built and powered only under threat
#define _SYSDEV_EXTRA_STRUCTURE 6
#define _SYSDEV_DEFENCE_POPULATION 50   // one defence structure per this many people
#define _SYSDEV_SHIELD_BENEFIT 19       // powered only under threat
#define _SYSDEV_SKIPPED_BENEFIT 31
// The scan includes this id; ids for which no definition is found are skipped.
#define _SYSDEV_SCAN_LAST 317
// Width of the last dimension of the share table. AISysDevShare checks the focus against it, so a
// new focus needs both this number and a new column in each row.
#define _SYSDEV_FOCI 5

// The research and intelligence shares of the workers left after food and
// energy, by whether the system is in use, the plan and the production
// focus.
static const double _AISysDevShares[2][2][2][_SYSDEV_FOCI] = {
    // not in use
    {{{0.4, 0.4, 0.3, 0.5, 0.2}, {0.3, 0.2, 0.2, 0.2, 0.5}},   // plan 0: research, intelligence
     {{0.6, 0.6, 0.5, 0.7, 0.3}, {0.4, 0.4, 0.5, 0.3, 0.7}}},  // plan 1
    // in use
    {{{0.2, 0.1, 0.2, 0.2, 0.1}, {0.1, 0.0, 0.1, 0.1, 0.2}},
     {{0.4, 0.3, 0.3, 0.5, 0.2}, {0.3, 0.2, 0.3, 0.2, 0.5}}},
};

// The upgrade pass at full population, in the order tried.
static const int32_t _AISysDevUpgrades[] = {6,  7,  8,  9,  10, 0,  1,  2,  3,  4,  24, 25, 26,
                                            27, 28, 18, 19, 20, 21, 22, 12, 13, 14, 15, 16};
// The subset that AISysDevWantsBuild tries at full population. The same types lead the longer list
// above, so a type added here belongs there too if the structure choice is to order it.
static const int32_t _AISysDevWantedUpgrades[] = {6, 7, 8, 9, 10};
// Kept apart from the intelligence types because AISysDevWantsBuild puts a different wartime
// condition on each group.
static const int32_t _AISysDevResearchUpgrades[] = {24, 25, 26, 27, 28};
static const int32_t _AISysDevIntelUpgrades[] = {18, 19, 20, 21, 22};

// Looks the task up by id. The type is checked before the cast because the data block is laid out
// as AISysDevData_t for this task type only.
static AISysDevData_t *_AISysDevData(int16_t taskId)
{
    AITask_t *task = AITaskGet(taskId);
    if (task == NULL || task->type != AI_TASK_SYSTEM_DEVELOPMENT)
        return NULL;
    return (AISysDevData_t *)AITaskGetData(task);
}

// The same check for a task already in hand. It takes NULL, so callers can pass their argument
// straight in and test just the result.
static AISysDevData_t *_AISysDevOf(AITask_t *task)
{
    return task != NULL && task->type == AI_TASK_SYSTEM_DEVELOPMENT ? (AISysDevData_t *)AITaskGetData(task) : NULL;
}

// Must pass before a system id is given to GalaxyGetSystem and the result is dereferenced. The
// invalid id -1 fails the first test.
static int32_t _AISysDevSystemValid(int16_t systemId)
{
    return systemId >= 0 && systemId < (int32_t)GGalaxy.systemCount && GGalaxy.systems != NULL;
}

// The empire agent's kind data; NULL for another agent.
static AIEmpireData_t *_AISysDevKind(const AIAgent_t *agent) { return AIEmpireGetData(agent); }

// 1 when the agent's race has met another major empire.
static int32_t _AISysDevMetMajor(const AIAgent_t *agent)
{
    // No agent counts as having met nobody, which keeps the intelligence steps switched off.
    if (agent == NULL)
        return 0;
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (e != agent->raceId && AIDipEvalHasMet(agent->raceId, e))
            return 1;
    return 0;
}

static int32_t _AISysDevIndustry(int16_t systemId)
{
    return SolarEstimateIndustry(systemId, SOLAR_MODE_PROJECTION);
}

static int32_t _AISysDevFullPopulation(int16_t systemId)
{
    // A population above the maximum also counts as full.
    return GalaxyGetSystem(systemId)->population >= SolarGetMaxPopulation(systemId);
}

static int32_t _AISysDevStructure(int32_t structureId, StructureDef_t *def)
{
    // The range is tested before the narrowing to uint16_t, because -1 would otherwise turn into
    // 65535. Read def only after a nonzero result.
    return structureId >= 0 && structureId <= MAX_STRUCTURE_ID && EdificeGet((uint16_t)structureId, def);
}

static void _AISysDevSubmit(Order_t *order)
{
    // The order is freed here, so a caller must not touch it after this call.
    OrdersSubmit(order);
    OrdersFree(order);
}

// ---------------------------------------------------------------------------
// Power

void AISysDevSetPower(AITask_t *task, int32_t assumeThreat)
{
    const AISysDevData_t *data = _AISysDevOf(task);
    if (data == NULL || !_AISysDevSystemValid(data->systemId))
        return;
    const int16_t systemId = data->systemId;
    AIAgent_t *agent = AIAgentGet(task->agentId);
    const SolarSystem_t *system = GalaxyGetSystem(systemId);
    SectorPos_t at;
    SectorPosOfSystem(systemId, &at);
    // With assumeThreat the reach test is skipped and shields are powered outright. The cap below
    // still applies to defence structures.
    const int32_t threat = assumeThreat ? 1 : AIMilEvalThreatReaches(agent, at, 1);
    // This test takes just the agent, not the system. When it is negative the cap is 0 and no
    // defence structure is powered, even under an assumed threat. With 230 people the cap is 230 /
    // 50 = 4, so 6 defence structures get 4 powered and 3 get all 3.
    const int32_t cap =
        AIMilEvalSystemsThreatened(agent) ? (int32_t)(system->population / _SYSDEV_DEFENCE_POPULATION) : 0;
    HashTable_t *table = GalaxyGetSystem(systemId)->structures;
    if (table == NULL)
        return;
    // Collected first: an energy order does not touch the table, but the
    // walk stays clear of anything the orders might do.
    SolarStructure_t entries[MAX_STRUCTURE_ID + 1];
    int32_t n = 0;
    // The bound on n matches the array size of MAX_STRUCTURE_ID + 1, so the last index written is
    // MAX_STRUCTURE_ID.
    for (const SolarStructure_t *s = (const SolarStructure_t *)HashTableGetFirst(table); s != NULL && n <= MAX_STRUCTURE_ID;
         s = (const SolarStructure_t *)HashTableGetNext(table, s))
        entries[n++] = *s;
    for (int32_t i = 0; i < n; i++) {
        StructureDef_t def;
        if (!_AISysDevStructure(entries[i].structureId, &def))
            continue;
        const int32_t id = entries[i].structureId;
        // The order of the branches matters: shipyards, defence structures and shields must be
        // caught before the general energy test, which would power them without regard to a
        // threat. A structure that matches no branch, having no energy cost, gets no order.
        if (def.benefitType == SB_SHIPYARD)
            EnergySetPowered(systemId, id, 1);
        else if (id == _SYSDEV_DEFENCE_STRUCTURE)
            EnergySetPowered(systemId, id, threat ? (entries[i].count < cap ? entries[i].count : cap) : 0);
        else if (def.benefitType == _SYSDEV_SHIELD_BENEFIT)
            EnergySetPowered(systemId, id, threat ? 1 : 0);
        else if (def.energyCost > 0)
            EnergySetPowered(systemId, id, 1);
    }
}

// ---------------------------------------------------------------------------
// Labour

static int32_t _AISysDevMin3(int32_t a, int32_t b, int32_t c)
{
    const int32_t m = a < b ? a : b;
    return m < c ? m : c;
}

// Whole structures of the share of the free workers.
static int32_t _AISysDevWholeStructures(int32_t freeWorkers, double share, int32_t structureId)
{
    StructureDef_t def;
    const int32_t jobs = _AISysDevStructure(structureId, &def) ? def.jobSlots : 0;
    // A structure that employs nobody takes no workers.
    if (jobs <= 0)
        return 0;
    // Rounds down to full staffing. With 100 free workers, a share of 0.4 and 15 job slots, 40 are
    // wanted, 40 / 15 gives 2 structures, and the result is 30.
    const int32_t wanted = (int32_t)((double)freeWorkers * share);
    return wanted / jobs * jobs;
}

double AISysDevShare(int32_t inUse, int32_t plan, int32_t focus, int32_t intelligence)
{
    // The plan is used directly as a table index, so anything but shipbuilding falls back to
    // civil, and an unknown focus falls back to 0. For example, an idle system with the civil plan
    // and focus 3 gives 0.7 for research and 0.3 for intelligence.
    if (plan != AI_SYSDEV_PLAN_SHIPBUILDING)
        plan = AI_SYSDEV_PLAN_CIVIL;
    if (focus < 0 || focus >= _SYSDEV_FOCI)
        focus = 0;
    return _AISysDevShares[inUse ? 1 : 0][plan][intelligence ? 1 : 0][focus];
}

void AISysDevSetLabor(AITask_t *task)
{
    const AISysDevData_t *data = _AISysDevOf(task);
    if (data == NULL || !_AISysDevSystemValid(data->systemId))
        return;
    const int16_t systemId = data->systemId;
    const AIAgent_t *agent = AIAgentGet(task->agentId);
    const SolarSystem_t *system = GalaxyGetSystem(systemId);
    // Clamped before the narrowing cast, as the population type can hold more than an int32_t.
    const int32_t population = (int32_t)(system->population > INT32_MAX ? INT32_MAX : system->population);
    LaborOrder_t labor;
    // Cleared so that a field not set below goes out as zero.
    std::memset(&labor, 0, sizeof(labor));
    labor.systemId = systemId;
    // The least of the workers needed, the people present and the farm worker figure. With 100
    // people, 30 needed and a farm figure of 20, food gets 20 and 80 are left.
    labor.food = _AISysDevMin3(AIEconEvalFarmWorkersNeeded(systemId, 1), population, AIEconEvalFarmWorkers(systemId));
    // A negative figure must not get through, or the subtraction below would leave more workers
    // than there are people.
    if (labor.food < 0)
        labor.food = 0;
    int32_t left = population - labor.food;
    // Bounded by what food left over, so food wins when there are too few people for both.
    labor.energy = _AISysDevMin3(SolarCalcEnergyWorkersNeeded(systemId, SOLAR_MODE_PROJECTION), left,
                                 AIEconEvalPowerWorkers(systemId));
    if (labor.energy < 0)
        labor.energy = 0;
    left -= labor.energy;
    const int32_t researchId = AIEconEvalResearchStructure(systemId);
    const int32_t intelId = AIEconEvalIntelStructure(systemId);
    GASSERT_MSG(researchId != STRUCTURE_ID_NONE, "structureId != INVALID_STRUCTURE_ID");
    GASSERT_MSG(intelId != STRUCTURE_ID_NONE, "structureId != INVALID_STRUCTURE_ID");
    const AISystemUnit_t *unit = AIUnitGetSystemUnit(systemId);
    // A system unit whose taskId is -1 is held by no task. That, or having no unit at all, selects
    // the idle half of the share table.
    const int32_t inUse = unit != NULL && unit->taskId != -1;
    const int32_t focus = _AISysDevKind(agent) != NULL ? _AISysDevKind(agent)->productionFocus : 0;
    // Both shares are taken from the same number of free workers, before either is subtracted, so
    // the order of these two lines does not affect the result.
    const int32_t researchWanted =
        _AISysDevWholeStructures(left, AISysDevShare(inUse, data->plan, focus, 0), researchId);
    const int32_t intelWanted = _AISysDevWholeStructures(left, AISysDevShare(inUse, data->plan, focus, 1), intelId);
    // Each amount is capped again by the workers left and by the worker figure for its kind. With
    // 80 left, idle, civil, focus 0 and 15 research and 10 intelligence slots: 48 becomes 45, 32
    // becomes 30, and 5 remain for factories.
    if (_AISysDevMetMajor(agent)) {
        labor.research = _AISysDevMin3(researchWanted, left, AIEconEvalResearchWorkers(systemId));
        left -= labor.research;
        labor.intel = _AISysDevMin3(intelWanted, left, AIEconEvalIntelWorkers(systemId));
        left -= labor.intel;
    } else {
        // Nobody to spy on yet: the intelligence share goes to research.
        labor.research = _AISysDevMin3(researchWanted + intelWanted, left, AIEconEvalResearchWorkers(systemId));
        left -= labor.research;
        labor.intel = 0;
    }
    // For an idle civil system the two shares add up to 1, so factories get just what rounding and
    // the caps left over. Workers beyond the factory figure are put in no field of the order.
    labor.industry = left < AIEconEvalFactoryWorkers(systemId) ? left : AIEconEvalFactoryWorkers(systemId);
    SolarSetLabor(systemId, &labor);
}

// ---------------------------------------------------------------------------
// The structure choice

int32_t AISysDevTryBuild(AITask_t *task, int32_t structureId, int32_t order)
{
    const AISysDevData_t *data = _AISysDevOf(task);
    StructureDef_t def;
    if (data == NULL || !_AISysDevSystemValid(data->systemId) || !_AISysDevStructure(structureId, &def))
        return 0;
    const int16_t systemId = data->systemId;
    // A structure limited to one per system is refused once the system has it, whoever asks.
    if (def.limitKind == STRUCTURE_LIMIT_SYSTEM && SolarHasStructure(systemId, (StructureId)structureId))
        return 0;
    // Checked before the division below; a system without industry could not finish anything.
    const int32_t industry = _AISysDevIndustry(systemId);
    if (industry <= 0)
        return 0;
    if ((uint16_t)(def.buildCost / industry) > _SYSDEV_MAX_TURNS)
        return 0;
    // The dry run ends here: the tests have passed and nothing has been stopped or submitted. The
    // wanted count and the evaluation rely on this.
    if (!order)
        return 1;
    const int32_t race = AIAgentGetRace(task->agentId);
    // Runs only when an order is really to be made, ahead of submitting the replacement.
    AITaskStopBuilding(task, systemId);
    Order_t *build = OrdersNew(ORDER_ECONOMY, race);
    if (!GASSERT(build != NULL))
        return 0;
    EconomySetBuildStructureOrder(build, systemId, (uint16_t)structureId);
    _AISysDevSubmit(build);
    return 1;
}

int32_t AISysDevTryUpgrade(AITask_t *task, int32_t buildType, int32_t order)
{
    const AISysDevData_t *data = _AISysDevOf(task);
    if (data == NULL || !_AISysDevSystemValid(data->systemId))
        return 0;
    const int16_t systemId = data->systemId;
    int32_t from;
    int32_t to;
    // Fills from and to, which are used only after it succeeds. The turn limit is handed over, so
    // the time test is made there and not here.
    if (!AIEconEvalCanUpgrade(systemId, buildType, _SYSDEV_MAX_TURNS, &from, &to))
        return 0;
    if (!order)
        return 1;
    AITaskStopBuilding(task, systemId);
    Order_t *upgrade = OrdersNew(ORDER_ECONOMY, AIAgentGetRace(task->agentId));
    if (!GASSERT(upgrade != NULL))
        return 0;
    EconomySetUpgradeOrder(upgrade, systemId, (uint8_t)buildType, (uint16_t)from, (uint16_t)to);
    _AISysDevSubmit(upgrade);
    return 1;
}

static int32_t _AISysDevTryNeed(AITask_t *task, int32_t structureId, int32_t order)
{
    // The need functions answer STRUCTURE_ID_NONE when nothing is needed, and the short circuit
    // then skips the attempt.
    return structureId != STRUCTURE_ID_NONE && AISysDevTryBuild(task, structureId, order);
}

static int32_t _AISysDevTryUpgrades(AITask_t *task, const int32_t *types, size_t count, int32_t order)
{
    // The first type that succeeds ends the pass, so the array order is the priority and at most
    // one upgrade is ordered.
    for (size_t i = 0; i < count; i++)
        if (AISysDevTryUpgrade(task, types[i], order))
            return 1;
    return 0;
}

// Step 10: the scan of every structure id for unique structures.
static int32_t _AISysDevScan(AITask_t *task, AIAgent_t *agent, int32_t shipyard, int32_t threatened, int32_t order)
{
    // Read without a check because the caller, AISysDevChooseBuild, has already validated the task
    // and its system.
    const int16_t systemId = ((const AISysDevData_t *)AITaskGetData(task))->systemId;
    for (int32_t id = 0; id <= _SYSDEV_SCAN_LAST; id++) {
        StructureDef_t def;
        // The shipyard and the defence structure are left out because AISysDevChooseBuild has
        // handled them earlier under their own conditions. Structures with neither a system nor an
        // empire limit are not considered here.
        if (!_AISysDevStructure(id, &def) || id == shipyard || id == _SYSDEV_DEFENCE_STRUCTURE ||
            def.benefitType == _SYSDEV_SKIPPED_BENEFIT ||
            (def.limitKind != STRUCTURE_LIMIT_SYSTEM && def.limitKind != STRUCTURE_LIMIT_EMPIRE))
            continue;
        const int32_t wonder = def.limitKind == STRUCTURE_LIMIT_EMPIRE;
        // The one-per-empire structures of the race with a status to meet
        // are the wonder choice's.
        if (wonder && def.membership != 0 && agent != NULL && agent->raceId < 64 &&
            RaceSetHas(&def.races, agent->raceId))
            continue;
        // Matches AISysDevSetPower, which leaves shields unpowered without a threat.
        if (def.benefitType == _SYSDEV_SHIELD_BENEFIT && !threatened)
            continue;
        if (!AIEconEvalCanBuild(agent, systemId, id))
            continue;
        if (wonder || def.membership == 0)
            if (_AISysDevKind(agent) != NULL)
                _AISysDevKind(agent)->lastWonderTurn = GCurrentGame.turn;
        // Ids are tried in rising order, so among several candidates the lowest id wins.
        if (AISysDevTryBuild(task, id, order))
            return 1;
    }
    return 0;
}

// Walks a fixed priority list and returns at the first step that succeeds, so one call submits at
// most one order. A step that is needed but would take too long counts as failed, and the walk
// goes on to the next one. The order flag is passed down to each attempt, so a dry run makes the
// same tests.
int32_t AISysDevChooseBuild(AITask_t *task, int32_t order)
{
    const AISysDevData_t *data = _AISysDevOf(task);
    if (data == NULL || !_AISysDevSystemValid(data->systemId) || !EdificeIsLoaded())
        return 0;
    const int16_t systemId = data->systemId;
    const int32_t plan = data->plan;
    AIAgent_t *agent = AIAgentGet(task->agentId);
    const SolarSystem_t *system = GalaxyGetSystem(systemId);
    // An owner outside the empire range belongs to no empire; this must come before the owner is
    // used to look up the shipyard.
    if (system->owner >= MAX_EMPIRES)
        return 0;
    const int32_t threatened = AIMilEvalSystemsThreatened(agent);
    const int32_t metMajor = _AISysDevMetMajor(agent);
    const int32_t shipyard = EmpireGetShipyardStructureId(system->owner);
    const AISystemUnit_t *unit = AIUnitGetSystemUnit(systemId);
    // Food, power and a low level of factories come before everything else, including defence
    // under threat.
    if (_AISysDevTryNeed(task, AIEconEvalNeedFarm(systemId), order) ||
        _AISysDevTryNeed(task, AIEconEvalNeedPower(systemId), order) ||
        _AISysDevTryNeed(task, AIEconEvalNeedFactoryLow(systemId, plan), order))
        return 1;
    // The limit is the same population / 50 that caps the powered count in AISysDevSetPower, so
    // the task does not build more than it would power. At 149 people the limit is 2, and a third
    // structure waits for 150.
    if (AIEconEvalCanBuild(agent, systemId, _SYSDEV_DEFENCE_STRUCTURE) && threatened &&
        SolarGetStructureCount(systemId, _SYSDEV_DEFENCE_STRUCTURE) <
            (int32_t)(system->population / _SYSDEV_DEFENCE_POPULATION) &&
        AISysDevTryBuild(task, _SYSDEV_DEFENCE_STRUCTURE, order))
        return 1;
    // Built only when the system unit asks for one, the system has none yet and the owner has a
    // shipyard structure at all.
    if (unit != NULL && unit->shipyardWanted == 1 && !SolarHasShipyard(systemId) && shipyard != STRUCTURE_ID_NONE &&
        AISysDevTryBuild(task, shipyard, order))
        return 1;
    // Intelligence structures wait until another major empire has been met, as AISysDevSetLabor
    // gives them no workers before that.
    if (_AISysDevTryNeed(task, AIEconEvalNeedResearchLow(systemId, plan), order) ||
        (metMajor && _AISysDevTryNeed(task, AIEconEvalNeedIntelLow(systemId, plan), order)))
        return 1;
    if (AIEconEvalCanBuild(agent, systemId, _SYSDEV_EXTRA_STRUCTURE) &&
        AISysDevTryBuild(task, _SYSDEV_EXTRA_STRUCTURE, order))
        return 1;
    // Upgrades wait until the population has reached its maximum; a growing system goes straight
    // on to the scan.
    if (_AISysDevFullPopulation(systemId) &&
        _AISysDevTryUpgrades(task, _AISysDevUpgrades, sizeof(_AISysDevUpgrades) / sizeof(_AISysDevUpgrades[0]), order))
        return 1;
    if (_AISysDevScan(task, agent, shipyard, threatened, order))
        return 1;
    // The high need levels come last, so they are met only when neither an upgrade nor a unique
    // structure was chosen.
    return _AISysDevTryNeed(task, AIEconEvalNeedFactoryHigh(systemId, plan), order) ||
           _AISysDevTryNeed(task, AIEconEvalNeedResearchHigh(systemId, plan), order) ||
           (metMajor && _AISysDevTryNeed(task, AIEconEvalNeedIntelHigh(systemId, plan), order));
}

// A narrower question than AISysDevChooseBuild and always a dry run. It leaves out defence, the
// shipyard, the scan of unique structures and the high need levels, so it can answer 0 where the
// structure choice would still find something.
int32_t AISysDevWantsBuild(AITask_t *task)
{
    const AISysDevData_t *data = _AISysDevOf(task);
    if (data == NULL || !_AISysDevSystemValid(data->systemId) || !EdificeIsLoaded())
        return 0;
    const int16_t systemId = data->systemId;
    const int32_t plan = data->plan;
    AIAgent_t *agent = AIAgentGet(task->agentId);
    if (GalaxyGetSystem(systemId)->owner >= MAX_EMPIRES || agent == NULL)
        return 0;
    const int32_t metMajor = _AISysDevMetMajor(agent);
    if (_AISysDevTryNeed(task, AIEconEvalNeedFarm(systemId), 0) ||
        _AISysDevTryNeed(task, AIEconEvalNeedPower(systemId), 0) ||
        _AISysDevTryNeed(task, AIEconEvalNeedFactoryLow(systemId, plan), 0) ||
        _AISysDevTryNeed(task, AIEconEvalNeedResearchLow(systemId, plan), 0) ||
        (metMajor && _AISysDevTryNeed(task, AIEconEvalNeedIntelLow(systemId, plan), 0)))
        return 1;
    if (_AISysDevFullPopulation(systemId) &&
        _AISysDevTryUpgrades(task, _AISysDevWantedUpgrades,
                             sizeof(_AISysDevWantedUpgrades) / sizeof(_AISysDevWantedUpgrades[0]), 0))
        return 1;
    if (AIEconEvalCanBuild(agent, systemId, _SYSDEV_EXTRA_STRUCTURE))
        return 1;
    // Without kind data the agenda is taken as 0.
    const int32_t agenda = _AISysDevKind(agent) != NULL ? _AISysDevKind(agent)->agenda : 0;
    const int32_t atWar = agenda == AI_AGENDA_OFFENSIVE_WAR || agenda == AI_AGENDA_JIHAD;
    // During an offensive war or a jihad, research upgrades count only when the empire is behind
    // its rivals; otherwise they always qualify. The intelligence upgrades below follow the same
    // pattern with their own test.
    if ((!atWar || ResearchIsBehindRivals(agent->raceId)) &&
        _AISysDevTryUpgrades(task, _AISysDevResearchUpgrades,
                             sizeof(_AISysDevResearchUpgrades) / sizeof(_AISysDevResearchUpgrades[0]), 0))
        return 1;
    return (!atWar || IntelIsOutmatched(agent->raceId)) &&
           _AISysDevTryUpgrades(task, _AISysDevIntelUpgrades,
                                sizeof(_AISysDevIntelUpgrades) / sizeof(_AISysDevIntelUpgrades[0]), 0);
}

int32_t AISysDevHasPlannedBuild(AITask_t *task, int16_t systemId)
{
    const AISysDevData_t *data = _AISysDevOf(task);
    // The system is compared first, so a task that develops another system answers 0 without
    // running the build tests.
    return data != NULL && data->systemId == systemId && AISysDevWantsBuild(task);
}

// ---------------------------------------------------------------------------
// Bookkeeping

int32_t AISysDevBuildPending(AITask_t *task)
{
    const AISysDevData_t *data = _AISysDevOf(task);
    // The task may be NULL here, so the race is fetched conditionally and -1 leads to the early
    // return.
    const int32_t race = task != NULL ? AIAgentGetRace(task->agentId) : -1;
    if (data == NULL || race < 0)
        return 0;
    int32_t pending = 0;
    // The walk stops at the first match, as one pending order is enough for the answer.
    for (const Order_t *o = (const Order_t *)GdlListGetFirst(OrdersGetList()); o != NULL && !pending;
         o = (const Order_t *)GdlListGetNext(o)) {
        if (o->typeId != ORDER_ECONOMY || o->empire != race)
            continue;
        const EconOrder_t *econ = EconomyOrderData((Order_t *)o);
        if (econ == NULL || econ->systemId != data->systemId)
            continue;
        // Other economy orders for the same system, including builds of another type, do not count
        // as this task's work.
        pending = (econ->typeId == ECON_BUILD && econ->buildType == BUILD_STRUCTURE) || econ->typeId == ECON_UPGRADE;
    }
    return pending;
}

int32_t AISysDevBuildSlow(AITask_t *task)
{
    const AISysDevData_t *data = _AISysDevOf(task);
    if (data == NULL || !_AISysDevSystemValid(data->systemId))
        return 0;
    const int16_t systemId = data->systemId;
    const Build_t *build = &GalaxyGetSystem(systemId)->currentBuild;
    const int32_t industry = _AISysDevIndustry(systemId);
    StructureDef_t def;
    int64_t remaining;
    if (build->type == BUILD_STRUCTURE) {
        if (!_AISysDevStructure(build->structureId, &def))
            return 0;
        // Widened to 64 bits before the subtraction so that the cost and the progress are compared
        // without wrapping.
        remaining = (int64_t)def.buildCost - build->progress;
    } else if (build->type == BUILD_UPGRADE) {
        StructureDef_t target;
        if (!_AISysDevStructure(build->structureId, &def) || !_AISysDevStructure(build->upgradeTo, &target))
            return 0;
        // The upgrade's progress runs over two words (the high one in
        // shipClass).
        const int64_t progress = (int64_t)build->progress | ((int64_t)(uint16_t)build->shipClass << 16);
        // An upgrade converts every structure of the old type, so the cost difference is
        // multiplied by their count. With 4 structures going from cost 100 to 160 and 40 already
        // done, 4 * 60 - 40 = 200 remains, which is 20 turns at industry 10. In the progress, a
        // shipClass of 1 stands for 65536.
        remaining = (int64_t)SolarGetStructureCount(systemId, (StructureId)build->structureId) *
                        ((int64_t)target.buildCost - def.buildCost) -
                    progress;
    } else {
        // With neither a structure nor an upgrade under way there is nothing that could be slow.
        return 0;
    }
    // Without industry the build would never complete, so it counts as slow; this also guards the
    // division.
    if (industry <= 0)
        return 1;
    // The division rounds down: at industry 10, 309 remaining gives 30 and is not slow, while 310
    // gives 31 and is.
    return remaining / industry > _SYSDEV_MAX_TURNS;
}

static void _AISysDevWant(AITask_t *task)
{
    // The task asks for one system while the dry run finds something to build, and for none
    // otherwise.
    task->resources[AI_RESOURCE_SYSTEM].numWanted = (int16_t)(AISysDevChooseBuild(task, 0) ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Method slots

static void _AISysDevFree(AITask_t *task)
{
    // The system unit is let go only if it still names this task, so a unit since taken by another
    // task keeps its holder. This needs the data block and so must come before the block is freed.
    const AISysDevData_t *data = _AISysDevOf(task);
    if (data != NULL && data->systemId != INVALID_SOLAR_SYSTEM_ID) {
        AISystemUnit_t *unit = AIUnitGetSystemUnit(data->systemId);
        if (unit != NULL && unit->taskId == task->id)
            unit->taskId = -1;
    }
    if (task->data != NULL)
        MemoryFree(task->data);
    // Cleared so that no pointer to the freed block stays in the task.
    task->data = NULL;
}

static void _AISysDevExecute(AITask_t *task)
{
    // The power orders are made first, with the real threat test, and the labour order follows.
    AISysDevSetPower(task, 0);
    AISysDevSetLabor(task);
}

// Answers 0 on every path, so the task never reports itself finished. The call is used to release
// the system and refresh the wanted count.
static int32_t _AISysDevIsFinished(AITask_t *task)
{
    AISysDevSetPower(task, 1);
    const AISysDevData_t *data = _AISysDevOf(task);
    if (data == NULL)
        return 0;
    if (AITaskGetNumSystems(task) > 0) {
        // The system is kept only while an order is pending and the current build is fast enough.
        // In the other cases it is released and the need is worked out again.
        if (AISysDevBuildPending(task) && !AISysDevBuildSlow(task))
            return 0;
        AITaskReleaseSystem(task, data->systemId);
        _AISysDevWant(task);
        return 0;
    }
    _AISysDevWant(task);
    // No system is held on this path, so the assigned count is brought back to zero along with the
    // new wanted count.
    task->resources[AI_RESOURCE_SYSTEM].numAssigned = 0;
    return 0;
}

static void _AISysDevDescribe(AITask_t *task, char *text)
{
    const AISysDevData_t *data = _AISysDevOf(task);
    // A task without a usable system yields an empty string, so the caller's buffer is terminated
    // either way.
    if (data == NULL ||
        !GASSERT_MSG(data->systemId != INVALID_SOLAR_SYSTEM_ID, "sysDevTask->systemId != INVALID_SOLAR_SYSTEM_ID") ||
        !_AISysDevSystemValid(data->systemId)) {
        text[0] = '\0';
        return;
    }
    // The caller's buffer must hold AI_TASK_TEXT_SIZE bytes; a longer text is cut off.
    std::snprintf(text, AI_TASK_TEXT_SIZE, "Sys Dev: system=%s, plan=%d", GalaxyGetSystem(data->systemId)->name,
                  (int)data->plan);
}

static int32_t _AISysDevAssignSystem(AITask_t *task, int16_t systemId)
{
    // A development task holds at most one system at a time.
    if (!GASSERT_MSG(HashTableGetSize(task->systems) == 0, "HashTableGetSize(task->systems) == 0"))
        return 0;
    // The build order is submitted before the system is assigned. If nothing can be chosen, the
    // assignment is refused.
    if (!AISysDevChooseBuild(task, 1))
        return 0;
    return AITaskDefaultAssignSystem(task, systemId);
}

static double _AISysDevEvaluateSystem(AITask_t *task, int16_t systemId)
{
    AISysDevSetPower(task, 1);
    const AISysDevData_t *data = _AISysDevOf(task);
    // The task wants only the system stored in its own data, and only while the dry run finds
    // something to build there.
    if (data == NULL || data->systemId != systemId || !AISysDevChooseBuild(task, 0))
        return _SYSDEV_NOT_WANTED;
    return _SYSDEV_WANTED;
}

// The entries are matched by position, so they must stay in the order of the fields in
// AITaskMethods_t. NULL marks a slot for which this task type supplies no function.
static const AITaskMethods_t _AISysDevMethods = {
    _AISysDevFree, _AISysDevExecute, _AISysDevIsFinished, _AISysDevDescribe, _AISysDevAssignSystem, NULL,
    _AISysDevEvaluateSystem, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
};

static void _AISysDevAfterLoad(AITask_t *task)
{
    AISysDevData_t *data = _AISysDevOf(task);
    // The stored id is overwritten with the id of the task that now owns the data.
    if (data != NULL)
        data->task = task->id;
}

// A saved development task names a system of the galaxy (or none) and one
// of the two plans.
static int32_t _AISysDevDataValid(const uint8_t *bytes, uint32_t size)
{
    // The size is checked first because the copy below reads a full AISysDevData_t. Copying into a
    // local also avoids reading the fields through a byte pointer that may not be aligned.
    if (size != sizeof(AISysDevData_t))
        return 0;
    AISysDevData_t data;
    std::memcpy(&data, bytes, sizeof(data));
    return (data.systemId == INVALID_SOLAR_SYSTEM_ID || AILoadSystemIdValid(data.systemId)) &&
           (data.plan == AI_SYSDEV_PLAN_SHIPBUILDING || data.plan == AI_SYSDEV_PLAN_CIVIL);
}

// ---------------------------------------------------------------------------
// Creation and fields

AITask_t *AISysDevCreateTask(AIAgent_t *agent, int16_t systemId)
{
    AITask_t *task = AITaskCreate(agent, AI_TASK_SYSTEM_DEVELOPMENT, AI_TASK_EXPENDITURE_PRODUCTION,
                                  &_AISysDevMethods, NULL);
    if (task == NULL)
        return NULL;
    AISysDevData_t *data = (AISysDevData_t *)AITaskGetData(task);
    // The system and the plan must be filled in before _AISysDevWant runs, because its dry run
    // reads both.
    data->task = task->id;
    data->systemId = systemId;
    data->plan = AI_SYSDEV_PLAN_CIVIL;
    _AISysDevWant(task);
    task->resources[AI_RESOURCE_SYSTEM].numAssigned = 0;
    return task;
}

void AISysDevSetPlan(int16_t taskId, int32_t plan)
{
    AISysDevData_t *data = _AISysDevData(taskId);
    // An id that names no development task is ignored. Pass one of the two plan constants: the
    // value is stored unchecked, but _AISysDevDataValid refuses any other value in saved data.
    if (data != NULL)
        data->plan = plan;
}

int32_t AISysDevTaskGetPlan(int16_t taskId)
{
    const AISysDevData_t *data = _AISysDevData(taskId);
    return data != NULL ? data->plan : -1;
}

void AISysDevInstallType(void)
{
    // The same method table is given to tasks made by AISysDevCreateTask, so created tasks and
    // those set up through the type share one behaviour.
    AITaskSetTypeMethods(AI_TASK_SYSTEM_DEVELOPMENT, &_AISysDevMethods);
    AITaskSetTypeLoadHook(AI_TASK_SYSTEM_DEVELOPMENT, _AISysDevAfterLoad);
    AITaskSetTypeDataCheck(AI_TASK_SYSTEM_DEVELOPMENT, _AISysDevDataValid);
}
