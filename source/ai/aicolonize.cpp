// The colonize and terraform tasks.
//
// The two types differ only in their data's layout, their ship valuation,
// the mission given at the target and their end test; everything else runs
// once over a view of either type's data.
#include "source/ai/aicolonize.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "lib/detmath/detmath.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/ai/ai.h"
#include "source/ai/aiagent.h"
#include "source/ai/aidipeval.h"
#include "source/ai/aieconeval.h"
#include "source/ai/aiempire.h"
#include "source/ai/aimap.h"
#include "source/ai/aimileval.h"
#include "source/ai/aitask.h"
#include "source/ai/aiunit.h"
#include "source/game/map/gridmap.h"
#include "source/game/military/mission.h"
#include "source/game/planval.h"
#include "source/game/ship.h"
#include "source/game/starbase.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/sysquery.h"

#define AI_COLONIZE_RESOURCE_COLONY 6       // resource entry of role 5, colony ships
#define AI_TERRAFORM_CREDITS_WANTED 100
#define AI_COLONIZE_ROLE_MASK 0x3Fu         // roles 0-5
#define AI_COLONIZE_THREAT_ROLE 1
#define AI_COLONIZE_RALLY_ZONES 2
#define AI_COLONIZE_ALL_RACES (-1)
#define AI_COLONIZE_REACH_ASSEMBLED 1       // turns a hostile ship may need to reach the target
#define AI_COLONIZE_REACH_GATHERING 2
#define AI_COLONIZE_HEAP_GROWTH 100
#define AI_COLONIZE_PREFERRED_AVOID 19u
#define AI_COLONIZE_REQUIRED_AVOID 4u
#define AI_COLONIZE_READY_SHARE 0.75        // of the enemy strength a threatened task must match
// Returned for a ship the task can't use or doesn't need. A usable ship's value is built from
// priority, bonus and site parts instead.
#define AI_COLONIZE_NOT_WANTED (-1.0)
#define AI_COLONIZE_PRIORITY_RANGE 10.0
#define AI_COLONIZE_PRIORITY_SCALE 100.0
#define AI_COLONIZE_OWN_SHIP_BONUS 30.0
#define AI_COLONIZE_MAP_RANGE 100.0
#define AI_COLONIZE_VALUE_SCALE 9.0
#define AI_TERRAFORM_GROWTH_TURNS 50.0
#define AI_TERRAFORM_LARGE_SYSTEM 75u       // maximum population from which one habitable planet is enough
#define AI_TERRAFORM_NEVER_SETTLED_CLIMATE 3

// The two heaps of a task, by task id (not part of the saved bytes).
typedef struct _AIColonizeHeaps_t {
    // Ship ids of 2 bytes, copied from the task's ship table at every strength update.
    GHeap_t *own;
    // Ids of hostile ships near enough to reach the destination. Refilled by the plan step only,
    // so strength updates between two plans reuse the same list.
    GHeap_t *hostile;
} _AIColonizeHeaps_t;

// The map owns the heaps. An entry is made when a task is created or loaded and goes away when the
// task's data is freed.
static std::map<int16_t, _AIColonizeHeaps_t> _aiColonizeHeaps;

// The fields both types share, wherever the type keeps them.
typedef struct _AIColonizeView_t {
    // The pointers lead into the task's own data, so a write through them changes the bytes that
    // get saved. They hold only as long as task->data does.
    int32_t *task;
    int16_t *systemId;
    int32_t *threatened;
    int32_t *strengthsStale;
    int32_t terraform;  // 1 for a terraform task
    // A copy, unlike the pointers above: writing it here would not reach the task. Stays 0 for a
    // colonize task.
    int32_t improve;
} _AIColonizeView_t;

// Gives 1 and a filled view for a colonize or terraform task. A null task, one without data or one
// of another type gives 0, which is how the shared code below turns such tasks away.
static int32_t _AIColonizeView(const AITask_t *task, _AIColonizeView_t *view)
{
    // Cleared before the tests, so a failed call leaves null pointers, and a colonize task, which
    // sets neither flag, reads terraform and improve as 0.
    std::memset(view, 0, sizeof(*view));
    if (task == NULL || task->data == NULL)
        return 0;
    if (task->type == AI_TASK_COLONIZE) {
        AIColonizeData_t *data = (AIColonizeData_t *)task->data;
        view->task = &data->task;
        view->systemId = &data->systemId;
        view->threatened = &data->threatened;
        view->strengthsStale = &data->strengthsStale;
        return 1;
    }
    if (task->type == AI_TASK_TERRAFORM) {
        AITerraformData_t *data = (AITerraformData_t *)task->data;
        view->task = &data->task;
        view->systemId = &data->systemId;
        view->threatened = &data->threatened;
        view->strengthsStale = &data->strengthsStale;
        view->terraform = 1;
        view->improve = data->improve;
        return 1;
    }
    return 0;
}

