// The build-ship, build-base and build-wonder tasks.
#include "source/ai/aibuild.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "lib/containers/gdllist.h"
#include "platform/os/osassert.h"
#include "source/ai/ai.h"
#include "source/ai/aiagent.h"
#include "source/ai/aidipeval.h"
#include "source/ai/aieconeval.h"
#include "source/ai/aimileval.h"
#include "source/ai/aisysdev.h"
#include "source/ai/aitask.h"
#include "source/ai/aiunit.h"
#include "source/game/building/edifice.h"
#include "source/game/economy/econresult.h"
#include "source/game/economy/economy.h"
#include "source/game/economy/prodqueue.h"
#include "source/game/military/mission.h"
#include "source/game/military/shipclass.h"
#include "source/game/ship.h"
#include "source/game/starbase.h"
#include "source/game/tech/techresult.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/sysquery.h"

// Implements three kinds of task: building a ship, a base and a wonder. Each supplies a method
// table, a data check and a load hook, which AIBuildInstallTypes registers by task type. Ship and
// wonder tasks work through star systems: once the allocation assigns one, the build order is
// submitted there and the finish test watches it. Base tasks work through ships: planning sets a
// rally point and collects hostile ships, evaluation gathers builders and escorts, and execution
// moves them to the sector and sets their missions. Strengths are recomputed by each plan and
// after the group changes.
#define _BUILD_WANTED 100.0
#define _BUILD_NOT_WANTED (-1.0)
#define _BUILD_SHIP_MAX_TURNS 20
#define _BUILD_WONDER_MAX_TURNS 25
#define _BUILD_BASE_ROLE_MASK 0x21Fu          // roles 0-4 and 9
#define _BUILD_BASE_HELD_BONUS 30.0
#define _BUILD_BASE_NEARLY_DONE 0.85
#define _BUILD_BASE_STRENGTH_MARGIN 0.9
#define _BUILD_BASE_MAX_BUILDERS 2
#define _BUILD_BASE_AVOID_PREFERRED 19u
#define _BUILD_BASE_AVOID_REQUIRED 4u
#define _BUILD_BASE_BUILDER_ABILITY 0x0004u    // a task force that can build a starbase
#define _BUILD_RESOURCE_BUILDERS 7             // ships of role 9
#define _BUILD_HEAP_CAPACITY 16

// ---------------------------------------------------------------------------
// Shared

static int32_t _AIBuildSystemValid(int16_t systemId)
{
    return systemId >= 0 && systemId < (int32_t)GGalaxy.systemCount && GGalaxy.systems != NULL;
}

static int32_t _AIBuildIndustry(int16_t systemId)
{
    return SolarEstimateIndustry(systemId, SOLAR_MODE_PROJECTION);
}

static void _AIBuildFreeData(AITask_t *task)
{
    if (task->data != NULL)
        MemoryFree(task->data);
    task->data = NULL;
}

static void _AIBuildSubmit(Order_t *order)
{
    OrdersSubmit(order);
    OrdersFree(order);
}

// The system taken by the default assignment, a ship's build order (its
// pending builds withdrawn first) or a structure's submitted and the
// current build brought in line with the production queue.
static int32_t _AIBuildOrderIn(AITask_t *task, int16_t systemId, int16_t ship, int16_t structure)
{
    if (!AITaskDefaultAssignSystem(task, systemId))
        return 0;
    if (ship >= 0)
        AITaskStopBuilding(task, systemId);
    Order_t *order = OrdersNew(ORDER_ECONOMY, AIAgentGetRace(task->agentId));
    // The system has been taken by now, so the result is 1 even if no order could be made; 0 is
    // kept for a refused assignment.
    if (!GASSERT(order != NULL))
        return 1;
    if (ship >= 0)
        EconomySetBuildShipOrder(order, systemId, ship);
    else
        EconomySetBuildStructureOrder(order, systemId, (uint16_t)structure);
    _AIBuildSubmit(order);
    // Must follow the submit, since it is the new order that the current build is to reflect.
    ProductionQueueSyncCurrentBuild(systemId);
    return 1;
}

// ---------------------------------------------------------------------------
// Build ship

static AIBuildShipData_t *_AIBuildShipOf(AITask_t *task)
{
    return task != NULL && task->type == AI_TASK_BUILD_SHIP ? (AIBuildShipData_t *)AITaskGetData(task) : NULL;
}

// Asks for the role itself first, then walks a fallback chain until a class turns up. A race
// without a command class tries war, raider, then scout; one without a raider class tries scout
// only. TECH_SHIP_NO_CLASS comes back when the chain is exhausted, so callers must test for it.
int32_t AIBuildShipClass(int32_t race, int32_t role)
{
    int32_t classId = TechResultShipOfRole(race, role);
    if (classId != TECH_SHIP_NO_CLASS)
        return classId;
    // Roles without a class of their own fall back to the nearest lighter
    // role the race has.
    static const int32_t heavy[] = {AI_ROLE_WAR, AI_ROLE_RAIDER, AI_ROLE_SCOUT};
    static const int32_t war[] = {AI_ROLE_RAIDER, AI_ROLE_SCOUT};
    static const int32_t other[] = {AI_ROLE_SCOUT};
    const int32_t *chain = other;
    size_t count = 1;
    if (role == AI_ROLE_ARTILLERY || role == AI_ROLE_COMMAND) {
        chain = heavy;
        count = 3;
    } else if (role == AI_ROLE_WAR) {
        chain = war;
        count = 2;
    }
    for (size_t i = 0; i < count && classId == TECH_SHIP_NO_CLASS; i++)
        classId = TechResultShipOfRole(race, chain[i]);
    return classId;
}

static int32_t _AIBuildShipTaskClass(AITask_t *task)
{
    const AIBuildShipData_t *data = _AIBuildShipOf(task);
    return data != NULL ? AIBuildShipClass(AIAgentGetRace(task->agentId), data->role) : TECH_SHIP_NO_CLASS;
}

// Makes the ship's upkeep the per-turn credits the task waits for, so AIAllocFundTask gives it a
// system only once that upkeep is covered. numAssigned is reset without touching the agent's
// treasury, which fits a new task that has drawn nothing yet.
void AIBuildShipSetCredits(AITask_t *task)
{
    const int32_t classId = _AIBuildShipTaskClass(task);
    ShipClassRecord_t record;
    if (!GASSERT_MSG(classId != TECH_SHIP_NO_CLASS, "shipClassId != INVALID_SHIP_CLASS_ID"))
        return;
    if (!GASSERT_MSG(ShipClassGet(classId, &record), "retval != FALSE"))
        return;
    task->resources[AI_RESOURCE_PER_TURN].numWanted = (int16_t)record.upkeep;
    task->resources[AI_RESOURCE_PER_TURN].numAssigned = 0;
}

// Scores a shipyard by the inverse of the whole turns it needs, so the quickest one ranks highest.
// A cost of 300 with industry 40 gives 7 turns and 1/7; a cost of 30 gives 0 turns and the top
// value 1.0; 21 turns or more is refused.
static double _AIBuildShipEvaluateSystem(AITask_t *task, int16_t systemId)
{
    if (!_AIBuildSystemValid(systemId) || !SolarHasShipyard(systemId))
        return _BUILD_NOT_WANTED;
    const int32_t industry = _AIBuildIndustry(systemId);
    const int32_t classId = _AIBuildShipTaskClass(task);
    if (industry <= 0 || classId == TECH_SHIP_NO_CLASS)
        return _BUILD_NOT_WANTED;
    const int16_t turns = (int16_t)(ShipClassBuildCost(classId) / industry);
    if (turns <= 0)
        return 1.0;
    return turns <= _BUILD_SHIP_MAX_TURNS ? 1.0 / (double)turns : _BUILD_NOT_WANTED;
}

static int32_t _AIBuildShipAssignSystem(AITask_t *task, int16_t systemId)
{
    const int32_t classId = _AIBuildShipTaskClass(task);
    if (classId == TECH_SHIP_NO_CLASS)
        return 0;
    return _AIBuildOrderIn(task, systemId, (int16_t)classId, 0);
}

// 1 when the turn's results hold a finished ship build of the race in the
// system.
static int32_t _AIBuildShipFinishedIn(int32_t race, int16_t systemId)
{
    for (const Result_t *r = (const Result_t *)GdlListGetFirst(ResultsGetList()); r != NULL;
         r = (const Result_t *)GdlListGetNext(r)) {
        if (r->resultClass != RESULT_ECONOMY || r->race != race || r->order == NULL ||
            r->detail != ((uint32_t)ECON_RESULT_BUILT << RESULT_DETAIL_SHIFT))
            continue;
        const EconOrder_t *o = EconomyOrderData(r->order);
        if (o != NULL && o->typeId == ECON_BUILD && o->buildType == BUILD_SHIP && o->systemId == systemId)
            return 1;
    }
    return 0;
}