// Orders ship ids ascending. It reads both elements as int16_t, so it must stay in step with the
// element size given to GHeapCreate.
static int _AIColonizeIdCompare(const void *a, const void *b)
{
    const int16_t x = *(const int16_t *)a;
    const int16_t y = *(const int16_t *)b;
    return x < y ? -1 : x > y ? 1 : 0;
}

static GHeap_t *_AIColonizeHeapCreate(void)
{
    GHeap_t *heap = GHeapCreate(_AIColonizeIdCompare, MemoryAllocAI, MemoryRealloc, MemoryFree, sizeof(int16_t),
                                AI_COLONIZE_HEAP_GROWTH, GHEAP_GROWABLE);
    GASSERT(heap != NULL);
    return heap;
}

static void _AIColonizeHeapsFree(int16_t taskId)
{
    auto found = _aiColonizeHeaps.find(taskId);
    // A task without heaps is no error: freeing twice, or before any were made, does nothing.
    if (found == _aiColonizeHeaps.end())
        return;
    if (found->second.own != NULL)
        GHeapDestroy(found->second.own);
    if (found->second.hostile != NULL)
        GHeapDestroy(found->second.hostile);
    // The entry goes last, since the heap pointers are read from it. Once it is gone, lookups by
    // this id give NULL instead of destroyed heaps.
    _aiColonizeHeaps.erase(found);
}

// Two new empty heaps for the task (any it had are destroyed).
static void _AIColonizeHeapsMake(int16_t taskId)
{
    // Writing over an existing entry would leak its two heaps, so they are destroyed first. That
    // lets the load step call this whatever the map holds for the id.
    _AIColonizeHeapsFree(taskId);
    _AIColonizeHeaps_t heaps;
    heaps.own = _AIColonizeHeapCreate();
    heaps.hostile = _AIColonizeHeapCreate();
    _aiColonizeHeaps[taskId] = heaps;
}

// NULL both for a task of another type and for an id without heaps. The map keeps ownership, so
// the caller must not destroy the result.
GHeap_t *AIColonizeOwnShips(const AITask_t *task)
{
    _AIColonizeView_t view;
    if (!_AIColonizeView(task, &view))
        return NULL;
    auto found = _aiColonizeHeaps.find(task->id);
    return found != _aiColonizeHeaps.end() ? found->second.own : NULL;
}

GHeap_t *AIColonizeHostileShips(const AITask_t *task)
{
    _AIColonizeView_t view;
    if (!_AIColonizeView(task, &view))
        return NULL;
    auto found = _aiColonizeHeaps.find(task->id);
    return found != _aiColonizeHeaps.end() ? found->second.hostile : NULL;
}

// The task's target system ("system != NULL" when it names none).
static SolarSystem_t *_AIColonizeSystem(const _AIColonizeView_t *view)
{
    // The assertion does not replace the null check: callers still test the result and take their
    // own way out.
    SolarSystem_t *system = AISystemGet(*view->systemId);
    GASSERT_MSG(system != NULL, "system != NULL");
    return system;
}

static const Planet_t *_AIColonizePlanets(int16_t systemId)
{
    // GalaxyGetSystem is asked only for ids that AISystemGet knows; any other id gives NULL, which
    // callers must handle.
    const SolarSystem_t *ext = AISystemGet(systemId) != NULL ? GalaxyGetSystem(systemId) : NULL;
    return ext != NULL ? ext->planets : NULL;
}

// ---------------------------------------------------------------------------
// Creation

static AITask_t *_AIColonizeCreate(AIAgent_t *agent, int32_t type, int16_t systemId, int32_t improve)
{
    if (!GASSERT_MSG(AISystemGet(systemId) != NULL, "system != NULL"))
        return NULL;
    AITask_t *task = AITaskCreate(agent, type, AI_TASK_EXPENDITURE_MILITARY, NULL, NULL);
    if (task == NULL)
        return NULL;
    if (type == AI_TASK_COLONIZE) {
        AIColonizeData_t *data = (AIColonizeData_t *)task->data;
        data->task = task->id;
        data->systemId = systemId;
        // A colonize task sets no wanted resources here; its colony ship is first asked for in the
        // plan step. The terraform branch below asks for its ship and credits at once.
        task->preemptible = 1;
    } else {
        AITerraformData_t *data = (AITerraformData_t *)task->data;
        data->task = task->id;
        data->systemId = systemId;
        // Any nonzero argument is stored as 1, because AITerraformCheckData accepts only 0 or 1 in
        // the saved field. An argument of 5, for example, is kept as 1.
        data->improve = improve != 0;
        task->resources[AI_COLONIZE_RESOURCE_COLONY].numWanted = 1;
        task->resources[AI_COLONIZE_RESOURCE_COLONY].numAssigned = 0;
        task->resources[AI_RESOURCE_CREDITS].numWanted = AI_TERRAFORM_CREDITS_WANTED;
        task->resources[AI_RESOURCE_CREDITS].numAssigned = 0;
        task->preemptible = 0;
    }
    // The destination is fixed here from the system's sector. Movement, arrival, threat and end
    // tests all use it rather than looking up the system's position again.
    SolarGetSectorPos(systemId, &task->destination);
    // Needs task->id, so it follows the creation. The plan and strength steps take their heaps
    // from this entry.
    _AIColonizeHeapsMake(task->id);
    return task;
}

AITask_t *AIColonizeTaskCreate(AIAgent_t *agent, int16_t systemId)
{
    return _AIColonizeCreate(agent, AI_TASK_COLONIZE, systemId, 0);
}

AITask_t *AITerraformTaskCreate(AIAgent_t *agent, int16_t systemId, int32_t improve)
{
    return _AIColonizeCreate(agent, AI_TASK_TERRAFORM, systemId, improve);
}

int16_t AITerraformGetSystem(int16_t taskId)
{
    const AITask_t *task = AITaskGet(taskId);
    // The type is checked before the cast because the two data layouts differ. An unknown id or a
    // task of another type gives the invalid system id.
    if (task == NULL || task->type != AI_TASK_TERRAFORM || task->data == NULL)
        return INVALID_SOLAR_SYSTEM_ID;
    return ((const AITerraformData_t *)task->data)->systemId;
}

// ---------------------------------------------------------------------------
// Strengths and plan

static void _AIColonizeUpdateStrengths(AITask_t *task)
{
    // Recomputes the task's strengths from its present ships and the hostile ships last collected,
    // then clears the stale flag so that later readers don't repeat the work until a ship is
    // assigned or released.
    _AIColonizeView_t view;
    if (!_AIColonizeView(task, &view))
        return;
    AITaskCopyShipsToHeap(task, AIColonizeOwnShips(task));
    // -1 means no starbase to count. The id is filled in only when a base stands in the target
    // sector and its owner is not friendly to the agent's race.
    int32_t starBaseId = -1;
    const Sector_t *sector = GalaxyGetSector(task->destination);
    if (sector != NULL && sector->starBaseId != SECTOR_NONE) {
        const StarBase_t *base = ShipStarbaseGet(sector->starBaseId);
        if (base != NULL && !AIDipEvalIsFriendly(AIAgentGetRace(task->agentId), base->owner))
            starBaseId = sector->starBaseId;
    }
    AITaskComputeEnemyStrength(task, AIColonizeHostileShips(task), starBaseId);
    AITaskComputeOwnStrength(task);
    AITaskComputeEffectiveStrength(task);
    *view.strengthsStale = 0;
}

void AIColonizeUpdateStrengths(AITask_t *task) { _AIColonizeUpdateStrengths(task); }
void AITerraformUpdateStrengths(AITask_t *task) { _AIColonizeUpdateStrengths(task); }