// Finished also means given up. The task ends when its ship is built, when a system it holds is
// invalid or has lost its shipyard or industry, or when the ship under construction needs more
// than 20 further turns. While it holds no system and nothing is built it goes on waiting.
static int32_t _AIBuildShipIsFinished(AITask_t *task)
{
    AIBuildShipData_t *data = _AIBuildShipOf(task);
    if (data == NULL)
        return 1;
    const int32_t race = AIAgentGetRace(task->agentId);
    std::vector<int16_t> held;
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(task->systems); id != NULL;
         id = (const int16_t *)HashTableGetNext(task->systems, id))
        held.push_back(*id);
    // Results belong to one turn, so a hit is stored in the task's data, which outlasts them.
    for (int16_t systemId : held)
        if (_AIBuildShipFinishedIn(race, systemId))
            data->built = 1;
    if (data->built == 1)
        return 1;
    for (int16_t systemId : held) {
        if (!_AIBuildSystemValid(systemId))
            return 1;
        const int32_t industry = _AIBuildIndustry(systemId);
        if (!SolarHasShipyard(systemId) || industry <= 0)
            return 1;
        const Build_t *build = &GalaxyGetSystem(systemId)->currentBuild;
        // With cost 500, progress 60 and industry 20, 440 / 20 is 22 turns and the task ends; at
        // progress 90 it is 20 whole turns and the task goes on.
        if (build->type == BUILD_SHIP &&
            ((int32_t)ShipClassBuildCost(build->shipClass) - (int32_t)build->progress) / industry >
                _BUILD_SHIP_MAX_TURNS)
            return 1;
    }
    return 0;
}

const char *AIBuildRoleName(int32_t role)
{
    switch (role) {
    case AI_ROLE_SCOUT: return "Scout";
    case AI_ROLE_RAIDER: return "Raider";
    case AI_ROLE_WAR: return "War";
    case AI_ROLE_ARTILLERY: return "Artillery";
    case AI_ROLE_COMMAND: return "Command";
    case AI_ROLE_COLONY: return "Colony";
    case AI_ROLE_TRANSPORT: return "Transport";
    default: return "Invalid";
    }
}

static void _AIBuildShipDescribe(AITask_t *task, char *text)
{
    const AIBuildShipData_t *data = _AIBuildShipOf(task);
    std::snprintf(text, AI_TASK_TEXT_SIZE, "BldShp: sys=%d design=%s MINNETCR=%d NETCRALLOC=%d VIRALLOC=%d",
                  (int)AITaskGetNumSystems(task), AIBuildRoleName(data != NULL ? data->role : -1),
                  (int)task->resources[AI_RESOURCE_PER_TURN].numWanted,
                  (int)task->resources[AI_RESOURCE_PER_TURN].numAssigned,
                  (int)task->resources[AI_RESOURCE_VIRELLIUM].numAssigned);
}

// The entries are positional and must follow the member order of AITaskMethods_t. There is no
// execute entry, because the build order goes out when the system is assigned.
static const AITaskMethods_t _AIBuildShipMethods = {
    _AIBuildFreeData, NULL, _AIBuildShipIsFinished, _AIBuildShipDescribe, _AIBuildShipAssignSystem, NULL,
    _AIBuildShipEvaluateSystem, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
};

AITask_t *AIBuildShipCreateTask(AIAgent_t *agent, int32_t role)
{
    AITask_t *task =
        AITaskCreate(agent, AI_TASK_BUILD_SHIP, AI_TASK_EXPENDITURE_PRODUCTION, &_AIBuildShipMethods, NULL);
    if (task == NULL)
        return NULL;
    AIBuildShipData_t *data = (AIBuildShipData_t *)AITaskGetData(task);
    data->task = task->id;
    data->role = (int16_t)role;
    // AIAllocFundTask serves per-turn credits, then Virellium, then systems, and stops at the
    // first it can't meet. With an upkeep of 3 and 2 credits free, the task gets those 2 but no
    // system, and nothing is ordered yet.
    task->resources[AI_RESOURCE_SYSTEM].numWanted = 1;
    task->resources[AI_RESOURCE_VIRELLIUM].numWanted = 1;
    task->preemptible = 0;
    AIBuildShipSetCredits(task);
    return task;
}

int32_t AIBuildShipGetRole(int16_t taskId)
{
    AITask_t *task = AITaskGet(taskId);
    if (task == NULL || task->type != AI_TASK_BUILD_SHIP)
        return -1;
    return ((const AIBuildShipData_t *)AITaskGetData(task))->role;
}

// The roles a build-ship task may name: those with a resource index.
static int32_t _AIBuildShipDataValid(const uint8_t *bytes, uint32_t size)
{
    // The size is compared first, so the copy below reads exactly the bytes given. Copying also
    // avoids any need for the buffer to be aligned.
    if (size != sizeof(AIBuildShipData_t))
        return 0;
    AIBuildShipData_t data;
    std::memcpy(&data, bytes, sizeof(data));
    return AIUnitRoleHasResource(data.role) && (data.built == 0 || data.built == 1);
}

// ---------------------------------------------------------------------------
// Build base

typedef struct _AIBuildBaseHeaps_t {
    GHeap_t *own;
    GHeap_t *hostile;
} _AIBuildBaseHeaps_t;

// The heaps of the build-base tasks by task id: they are not saved.
static std::map<int16_t, _AIBuildBaseHeaps_t> _aiBuildBaseHeaps;