static void _AIColonizePlan(AITask_t *task)
{
    _AIColonizeView_t view;
    if (!_AIColonizeView(task, &view))
        return;
    // Adds bits 0-5 and keeps role bits already set.
    task->roleMask |= AI_COLONIZE_ROLE_MASK;
    task->resources[AI_COLONIZE_RESOURCE_COLONY].numWanted = 1;
    // A usable rally point is kept from plan to plan; a new one is chosen only when the old one no
    // longer serves, so gathering ships aren't redirected each time.
    if (!AITaskLocationUsable(task))
        task->location = AITaskChooseRallyPoint(task, task->destination, AI_COLONIZE_RALLY_ZONES);
    *view.threatened = AITaskTargetThreatened(task, AI_COLONIZE_THREAT_ROLE, task->destination);
    GHeap_t *hostile = AIColonizeHostileShips(task);
    if (hostile != NULL) {
        // The heap outlives the plan, so it is emptied first; otherwise ships from earlier plans,
        // perhaps gone by now, would stay in the list.
        GHeapClear(hostile);
        // Ships still gathering need longer to get there, so hostile ships up to 2 turns away
        // count; once the task is assembled only those within 1 turn do.
        const int32_t turns =
            task->state == AI_TASK_STATE_ASSEMBLED ? AI_COLONIZE_REACH_ASSEMBLED : AI_COLONIZE_REACH_GATHERING;
        AIMilEvalCollectReachingShips(AIAgentGet(task->agentId), task->destination, AI_COLONIZE_ALL_RACES, turns,
                                      hostile);
    }
    // Called directly instead of marking the strengths stale, because the hostile list has just
    // changed. It must come after the collecting above, or the enemy strength would rest on the
    // previous list.
    _AIColonizeUpdateStrengths(task);
}

void AIColonizePlan(AITask_t *task) { _AIColonizePlan(task); }
void AITerraformPlan(AITask_t *task) { _AIColonizePlan(task); }

// ---------------------------------------------------------------------------
// Ships

static int32_t _AIColonizeAssignShip(AITask_t *task, int16_t shipId)
{
    // The strengths are only marked stale here. The next evaluation or readiness test recomputes
    // them, so several assignments in a row cost one update.
    const int32_t assigned = AITaskDefaultAssignShip(task, shipId);
    _AIColonizeView_t view;
    if (_AIColonizeView(task, &view))
        *view.strengthsStale = 1;
    return assigned;
}

static void _AIColonizeReleaseShip(AITask_t *task, int16_t shipId)
{
    // As with assigning, the strengths are left stale for the next reader to refresh.
    AITaskDefaultReleaseShip(task, shipId);
    _AIColonizeView_t view;
    if (_AIColonizeView(task, &view))
        *view.strengthsStale = 1;
}

int32_t AIColonizeAssignShip(AITask_t *task, int16_t shipId) { return _AIColonizeAssignShip(task, shipId); }
int32_t AITerraformAssignShip(AITask_t *task, int16_t shipId) { return _AIColonizeAssignShip(task, shipId); }
void AIColonizeReleaseShip(AITask_t *task, int16_t shipId) { _AIColonizeReleaseShip(task, shipId); }
void AITerraformReleaseShip(AITask_t *task, int16_t shipId) { _AIColonizeReleaseShip(task, shipId); }

// The colony-value map of the agent at the destination (0 without one).
static double _AIColonizeSiteValue(const AITask_t *task)
{
    const AIAgent_t *agent = AIAgentGet(task->agentId);
    // Each missing link, be it agent, map or grid, passes NULL on to the next test, so the result
    // falls back to 0.
    AIMap_t *map = agent != NULL ? AIEmpireGetColonyValueMap(agent) : NULL;
    const GridMap_t *grid = map != NULL ? AIMapGetGrid(map) : NULL;
    return grid != NULL ? GridMapGetClipped(grid, task->destination.row, task->destination.col) : 0.0;
}

// How soon the system fills: 9 for a full one, down to 0 at 50 turns or more.
static double _AIColonizeGrowthValue(int16_t systemId)
{
    const SolarSystem_t *system = AISystemGet(systemId);
    if (system == NULL)
        return 0.0;
    const uint32_t maxPopulation = SolarGetMaxPopulation(systemId);
    if (maxPopulation == 0)
        return 0.0;
    const int32_t growth = system->output[SOLAR_MODE_PROJECTION].growth;
    // Both populations are widened to signed 64 bits, so a population above the maximum doesn't
    // wrap round. With a maximum of 100, a population of 60 and a growth of 4 this gives 10 turns.
    // Growth of zero or less counts as 1, giving 40 turns for the same system.
    double turns = (double)((int64_t)maxPopulation - (int64_t)system->population) / (growth > 0 ? growth : 1);
    if (turns > AI_TERRAFORM_GROWTH_TURNS)
        turns = AI_TERRAFORM_GROWTH_TURNS;
    return AI_COLONIZE_VALUE_SCALE - AIEconEvalRescale(turns, AI_TERRAFORM_GROWTH_TURNS, AI_COLONIZE_VALUE_SCALE);
}

static double _AIColonizeEvaluateShip(AITask_t *task, int16_t shipId)
{
    _AIColonizeView_t view;
    if (!_AIColonizeView(task, &view))
        return AI_COLONIZE_NOT_WANTED;
    const AIShipUnit_t *unit = AIUnitGetShipUnit(shipId);
    if (!GASSERT_MSG(unit != NULL, "shipUnit != NULL"))
        return AI_COLONIZE_NOT_WANTED;
    // Once assembled, the task takes no newcomers: only a ship whose previous task was this one
    // can still get a value.
    if (task->state == AI_TASK_STATE_ASSEMBLED && unit->previousTask != task->id)
        return AI_COLONIZE_NOT_WANTED;
    if (!AITaskCheckRoute(task, shipId, NULL))
        return AI_COLONIZE_NOT_WANTED;
    // The need test below compares strengths, so they must reflect ships assigned or released
    // since the last update.
    if (*view.strengthsStale)
        _AIColonizeUpdateStrengths(task);
    // Ships the task already holds skip this test. A new colony ship is wanted only while none is
    // assigned, any other role only while the effective strength is below the enemy's: at 40
    // against 40 no further escort is taken.
    if (unit->taskId != task->id) {
        const int32_t wanted = unit->role == AI_ROLE_COLONY
                                   ? task->resources[AI_COLONIZE_RESOURCE_COLONY].numAssigned == 0
                                   : task->effectiveStrength < task->enemyStrength;
        if (!wanted)
            return AI_COLONIZE_NOT_WANTED;
    }
    double value = AIEconEvalRescale(AITaskGetRootPriority(task->id), AI_COLONIZE_PRIORITY_RANGE,
                                     AI_COLONIZE_PRIORITY_SCALE);
    // Favours ships the task holds or held last, so small differences in value between tasks don't
    // pass a ship back and forth.
    if (unit->taskId == task->id || unit->previousTask == task->id)
        value += AI_COLONIZE_OWN_SHIP_BONUS;
    // The site's part is scaled to 9, against 100 for priority and 30 for a held ship, so it
    // mainly separates targets of like priority.
    if (view.terraform)
        value += _AIColonizeGrowthValue(*view.systemId);
    else
        value += AIEconEvalRescale(_AIColonizeSiteValue(task), AI_COLONIZE_MAP_RANGE, AI_COLONIZE_VALUE_SCALE);
    return value;
}

double AIColonizeEvaluateShip(AITask_t *task, int16_t shipId) { return _AIColonizeEvaluateShip(task, shipId); }
double AITerraformEvaluateShip(AITask_t *task, int16_t shipId) { return _AIColonizeEvaluateShip(task, shipId); }

// ---------------------------------------------------------------------------
// Execution

int32_t AITerraformChoosePlanet(AITask_t *task)
{
    // Gives an index into the system's planets, or AI_TERRAFORM_NO_PLANET when the system is
    // missing or no planet has a terraform cost left.
    _AIColonizeView_t view;
    if (!_AIColonizeView(task, &view))
        return AI_TERRAFORM_NO_PLANET;
    const SolarSystem_t *system = _AIColonizeSystem(&view);
    const Planet_t *planets = _AIColonizePlanets(*view.systemId);
    if (system == NULL || planets == NULL)
        return AI_TERRAFORM_NO_PLANET;
    int32_t best = AI_TERRAFORM_NO_PLANET;
    int32_t bestCapacity = 0;
    for (int32_t p = 0; p < system->planetCount; p++) {
        const Planet_t *planet = &planets[p];
        if (planet->terraformCost == 0)
            continue;
        // Work already begun wins at once, whatever the capacities, so a repeated call doesn't
        // move the mission to another planet halfway.
        if (planet->terraformProgress != 0)
            return p;
        const int32_t capacity =
            PlanetSpaceMaxPopulation(planet->climate, planet->sizeClass, planet->bonusA, planet->bonusB);
        // A threatened task takes the smallest capacity, any other the largest. Capacities 10, 4
        // and 7 give index 1 under threat and index 0 otherwise. On a tie the lower index stays.
        // The first candidate needs its own test, since no capacity would be below the starting 0.
        if (best == AI_TERRAFORM_NO_PLANET || (*view.threatened ? capacity < bestCapacity : capacity > bestCapacity)) {
            best = p;
            bestCapacity = capacity;
        }
    }
    return best;
}