static int _AIBuildShipIdCompare(const void *a, const void *b)
{
    const int16_t x = *(const int16_t *)a;
    const int16_t y = *(const int16_t *)b;
    return x < y ? -1 : x > y ? 1 : 0;
}

static GHeap_t *_AIBuildHeapCreate(void)
{
    GHeap_t *heap = GHeapCreate(_AIBuildShipIdCompare, MemoryAllocAI, MemoryRealloc, MemoryFree, sizeof(int16_t),
                                _BUILD_HEAP_CAPACITY, GHEAP_GROWABLE);
    GASSERT(heap != NULL);
    return heap;
}

static void _AIBuildBaseDestroyHeaps(int16_t taskId)
{
    auto it = _aiBuildBaseHeaps.find(taskId);
    if (it == _aiBuildBaseHeaps.end())
        return;
    if (it->second.own != NULL)
        GHeapDestroy(it->second.own);
    if (it->second.hostile != NULL)
        GHeapDestroy(it->second.hostile);
    _aiBuildBaseHeaps.erase(it);
}

// Creates the pair on first use. The pointer stays good while other tasks add or remove entries,
// because a std::map does not move its elements, but it ends with _AIBuildBaseDestroyHeaps for the
// same task.
static _AIBuildBaseHeaps_t *_AIBuildBaseHeaps(int16_t taskId)
{
    auto it = _aiBuildBaseHeaps.find(taskId);
    if (it == _aiBuildBaseHeaps.end()) {
        _AIBuildBaseHeaps_t heaps = {_AIBuildHeapCreate(), _AIBuildHeapCreate()};
        it = _aiBuildBaseHeaps.emplace(taskId, heaps).first;
    }
    return &it->second;
}

static AIBuildBaseData_t *_AIBuildBaseOf(AITask_t *task)
{
    return task != NULL && task->type == AI_TASK_BUILD_BASE ? (AIBuildBaseData_t *)AITaskGetData(task) : NULL;
}

// The starbase of the destination sector, NULL when there is none.
static StarBase_t *_AIBuildBaseAtDestination(const AITask_t *task)
{
    // The range test comes first so that an unset or off-map destination never reaches the sector
    // lookup.
    if (task->destination.row < 0 || task->destination.row >= GalaxyGetNumRows() || task->destination.col < 0 ||
        task->destination.col >= GalaxyGetNumCols())
        return NULL;
    const Sector_t *sector = GalaxyGetSector(task->destination);
    if (sector == NULL || sector->starBaseId < 0)
        return NULL;
    return ShipStarbaseGet(sector->starBaseId);
}

static int32_t _AIBuildBaseIncomplete(const StarBase_t *base) { return base->built < base->cost; }

// Refreshes the strengths in a fixed order: own ships, enemy ships plus an unfriendly starbase at
// the destination, then the effective strength after both. The hostile ships are not collected
// here, so a change in hostile movements shows only after the next plan. A hostileBase of -1
// stands for none.
static void _AIBuildBaseUpdateStrengths(AITask_t *task)
{
    AIBuildBaseData_t *data = _AIBuildBaseOf(task);
    if (data == NULL)
        return;
    _AIBuildBaseHeaps_t *heaps = _AIBuildBaseHeaps(task->id);
    AITaskCopyShipsToHeap(task, heaps->own);
    AITaskComputeOwnStrength(task);
    const StarBase_t *base = _AIBuildBaseAtDestination(task);
    const int32_t race = AIAgentGetRace(task->agentId);
    const int32_t hostileBase = base != NULL && !AIDipEvalIsFriendly(base->owner, race) ? base->starBaseId : -1;
    AITaskComputeEnemyStrength(task, heaps->hostile, hostileBase);
    AITaskComputeEffectiveStrength(task);
    data->strengthsOutOfDate = 0;
}

// Lets ships join and leave cheaply: an assignment or release only raises the flag, and the next
// reader pays for one recomputation however many ships changed.
static void _AIBuildBaseStrengthsCurrent(AITask_t *task)
{
    const AIBuildBaseData_t *data = _AIBuildBaseOf(task);
    if (data != NULL && data->strengthsOutOfDate)
        _AIBuildBaseUpdateStrengths(task);
}

static int32_t _AIBuildBaseClassOfRole(int32_t race, int32_t role)
{
    return race >= 0 ? TechResultShipOfRole(race, role) : TECH_SHIP_NO_CLASS;
}