static void _AIColonizeArrive(AITask_t *task)
{
    _AIColonizeView_t view;
    if (!_AIColonizeView(task, &view))
        return;
    // Chosen once before the loop, so all the task's colonizer forces work on the same planet.
    const int32_t planet = view.terraform ? AITerraformChoosePlanet(task) : AI_TERRAFORM_NO_PLANET;
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(task->ships); id != NULL;
         id = (const int16_t *)HashTableGetNext(task->ships, id)) {
        TaskForce_t *force = AIUnitShipTaskForce(*id);
        // Forces still elsewhere get no mission. This matters while gathering, when some may have
        // arrived before others.
        if (force == NULL || !GalaxySectorPosEqual(force->sectorPos, task->destination))
            continue;
        // The test is on the whole force, not the single ship, so an escort sharing a force with a
        // colonizer leads to the same mission as the colonizer itself.
        const int32_t colonizer = (AIMilEvalTaskForceFlags(force->taskForceId, 1) & AI_SHIP_COLONIZER) != 0;
        if (!colonizer) {
            force->mission = TF_MISSION_ENGAGE;
        } else if (!view.terraform) {
            force->mission = MISSION_COLONIZE;
        } else if (planet != AI_TERRAFORM_NO_PLANET) {
            force->mission = MISSION_TERRAFORM;
            // The mission carries the planet's index within the system. When no planet was found,
            // neither mission nor data is touched.
            force->missionData = planet;
        }
    }
}

void AIColonizeArrive(AITask_t *task) { _AIColonizeArrive(task); }
void AITerraformArrive(AITask_t *task) { _AIColonizeArrive(task); }

static void _AIColonizeExecute(AITask_t *task)
{
    if (task == NULL)
        return;
    // Must come first: the branches below act on the state as updated by this call.
    AITaskUpdateState(task);
    if (task->state == AI_TASK_STATE_ASSEMBLED) {
        // Merged before the speed is taken and the ships are walked, so both see the forces as
        // they will travel.
        AITaskMergeTaskForces(task);
        const double slowest = AITaskMinTaskForceSpeed(task);
        // All forces get the slowest one's speed, cut to a whole number, so that they travel
        // together: 2.75 becomes 2. A negative minimum is passed on as -1.
        const int32_t speed = slowest < 0.0 ? -1 : DetDoubleToInt32Trunc(slowest);
        int32_t moved = 0;
        for (const int16_t *id = (const int16_t *)HashTableGetFirst(task->ships); id != NULL;
             id = (const int16_t *)HashTableGetNext(task->ships, id)) {
            const TaskForce_t *force = AIUnitShipTaskForce(*id);
            if (force == NULL || GalaxySectorPosEqual(force->sectorPos, task->destination))
                continue;
            AITaskMoveTaskForce(task, force->taskForceId, task->destination, 0, speed, AI_COLONIZE_PREFERRED_AVOID,
                                AI_COLONIZE_REQUIRED_AVOID);
            moved = 1;
        }
        // Missions are given only when no force had to be moved, so early arrivals wait for the
        // rest before they settle or engage.
        if (!moved)
            _AIColonizeArrive(task);
    } else if (task->state == AI_TASK_STATE_GATHERING) {
        AITaskSplitAndMove(task, task->location);
        // When the rally point is the target itself, ships there have nothing further to travel,
        // so they get their missions without waiting for the assembled state.
        if (GalaxySectorPosEqual(task->location, task->destination))
            _AIColonizeArrive(task);
    }
}

void AIColonizeExecute(AITask_t *task) { _AIColonizeExecute(task); }
void AITerraformExecute(AITask_t *task) { _AIColonizeExecute(task); }

static int32_t _AIColonizeIsReady(AITask_t *task)
{
    _AIColonizeView_t view;
    if (!_AIColonizeView(task, &view))
        return 0;
    if (*view.strengthsStale)
        _AIColonizeUpdateStrengths(task);
    // Under threat the effective strength must reach 75 percent of the enemy's: against 100, a
    // strength of 75 passes and 74 does not. Without a threat, strength is ignored and the colony
    // ship alone decides.
    if (*view.threatened && task->enemyStrength * AI_COLONIZE_READY_SHARE > task->effectiveStrength)
        return 0;
    return task->resources[AI_COLONIZE_RESOURCE_COLONY].numAssigned >= 1;
}

int32_t AIColonizeIsReady(AITask_t *task) { return _AIColonizeIsReady(task); }
int32_t AITerraformIsReady(AITask_t *task) { return _AIColonizeIsReady(task); }

// ---------------------------------------------------------------------------
// The end

int32_t AIColonizeIsFinished(AITask_t *task)
{
    _AIColonizeView_t view;
    // A task that can't be read as a colonize task counts as finished.
    if (!_AIColonizeView(task, &view) || view.terraform)
        return 1;
    const SolarSystem_t *system = _AIColonizeSystem(&view);
    if (system == NULL)
        return 1;
    // Goes on only while the sector is open to the agent and the system has neither owner nor
    // inhabitants. The task therefore ends both when its own colony is founded and when another
    // empire gets there first.
    return !(AIDipEvalIsSectorOpen(AIAgentGet(task->agentId), task->destination) &&
             system->owner == SOLAR_OWNER_NONE && system->inhabitants == SOLAR_INHABITANTS_NONE);
}

int32_t AITerraformIsFinished(AITask_t *task)
{
    _AIColonizeView_t view;
    if (!_AIColonizeView(task, &view) || !view.terraform)
        return 1;
    const SolarSystem_t *system = _AIColonizeSystem(&view);
    if (system == NULL)
        return 1;
    // Inhabitants under another owner end the task. An empty system, or one held by the agent's
    // own race, may still be terraformed.
    if (system->inhabitants != SOLAR_INHABITANTS_NONE && system->owner != AIAgentGetRace(task->agentId))
        return 1;
    if (!AIDipEvalIsSectorOpen(AIAgentGet(task->agentId), task->destination))
        return 1;
    const Planet_t *planets = _AIColonizePlanets(*view.systemId);
    int32_t needLeft = 0;
    int32_t settleable = 0;  // a planet needing nothing that is not of the never-settled climate
    for (int32_t p = 0; planets != NULL && p < system->planetCount; p++) {
        if (planets[p].terraformCost != 0)
            needLeft = 1;
        else if (planets[p].climate != AI_TERRAFORM_NEVER_SETTLED_CLIMATE)
            settleable = 1;
    }
    // Without the improve flag, a threatened or large system is done as soon as one planet can be
    // settled. At a maximum population of 80, one ready planet and two still needing work end the
    // task; with improve set it goes on until no planet has a cost left.
    if (!view.improve && (*view.threatened || SolarGetMaxPopulation(*view.systemId) >= AI_TERRAFORM_LARGE_SYSTEM))
        return settleable;
    return !needLeft;
}

// ---------------------------------------------------------------------------
// Description, data and load

void AIColonizeDescribe(AITask_t *task, char *text)
{
    _AIColonizeView_t view;
    if (text == NULL || !_AIColonizeView(task, &view))
        return;
    GASSERT_MSG(*view.systemId != INVALID_SOLAR_SYSTEM_ID, "colonizeTask->systemId != INVALID_SOLAR_SYSTEM_ID");
    const SolarSystem_t *system = AISystemGet(*view.systemId);
    // The precision bounds the read of the name, so it may fill its field without a terminating
    // zero. The caller's buffer must hold AI_COLONIZE_DESCRIBE_SIZE bytes.
    std::snprintf(text, AI_COLONIZE_DESCRIBE_SIZE, "Colonize: system=%.*s", SOLAR_NAME_SIZE,
                  system != NULL ? system->name : "");
}