static void _AIBuildBasePlan(AITask_t *task)
{
    AIBuildBaseData_t *data = _AIBuildBaseOf(task);
    if (data == NULL)
        return;
    AIAgent_t *agent = AIAgentGet(task->agentId);
    const int32_t race = AIAgentGetRace(task->agentId);
    const int32_t classId = _AIBuildBaseClassOfRole(race, data->baseRole);
    ShipClassRecord_t record;
    task->resources[AI_RESOURCE_PER_TURN].numWanted =
        (int16_t)(classId != TECH_SHIP_NO_CLASS && ShipClassGet(classId, &record) ? record.upkeep : 0);
    task->roleMask |= _BUILD_BASE_ROLE_MASK;
    task->resources[_BUILD_RESOURCE_BUILDERS].numWanted = 1;
    // A usable rally point is kept, so ships already on their way are not redirected at each plan.
    // AIAllocBestTaskForShip skips the task while its location is unset.
    if (!AITaskLocationUsable(task))
        task->location = AITaskChooseRallyPoint(task, task->destination, 1);
    data->threatened = AITaskTargetThreatened(task, 1, task->destination);
    _AIBuildBaseHeaps_t *heaps = _AIBuildBaseHeaps(task->id);
    // Cleared first, or ships from the last plan would still be counted.
    GHeapClear(heaps->hostile);
    AIMilEvalCollectReachingShips(agent, task->destination, -1, task->state == AI_TASK_STATE_ASSEMBLED ? 1 : 2,
                                  heaps->hostile);
    // Called outright rather than through the flag, since the hostile heap has been refilled even
    // if the task's own ships have not changed.
    _AIBuildBaseUpdateStrengths(task);
}

// Rates a ship for this task during the sweeps. Ships the task doesn't hold are taken only to fill
// a gap; those it holds skip that test, or the group would turn away its own members as soon as it
// was strong enough.
static double _AIBuildBaseEvaluateShip(AITask_t *task, int16_t shipId)
{
    const AIShipUnit_t *unit = AIUnitGetShipUnit(shipId);
    if (!GASSERT_MSG(unit != NULL, "shipUnit != NULL"))
        return _BUILD_NOT_WANTED;
    // previousTask is the holder when the allocation began, taskId the holder at this point of the
    // sweeps; the two differ once a ship has been moved.
    const int32_t heldBefore = unit->previousTask == task->id;
    const int32_t heldNow = unit->taskId == task->id;
    // An assembled group takes no newcomers, only ships it had at the start of the allocation.
    if (task->state == AI_TASK_STATE_ASSEMBLED && !heldBefore)
        return _BUILD_NOT_WANTED;
    if (!AITaskCheckRoute(task, shipId, NULL))
        return _BUILD_NOT_WANTED;
    _AIBuildBaseStrengthsCurrent(task);
    if (!heldNow) {
        if (unit->role == AI_ROLE_TRANSPORT) {
            if (task->resources[_BUILD_RESOURCE_BUILDERS].numAssigned >= _BUILD_BASE_MAX_BUILDERS)
                return _BUILD_NOT_WANTED;
        } else if (task->effectiveStrength >= task->enemyStrength) {
            // Escorts join only while the enemy is stronger. With no enemy, 0 against 0 already
            // counts as enough and the builders go alone.
            return _BUILD_NOT_WANTED;
        }
    }
    double value = AIEconEvalRescale((double)AITaskGetRootPriority(task->id), 10.0, 100.0);
    // Makes holding a ship worth something: at a base value of 50 the holder offers 80, so a rival
    // bidding 75 does not get it. This keeps ships from swapping between tasks of similar worth.
    if (heldNow || heldBefore)
        value += _BUILD_BASE_HELD_BONUS;
    return value;
}

// Measures progress only on the empire's own base, with the group assembled and a builder present.
// Built 180 of 200 is 0.9 and counts, 160 is 0.8 and does not. The test for a cost above 0 guards
// the division.
int32_t AIBuildBaseNearlyDone(AITask_t *task)
{
    const StarBase_t *base = _AIBuildBaseAtDestination(task);
    if (base == NULL || base->owner != AIAgentGetRace(task->agentId) || task->state != AI_TASK_STATE_ASSEMBLED ||
        task->resources[_BUILD_RESOURCE_BUILDERS].numAssigned < 1)
        return 0;
    return _AIBuildBaseIncomplete(base) && base->cost > 0.0 && base->built / base->cost >= _BUILD_BASE_NEARLY_DONE;
}

static int32_t _AIBuildBaseIsReady(AITask_t *task)
{
    const AIBuildBaseData_t *data = _AIBuildBaseOf(task);
    if (data == NULL)
        return 0;
    const int32_t nearlyDone = AIBuildBaseNearlyDone(task);
    _AIBuildBaseStrengthsCurrent(task);
    // An enemy strength of 100 calls for an effective strength of at least 90, but only under
    // threat. A base that is nearly done is exempt, so that the builders can stay to finish it.
    if (data->threatened && !nearlyDone && task->enemyStrength * _BUILD_BASE_STRENGTH_MARGIN > task->effectiveStrength)
        return 0;
    // A threatened starbase project needs two builders, other cases one. _AIBuildBaseEvaluateShip
    // stops admitting new builders at the same number, so the higher need can still be met.
    const int32_t needed =
        data->baseRole == AI_ROLE_STARBASE && data->threatened && !nearlyDone ? _BUILD_BASE_MAX_BUILDERS : 1;
    return task->resources[_BUILD_RESOURCE_BUILDERS].numAssigned >= needed;
}

static int32_t _AIBuildBaseAssignShip(AITask_t *task, int16_t shipId)
{
    const int32_t done = AITaskDefaultAssignShip(task, shipId);
    AIBuildBaseData_t *data = _AIBuildBaseOf(task);
    if (data != NULL)
        data->strengthsOutOfDate = 1;
    return done;
}

static void _AIBuildBaseReleaseShip(AITask_t *task, int16_t shipId)
{
    AITaskDefaultReleaseShip(task, shipId);
    AIBuildBaseData_t *data = _AIBuildBaseOf(task);
    if (data != NULL)
        data->strengthsOutOfDate = 1;
}

// The working task forces of the task's ships, each once, in the order of
// the ship list.
static std::vector<TaskForce_t *> _AIBuildBaseForces(AITask_t *task)
{
    std::vector<TaskForce_t *> forces;
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(task->ships); id != NULL;
         id = (const int16_t *)HashTableGetNext(task->ships, id)) {
        TaskForce_t *force = AIUnitShipTaskForce(*id);
        if (force == NULL)
            continue;
        int32_t seen = 0;
        for (const TaskForce_t *f : forces)
            seen |= f->taskForceId == force->taskForceId;
        if (!seen)
            forces.push_back(force);
    }
    return forces;
}

// Gives missions only to forces already in the destination sector. Those unable to build are set
// to engage; builders start or continue a base that is missing or incomplete. On a complete base
// they upgrade it if the race has a starbase class, otherwise their mission is left as it was.
static void _AIBuildBaseArrive(AITask_t *task)
{
    const int32_t race = AIAgentGetRace(task->agentId);
    const StarBase_t *base = _AIBuildBaseAtDestination(task);
    for (TaskForce_t *force : _AIBuildBaseForces(task)) {
        if (!GalaxySectorPosEqual(force->sectorPos, task->destination))
            continue;
        if ((force->abilityMask & _BUILD_BASE_BUILDER_ABILITY) == 0)
            force->mission = TF_MISSION_ENGAGE;
        else if (base == NULL || _AIBuildBaseIncomplete(base))
            force->mission = MISSION_BUILD_STARBASE;
        else if (_AIBuildBaseClassOfRole(race, AI_ROLE_STARBASE) != TECH_SHIP_NO_CLASS)
            force->mission = MISSION_UPGRADE_STARBASE;
    }
}

static void _AIBuildBaseExecute(AITask_t *task)
{
    AITaskUpdateState(task);
    if (task->state == AI_TASK_STATE_ASSEMBLED) {
        AITaskMergeTaskForces(task);
        // All forces that move get the slowest one's speed, so escorts don't outrun the builders.
        const int32_t speed = (int32_t)AITaskMinTaskForceSpeed(task);
        int32_t moved = 0;
        std::vector<int32_t> away;
        for (const TaskForce_t *force : _AIBuildBaseForces(task))
            if (!GalaxySectorPosEqual(force->sectorPos, task->destination))
                away.push_back(force->taskForceId);
        for (int32_t id : away) {
            AITaskMoveTaskForce(task, id, task->destination, 0, speed, _BUILD_BASE_AVOID_PREFERRED,
                                _BUILD_BASE_AVOID_REQUIRED);
            moved = 1;
        }
        // Missions wait until no force had to be moved: one straggler holds back the whole group,
        // so building does not begin without its escort.
        if (!moved)
            _AIBuildBaseArrive(task);
    } else if (task->state == AI_TASK_STATE_GATHERING) {
        AITaskSplitAndMove(task, task->location);
        if (GalaxySectorPosEqual(task->location, task->destination))
            _AIBuildBaseArrive(task);
    }
}

// Ends the task on success and on a lost goal alike: a sector that is no longer unclaimed, or a
// base of another race there, leaves nothing to build. No base yet means the work goes on.
static int32_t _AIBuildBaseIsFinished(AITask_t *task)
{
    if (!AIDipEvalIsSectorUnclaimed(AIAgentGet(task->agentId), task->destination))
        return 1;
    const StarBase_t *base = _AIBuildBaseAtDestination(task);
    if (base == NULL)
        return 0;
    if (base->owner != AIAgentGetRace(task->agentId))
        return 1;
    return !_AIBuildBaseIncomplete(base);
}

static void _AIBuildBaseDescribe(AITask_t *task, char *text)
{
    const AIBuildBaseData_t *data = _AIBuildBaseOf(task);
    std::snprintf(text, AI_TASK_TEXT_SIZE, "BuildBase: type=%s sector= %d,%d MINNETCR=%d NETCRALLOC=%d",
                  data != NULL && data->baseRole == AI_ROLE_OUTPOST ? "Outpost" : "Star Base",
                  (int)task->destination.row, (int)task->destination.col,
                  (int)task->resources[AI_RESOURCE_PER_TURN].numWanted,
                  (int)task->resources[AI_RESOURCE_PER_TURN].numAssigned);
}