void AITerraformDescribe(AITask_t *task, char *text)
{
    _AIColonizeView_t view;
    if (text == NULL || !_AIColonizeView(task, &view))
        return;
    GASSERT_MSG(*view.systemId != INVALID_SOLAR_SYSTEM_ID, "terraformTask->systemId != INVALID_SOLAR_SYSTEM_ID");
    const SolarSystem_t *system = AISystemGet(*view.systemId);
    std::snprintf(text, AI_COLONIZE_DESCRIBE_SIZE, "Terraform: system=%.*s, improve=%s", SOLAR_NAME_SIZE,
                  system != NULL ? system->name : "", view.improve ? "True" : "False");
}

static void _AIColonizeFreeData(AITask_t *task)
{
    if (task == NULL)
        return;
    // The heaps are found by id rather than through the data, so they are released even when the
    // data is already gone.
    _AIColonizeHeapsFree(task->id);
    if (task->data != NULL)
        MemoryFree(task->data);
    // With the pointer cleared, a second call frees nothing, and the view refuses the task from
    // then on.
    task->data = NULL;
}

void AIColonizeFreeData(AITask_t *task) { _AIColonizeFreeData(task); }
void AITerraformFreeData(AITask_t *task) { _AIColonizeFreeData(task); }

static void _AIColonizeLoad(AITask_t *task)
{
    _AIColonizeView_t view;
    if (!_AIColonizeView(task, &view))
        return;
    *view.task = task->id;
    // Heaps are not part of the saved data, so the loaded task starts with empty ones; the next
    // plan collects the hostile ships afresh.
    _AIColonizeHeapsMake(task->id);
}

void AIColonizeLoad(AITask_t *task) { _AIColonizeLoad(task); }
void AITerraformLoad(AITask_t *task) { _AIColonizeLoad(task); }

int32_t AIColonizeCheckData(const uint8_t *data, uint32_t size)
{
    // Runs on the raw saved bytes, so the exact size is checked before any field is read. Fields
    // are then read as little-endian at their struct offsets.
    if (data == NULL || size != AI_COLONIZE_DATA_SIZE)
        return 0;
    return AILoadSystemIdValid((int16_t)LeRead16(data + offsetof(AIColonizeData_t, systemId)));
}

int32_t AITerraformCheckData(const uint8_t *data, uint32_t size)
{
    if (data == NULL || size != AI_TERRAFORM_DATA_SIZE)
        return 0;
    // Read as unsigned, so a negative saved value shows up as a large number and is refused along
    // with everything else but 0 and 1.
    const uint32_t improve = LeRead32(data + offsetof(AITerraformData_t, improve));
    return (improve == 0 || improve == 1) &&
           AILoadSystemIdValid((int16_t)LeRead16(data + offsetof(AITerraformData_t, systemId)));
}

// Entries are matched by position, so their order must follow AITaskMethods_t. NULL marks the
// slots this type leaves empty. Arrival has no slot: the execute step calls it directly.
static const AITaskMethods_t _aiColonizeMethods = {
    AIColonizeFreeData,     AIColonizeExecute,      AIColonizeIsFinished, AIColonizeDescribe, NULL, NULL, NULL,
    AIColonizeAssignShip,   AIColonizeReleaseShip,  AIColonizeEvaluateShip, NULL, NULL, AIColonizePlan,
    AIColonizeIsReady,
};

static const AITaskMethods_t _aiTerraformMethods = {
    AITerraformFreeData,    AITerraformExecute,     AITerraformIsFinished, AITerraformDescribe, NULL, NULL, NULL,
    AITerraformAssignShip,  AITerraformReleaseShip, AITerraformEvaluateShip, NULL, NULL, AITerraformPlan,
    AITerraformIsReady,
};

// Each type needs all three registrations: its methods, the step that restores id and heaps after
// a load, and the check of its saved bytes.
void AIColonizeInstallTypes(void)
{
    AITaskSetTypeMethods(AI_TASK_COLONIZE, &_aiColonizeMethods);
    AITaskSetTypeLoadHook(AI_TASK_COLONIZE, AIColonizeLoad);
    AITaskSetTypeDataCheck(AI_TASK_COLONIZE, AIColonizeCheckData);
    AITaskSetTypeMethods(AI_TASK_TERRAFORM, &_aiTerraformMethods);
    AITaskSetTypeLoadHook(AI_TASK_TERRAFORM, AITerraformLoad);
    AITaskSetTypeDataCheck(AI_TASK_TERRAFORM, AITerraformCheckData);
}