static void _AIBuildBaseFree(AITask_t *task)
{
    // The heaps live outside task->data and are found by the task's id, so freeing the data alone
    // would leak them.
    _AIBuildBaseDestroyHeaps(task->id);
    _AIBuildFreeData(task);
}

static const AITaskMethods_t _AIBuildBaseMethods = {
    _AIBuildBaseFree,       _AIBuildBaseExecute,      _AIBuildBaseIsFinished, _AIBuildBaseDescribe, NULL, NULL, NULL,
    _AIBuildBaseAssignShip, _AIBuildBaseReleaseShip, _AIBuildBaseEvaluateShip, NULL, NULL, _AIBuildBasePlan,
    _AIBuildBaseIsReady,
};

AITask_t *AIBuildBaseTaskCreate(AIAgent_t *agent, int32_t baseRole, SectorPos_t sector)
{
    AITask_t *task =
        AITaskCreate(agent, AI_TASK_BUILD_BASE, AI_TASK_EXPENDITURE_MILITARY, &_AIBuildBaseMethods, NULL);
    if (task == NULL)
        return NULL;
    AIBuildBaseData_t *data = (AIBuildBaseData_t *)AITaskGetData(task);
    data->task = task->id;
    data->baseRole = baseRole;
    data->strengthsOutOfDate = 1;
    task->destination = sector;
    // Allows AIAllocFreeLowerTasks to take its ships for a more important task when both want
    // colony ships or transports.
    task->preemptible = 1;
    _AIBuildBaseHeaps(task->id);
    return task;
}

// A build-base task builds an outpost or upgrades to a starbase.
static int32_t _AIBuildBaseDataValid(const uint8_t *bytes, uint32_t size)
{
    if (size != sizeof(AIBuildBaseData_t))
        return 0;
    AIBuildBaseData_t data;
    std::memcpy(&data, bytes, sizeof(data));
    return data.baseRole == AI_ROLE_OUTPOST || data.baseRole == AI_ROLE_STARBASE;
}

// ---------------------------------------------------------------------------
// Build wonder

static AIBuildWonderData_t *_AIBuildWonderOf(AITask_t *task)
{
    return task != NULL && task->type == AI_TASK_BUILD_WONDER ? (AIBuildWonderData_t *)AITaskGetData(task) : NULL;
}

static void _AIBuildWonderFree(AITask_t *task)
{
    const AIBuildWonderData_t *data = _AIBuildWonderOf(task);
    if (data != NULL && data->systemId != INVALID_SOLAR_SYSTEM_ID) {
        AISystemUnit_t *unit = AIUnitGetSystemUnit(data->systemId);
        // Released only if this task still holds the system; otherwise another task's claim would
        // be wiped. Left set, the id would keep AIAllocCollectCandidateSystems from offering the
        // system again.
        if (unit != NULL && unit->taskId == task->id)
            unit->taskId = -1;
    }
    _AIBuildFreeData(task);
}

// The site was fixed when the task was created, so the offered system is ignored and the stored
// one used. The task must hold no system yet, or the structure could be ordered twice.
static int32_t _AIBuildWonderAssignSystem(AITask_t *task, int16_t systemId)
{
    const AIBuildWonderData_t *data = _AIBuildWonderOf(task);
    if (data == NULL || !GASSERT_MSG(HashTableGetSize(task->systems) == 0, "HashTableGetSize(task->systems) == 0"))
        return 0;
    (void)systemId;
    return _AIBuildOrderIn(task, data->systemId, -1, data->structureId);
}

// Accepts exactly one system, so the candidate list built for this task has at most one entry and
// the wonder goes where it was planned.
static double _AIBuildWonderEvaluateSystem(AITask_t *task, int16_t systemId)
{
    const AIBuildWonderData_t *data = _AIBuildWonderOf(task);
    return data != NULL && data->systemId == systemId ? _BUILD_WANTED : _BUILD_NOT_WANTED;
}

static int32_t _AIBuildWonderIsFinished(AITask_t *task)
{
    const AIBuildWonderData_t *data = _AIBuildWonderOf(task);
    if (data == NULL || !_AIBuildSystemValid(data->systemId))
        return 1;
    const int16_t systemId = data->systemId;
    const int32_t industry = _AIBuildIndustry(systemId);
    // Done when the structure stands, but also when the site has no industry left or can no longer
    // build it. The industry test also protects the division further down.
    if (SolarHasStructure(systemId, (StructureId)data->structureId) || industry <= 0 ||
        !AIEconEvalCanBuild(AIAgentGet(task->agentId), systemId, data->structureId))
        return 1;
    const Build_t *build = &GalaxyGetSystem(systemId)->currentBuild;
    if (build->type != BUILD_STRUCTURE)
        return 0;
    StructureDef_t def;
    if (!EdificeGet((uint16_t)data->structureId, &def))
        return 1;
    // With cost 600 and industry 20, progress 80 leaves 26 turns and ends the task, while progress
    // 100 leaves 25 and keeps it.
    return (uint16_t)(((int32_t)def.buildCost - (int32_t)build->progress) / industry) > _BUILD_WONDER_MAX_TURNS;
}

static void _AIBuildWonderDescribe(AITask_t *task, char *text)
{
    const AIBuildWonderData_t *data = _AIBuildWonderOf(task);
    if (data == NULL ||
        !GASSERT_MSG(data->systemId != INVALID_SOLAR_SYSTEM_ID, "wonderTask->systemId != INVALID_SOLAR_SYSTEM_ID") ||
        !_AIBuildSystemValid(data->systemId)) {
        text[0] = '\0';
        return;
    }
    std::snprintf(text, AI_TASK_TEXT_SIZE, "Build Wonder: syscnt=%d system=%s, strId=%d",
                  (int)AITaskGetNumSystems(task), GalaxyGetSystem(data->systemId)->name, (int)data->structureId);
}

static const AITaskMethods_t _AIBuildWonderMethods = {
    _AIBuildWonderFree, NULL, _AIBuildWonderIsFinished, _AIBuildWonderDescribe, _AIBuildWonderAssignSystem, NULL,
    _AIBuildWonderEvaluateSystem, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
};

AITask_t *AIBuildWonderCreateTask(AIAgent_t *agent, int16_t systemId, int16_t structureId)
{
    AITask_t *task =
        AITaskCreate(agent, AI_TASK_BUILD_WONDER, AI_TASK_EXPENDITURE_PRODUCTION, &_AIBuildWonderMethods, NULL);
    if (task == NULL)
        return NULL;
    AIBuildWonderData_t *data = (AIBuildWonderData_t *)AITaskGetData(task);
    data->task = task->id;
    data->systemId = systemId;
    data->structureId = structureId;
    task->resources[AI_RESOURCE_SYSTEM].numWanted = 1;
    task->preemptible = 0;
    return task;
}

// A wonder task names a system of the galaxy and a structure id.
static int32_t _AIBuildWonderDataValid(const uint8_t *bytes, uint32_t size)
{
    if (size != sizeof(AIBuildWonderData_t))
        return 0;
    AIBuildWonderData_t data;
    std::memcpy(&data, bytes, sizeof(data));
    return AILoadSystemIdValid(data.systemId) && data.structureId >= 0 && data.structureId <= MAX_STRUCTURE_ID;
}

// ---------------------------------------------------------------------------
// After load and installation

// The owning task's id is the first word of every build task's data.
static void _AIBuildAfterLoad(AITask_t *task)
{
    if (task->data != NULL && task->dataSize >= sizeof(int32_t)) {
        const int32_t id = task->id;
        std::memcpy(task->data, &id, sizeof(id));
    }
}

static void _AIBuildBaseAfterLoad(AITask_t *task)
{
    _AIBuildAfterLoad(task);
    AIBuildBaseData_t *data = _AIBuildBaseOf(task);
    if (data == NULL)
        return;
    // The live heaps are kept in _aiBuildBaseHeaps, so loaded values for these fields mean nothing
    // and are zeroed.
    data->ownHeap = 0;
    data->hostileHeap = 0;
    // Heaps may remain from a task that had the same id before the load. They are replaced by
    // empty ones, which the next plan fills.
    _AIBuildBaseDestroyHeaps(task->id);
    _AIBuildBaseHeaps(task->id);
}

void AIBuildInstallTypes(void)
{
    AITaskSetTypeMethods(AI_TASK_BUILD_SHIP, &_AIBuildShipMethods);
    AITaskSetTypeLoadHook(AI_TASK_BUILD_SHIP, _AIBuildAfterLoad);
    AITaskSetTypeDataCheck(AI_TASK_BUILD_SHIP, _AIBuildShipDataValid);
    AITaskSetTypeMethods(AI_TASK_BUILD_BASE, &_AIBuildBaseMethods);
    AITaskSetTypeLoadHook(AI_TASK_BUILD_BASE, _AIBuildBaseAfterLoad);
    AITaskSetTypeDataCheck(AI_TASK_BUILD_BASE, _AIBuildBaseDataValid);
    AITaskSetTypeMethods(AI_TASK_BUILD_WONDER, &_AIBuildWonderMethods);
    AITaskSetTypeLoadHook(AI_TASK_BUILD_WONDER, _AIBuildAfterLoad);
    AITaskSetTypeDataCheck(AI_TASK_BUILD_WONDER, _AIBuildWonderDataValid);
}
