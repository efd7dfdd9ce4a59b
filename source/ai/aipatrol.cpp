// The patrol, attack, repair and train tasks.
//
// Patrol and attack share their heaps' side table and the way an assembled
// group is moved to its target; repair and train only gather their ships at
// the site and give them the standby or training mission there.
#include "source/ai/aipatrol.h"

#include <cstdio>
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
#include "source/game/building/edifformat.h"
#include "source/game/empireids.h"
#include "source/game/map/gridmap.h"
#include "source/game/map/pathfind.h"
#include "source/game/military/milheap.h"
#include "source/game/military/mileval.h"
#include "source/game/military/mission.h"
#include "source/game/military/shipclass.h"
#include "source/game/raceset.h"
#include "source/game/ship.h"
#include "source/game/starbase.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/sysquery.h"
#include "source/util/random.h"

#define AI_PATROL_ROLE_MASK 0x1Fu          // roles 0-4
#define AI_REPAIR_ROLE_MASK 0x23Fu         // roles 0-5 and 9
#define AI_PATROL_RALLY_ZONES 2
#define AI_PATROL_HEAP_GROWTH 100
#define AI_PATROL_INTRUDER_RADIUS 2        // sectors around the post searched for intruders
#define AI_PATROL_REACH_TURNS 2            // turns a hostile ship may need to reach an idle post
#define AI_PATROL_ANY_RACE (-1)
#define AI_PATROL_NOT_WANTED (-1.0)
#define AI_PATROL_PRIORITY_RANGE 10.0
#define AI_PATROL_PRIORITY_SCALE 100.0
#define AI_PATROL_OWN_SHIP_BONUS 50.0
#define AI_PATROL_ENGAGED_BONUS 9.9
#define AI_PATROL_THREAT_RANGE 40.0
#define AI_PATROL_THREAT_SCALE 9.9
#define AI_PATROL_SURPLUS_FACTOR 2.0       // own strength beyond this many enemies' wants no more ships
#define AI_PATROL_CHASE_TURNS 3            // travel a chasing patrol waits for
#define AI_PATROL_CHASE_TURNS_AHEAD 2      // the same while already stronger
#define AI_ATTACK_READY_FACTOR 1.25
#define AI_ATTACK_SURPLUS_FACTOR 2.0
#define AI_ATTACK_TRAVEL_TURNS 2
#define AI_ATTACK_OWN_SHIP_BONUS 30.0
#define AI_ATTACK_UNFINISHED_BASE_BONUS 5.0
#define AI_ATTACK_REACH_ASSEMBLED 1
#define AI_ATTACK_REACH_GATHERING 3
#define AI_ATTACK_PREFERRED_AVOID 0x12u
#define AI_ATTACK_REQUIRED_AVOID 0x04u
#define AI_ATTACK_RANGE_ZONE 1
#define AI_REPAIR_DISTANCE_RANGE 32.0
#define AI_REPAIR_DISTANCE_SCALE 5.0
#define AI_REPAIR_BASE_BONUS 4.0
#define AI_REPAIR_HOSTILE_PENALTY 4.0

// ---------------------------------------------------------------------------
// The heaps of patrol and attack tasks, by task id (not part of the saved
// bytes).

typedef struct _AIPatrolHeaps_t {
    GHeap_t *own;
    GHeap_t *hostile;
} _AIPatrolHeaps_t;

static std::map<int16_t, _AIPatrolHeaps_t> _aiPatrolHeaps;

static int _AIPatrolIdCompare(const void *a, const void *b)
{
    const int16_t x = *(const int16_t *)a;
    const int16_t y = *(const int16_t *)b;
    return x < y ? -1 : x > y ? 1 : 0;
}

static GHeap_t *_AIPatrolHeapCreate(void)
{
    GHeap_t *heap = GHeapCreate(_AIPatrolIdCompare, MemoryAllocAI, MemoryRealloc, MemoryFree, sizeof(int16_t),
                                AI_PATROL_HEAP_GROWTH, GHEAP_GROWABLE);
    GASSERT(heap != NULL);
    return heap;
}

static void _AIPatrolHeapsFree(int16_t taskId)
{
    auto found = _aiPatrolHeaps.find(taskId);
    if (found == _aiPatrolHeaps.end())
        return;
    if (found->second.own != NULL)
        GHeapDestroy(found->second.own);
    if (found->second.hostile != NULL)
        GHeapDestroy(found->second.hostile);
    _aiPatrolHeaps.erase(found);
}

static void _AIPatrolHeapsMake(int16_t taskId)
{
    _AIPatrolHeapsFree(taskId);
    _AIPatrolHeaps_t heaps;
    heaps.own = _AIPatrolHeapCreate();
    heaps.hostile = _AIPatrolHeapCreate();
    _aiPatrolHeaps[taskId] = heaps;
}

static int32_t _AIPatrolHasHeaps(const AITask_t *task)
{
    return task != NULL && task->data != NULL && (task->type == AI_TASK_PATROL || task->type == AI_TASK_ATTACK);
}

// The task's heaps, made when it has none yet (a task made without its
// creator); NULL for a task of another type.
static const _AIPatrolHeaps_t *_AIPatrolHeaps(const AITask_t *task)
{
    if (!_AIPatrolHasHeaps(task))
        return NULL;
    auto found = _aiPatrolHeaps.find(task->id);
    if (found == _aiPatrolHeaps.end()) {
        _AIPatrolHeapsMake(task->id);
        found = _aiPatrolHeaps.find(task->id);
    }
    return &found->second;
}

GHeap_t *AIPatrolOwnShips(const AITask_t *task)
{
    const _AIPatrolHeaps_t *heaps = _AIPatrolHeaps(task);
    return heaps != NULL ? heaps->own : NULL;
}

GHeap_t *AIPatrolHostileShips(const AITask_t *task)
{
    const _AIPatrolHeaps_t *heaps = _AIPatrolHeaps(task);
    return heaps != NULL ? heaps->hostile : NULL;
}

// ---------------------------------------------------------------------------
// Small shared questions

static AIPatrolData_t *_AIPatrolData(const AITask_t *task)
{
    return task != NULL && task->type == AI_TASK_PATROL && task->data != NULL ? (AIPatrolData_t *)task->data : NULL;
}

static AIAttackData_t *_AIAttackData(const AITask_t *task)
{
    return task != NULL && task->type == AI_TASK_ATTACK && task->data != NULL ? (AIAttackData_t *)task->data : NULL;
}

static AITrainData_t *_AITrainData(const AITask_t *task)
{
    return task != NULL && task->type == AI_TASK_TRAIN && task->data != NULL ? (AITrainData_t *)task->data : NULL;
}

static AIAgent_t *_AIPatrolAgent(const AITask_t *task) { return AIAgentGet(task->agentId); }

static int32_t _AIPatrolRace(const AITask_t *task) { return AIAgentGetRace(task->agentId); }

static int32_t _AIPatrolIsMinor(const AITask_t *task)
{
    const AIAgent_t *agent = _AIPatrolAgent(task);
    return agent != NULL && agent->kind == AI_KIND_MINOR;
}

static int32_t _AIPatrolPosSet(SectorPos_t pos) { return pos.row >= 0 && pos.col >= 0; }

static SectorPos_t _AIPatrolNoPos(void)
{
    SectorPos_t none = {-1, -1};
    return none;
}

static double _AIPatrolPriorityValue(const AITask_t *task)
{
    return AIEconEvalRescale(AITaskGetRootPriority(task->id), AI_PATROL_PRIORITY_RANGE, AI_PATROL_PRIORITY_SCALE);
}

// The starbase of the sector, NULL when it has none.
static StarBase_t *_AIPatrolStarbaseAt(SectorPos_t pos)
{
    const Sector_t *sector = GalaxyGetSector(pos);
    if (sector == NULL || sector->starBaseId == SECTOR_NONE)
        return NULL;
    return ShipStarbaseGet(sector->starBaseId);
}

// The sector's system when the race holds it, NULL otherwise.
static const SolarSystem_t *_AIPatrolOwnSystemAt(SectorPos_t pos, int32_t raceId)
{
    const Sector_t *sector = GalaxyGetSector(pos);
    if (sector == NULL || sector->systemId == SECTOR_NONE)
        return NULL;
    const SolarSystem_t *system = AISystemGet(sector->systemId);
    return system != NULL && raceId >= 0 && system->owner == raceId ? system : NULL;
}

// The strength of a ship's class when it is armed or a combat ship; -1.0
// for a missing ship or one that does not fight.
static double _AIPatrolFightingStrength(const Ship_t *ship)
{
    ShipClassRecord_t record;
    if (ship == NULL || ShipClassGet(ship->classId, &record) == 0)
        return -1.0;
    if (!(AIMilEvalShipFlags(ship->owner, &record) & (AI_SHIP_ARMED | AI_SHIP_COMBAT)))
        return -1.0;
    return MilEvalClassCombatValue(ship->classId);
}

// The working task force's speed every ship of the task can keep (-1 own).
static int32_t _AIPatrolGroupSpeed(const AITask_t *task)
{
    const double slowest = AITaskMinTaskForceSpeed(task);
    return slowest < 0.0 ? -1 : DetDoubleToInt32Trunc(slowest);
}

// Merges the assembled group and sends every ship not at the target there;
// 1 when one had to move.
static int32_t _AIPatrolMoveGroup(AITask_t *task, SectorPos_t target, uint32_t preferred, uint32_t required)
{
    AITaskMergeTaskForces(task);
    const int32_t speed = _AIPatrolGroupSpeed(task);
    int32_t moved = 0;
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(task->ships); id != NULL;
         id = (const int16_t *)HashTableGetNext(task->ships, id)) {
        const TaskForce_t *force = AIUnitShipTaskForce(*id);
        if (force == NULL || GalaxySectorPosEqual(force->sectorPos, target))
            continue;
        AITaskMoveTaskForce(task, force->taskForceId, target, 0, speed, preferred, required);
        moved = 1;
    }
    return moved;
}

// Every ship's working task force (those at the position only, when one is
// given) takes the mission.
static void _AIPatrolGiveMission(AITask_t *task, int32_t mission, const SectorPos_t *onlyAt)
{
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(task->ships); id != NULL;
         id = (const int16_t *)HashTableGetNext(task->ships, id)) {
        TaskForce_t *force = AIUnitShipTaskForce(*id);
        if (force == NULL || (onlyAt != NULL && !GalaxySectorPosEqual(force->sectorPos, *onlyAt)))
            continue;
        force->mission = mission;
    }
}

static void _AIPatrolDescribePos(const AITask_t *task, const char *format, char *text)
{
    if (task == NULL || text == NULL)
        return;
    std::snprintf(text, AI_PATROL_DESCRIBE_SIZE, format, (int)task->destination.row, (int)task->destination.col);
}

static void _AIPatrolFreeData(AITask_t *task)
{
    if (task == NULL)
        return;
    _AIPatrolHeapsFree(task->id);
    if (task->data != NULL)
        MemoryFree(task->data);
    task->data = NULL;
}

static AIShipUnit_t *_AIPatrolUnit(int16_t shipId)
{
    AIShipUnit_t *unit = AIUnitGetShipUnit(shipId);
    GASSERT_MSG(unit != NULL, "shipUnit != NULL");
    return unit;
}

// ---------------------------------------------------------------------------
// Creation

static AITask_t *_AIPatrolCreate(AIAgent_t *agent, int32_t type)
{
    AITask_t *task = AITaskCreate(agent, type, AI_TASK_EXPENDITURE_MILITARY, NULL, NULL);
    if (task == NULL)
        return NULL;
    *(int32_t *)AITaskGetData(task) = task->id;
    if (type == AI_TASK_PATROL || type == AI_TASK_ATTACK)
        _AIPatrolHeapsMake(task->id);
    return task;
}

AITask_t *AIPatrolTaskCreate(AIAgent_t *agent, SectorPos_t sector)
{
    AITask_t *task = _AIPatrolCreate(agent, AI_TASK_PATROL);
    if (task != NULL) {
        task->destination = sector;
        _AIPatrolData(task)->intruderPos = _AIPatrolNoPos();
    }
    return task;
}

AITask_t *AIAttackTaskCreate(AIAgent_t *agent, SectorPos_t sector)
{
    AITask_t *task = _AIPatrolCreate(agent, AI_TASK_ATTACK);
    if (task != NULL) {
        task->destination = sector;
        task->preemptible = 1;
    }
    return task;
}

AITask_t *AIRepairTaskCreate(AIAgent_t *agent, SectorPos_t sector)
{
    AITask_t *task = _AIPatrolCreate(agent, AI_TASK_REPAIR);
    if (task != NULL)
        task->location = task->destination = sector;
    return task;
}

AITask_t *AITrainTaskCreate(AIAgent_t *agent, int16_t systemId)
{
    if (!GASSERT_MSG(AISystemGet(systemId) != NULL, "system != NULL"))
        return NULL;
    AITask_t *task = _AIPatrolCreate(agent, AI_TASK_TRAIN);
    if (task != NULL) {
        _AITrainData(task)->systemId = systemId;
        SolarGetSectorPos(systemId, &task->destination);
        task->location = task->destination;
    }
    return task;
}

int32_t AIPatrolIsEngaged(AITask_t *task)
{
    const AIPatrolData_t *data = _AIPatrolData(task);
    return data != NULL && data->intruder == 1;
}

int16_t AITrainGetSystem(const AITask_t *task)
{
    const AITrainData_t *data = _AITrainData(task);
    return data != NULL ? data->systemId : INVALID_SOLAR_SYSTEM_ID;
}

// ---------------------------------------------------------------------------
// Patrol

// Whether an intruder in the sector concerns the patrol: the race's own
// territory, or an unclaimed sector where the race is among those of the
// highest influence.
static int32_t _AIPatrolGuards(int32_t raceId, SectorPos_t pos)
{
    const Sector_t *sector = GalaxyGetSector(pos);
    if (sector == NULL || raceId < 0 || raceId >= MAX_EMPIRES)
        return 0;
    const uint8_t bit = (uint8_t)(1u << raceId);
    if (sector->territoryMask != 0)
        return (sector->territoryMask & bit) != 0;
    return (AIMilEvalInfluenceOwners(pos.row, pos.col) & bit) != 0;
}

void AIPatrolFindIntruder(AITask_t *task)
{
    AIPatrolData_t *data = _AIPatrolData(task);
    if (data == NULL)
        return;
    data->intruder = 0;
    data->intruderPos = _AIPatrolNoPos();
    if (_AIPatrolIsMinor(task))
        return;
    AIAgent_t *agent = _AIPatrolAgent(task);
    const int32_t raceId = _AIPatrolRace(task);
    AIMilEvalCollectSquare(task->destination, AI_PATROL_INTRUDER_RADIUS);
    GHeap_t *square = AIPosHeap();
    if (square == NULL)
        return;
    int32_t best = 0;
    for (const SectorPos_t *at = (const SectorPos_t *)GHeapGetFirst(square); at != NULL;
         at = (const SectorPos_t *)GHeapGetNext(square, at)) {
        if (!_AIPatrolGuards(raceId, *at))
            continue;
        int32_t strength = 0;
        if (!AIMilEvalHostileStrengthAt(agent, *at, &strength) || strength <= best)
            continue;
        best = strength;
        data->intruder = 1;
        data->intruderPos = *at;
    }
}

void AIPatrolComputeOwnStrength(AITask_t *task)
{
    const AIPatrolData_t *data = _AIPatrolData(task);
    if (data == NULL)
        return;
    double sum = 0.0;
    int32_t units = 0;
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(task->ships); id != NULL;
         id = (const int16_t *)HashTableGetNext(task->ships, id)) {
        const double strength = _AIPatrolFightingStrength(ShipGet(*id));
        if (strength < 0.0)
            continue;
        sum += strength;
        units++;
    }
    if (!_AIPatrolPosSet(data->intruderPos)) {
        const StarBase_t *base = _AIPatrolStarbaseAt(task->destination);
        if (base != NULL && ShipStarbaseIsComplete(base)) {
            sum += MilEvalClassCombatValue(base->classId);
            units++;
        }
    }
    task->ownStrength = sum;
    task->ownAverage = units > 0 ? sum / units : 0.0;
}

void AIPatrolUpdateStrength(AITask_t *task)
{
    AIPatrolData_t *data = _AIPatrolData(task);
    if (data == NULL)
        return;
    AITaskCopyShipsToHeap(task, AIPatrolOwnShips(task));
    AITaskComputeEnemyStrength(task, AIPatrolHostileShips(task), -1);
    AIPatrolComputeOwnStrength(task);
    AITaskComputeEffectiveStrength(task);
    data->strengthsStale = 0;
}

void AIPatrolDecide(AITask_t *task)
{
    AIPatrolData_t *data = _AIPatrolData(task);
    if (data == NULL)
        return;
    if (_AIPatrolIsMinor(task)) {
        data->intercept = 0;
        data->outmatched = 0;
        return;
    }
    if (!data->intruder) {
        data->intercept = 1;
        data->outmatched = 0;
        return;
    }
    if (task->state != AI_TASK_STATE_ASSEMBLED) {
        data->intruderPos = _AIPatrolNoPos();
        data->intercept = 0;
        data->outmatched = 0;
        return;
    }
    AIAgent_t *agent = _AIPatrolAgent(task);
    int32_t hostile = 0;
    AIMilEvalHostileStrengthAt(agent, data->intruderPos, &hostile);
    GHeap_t *hostileShips = AIPatrolHostileShips(task);
    if (hostileShips != NULL) {
        GHeapClear(hostileShips);
        AIMilEvalCollectHostileShips(agent, data->intruderPos, hostileShips);
    }
    const int32_t mine = AIMilEvalEffectiveStrength(AIPatrolOwnShips(task), hostileShips, -1);
    if (mine >= hostile) {
        data->intercept = 0;
        if (_AIPatrolOwnSystemAt(task->destination, _AIPatrolRace(task)) == NULL && (RANDOM_INT() & 1) != 0) {
            data->intruderPos = _AIPatrolNoPos();
            data->intercept = 1;
        }
        data->outmatched = 0;
        return;
    }
    data->intruderPos = _AIPatrolNoPos();
    data->intercept = 0;
    data->outmatched = _AIPatrolStarbaseAt(task->destination) == NULL;
}

void AIPatrolPlan(AITask_t *task)
{
    AIPatrolData_t *data = _AIPatrolData(task);
    if (data == NULL)
        return;
    task->roleMask |= AI_PATROL_ROLE_MASK;
    if (!AITaskLocationUsable(task))
        task->location = AITaskChooseRallyPoint(task, task->destination, AI_PATROL_RALLY_ZONES);
    AIPatrolFindIntruder(task);
    GHeap_t *hostile = AIPatrolHostileShips(task);
    if (hostile != NULL) {
        GHeapClear(hostile);
        AIAgent_t *agent = _AIPatrolAgent(task);
        if (_AIPatrolPosSet(data->intruderPos))
            AIMilEvalCollectHostileShips(agent, data->intruderPos, hostile);
        else
            AIMilEvalCollectReachingShips(agent, task->destination, AI_PATROL_ANY_RACE, AI_PATROL_REACH_TURNS,
                                          hostile);
    }
    AIPatrolUpdateStrength(task);
    AIPatrolDecide(task);
}

void AIPatrolExecute(AITask_t *task)
{
    AIPatrolData_t *data = _AIPatrolData(task);
    if (data == NULL)
        return;
    AITaskUpdateState(task);
    if (task->state == AI_TASK_STATE_GATHERING) {
        AITaskSplitAndMove(task, task->location);
    } else if (task->state == AI_TASK_STATE_ASSEMBLED) {
        const SectorPos_t target = _AIPatrolPosSet(data->intruderPos) ? data->intruderPos : task->destination;
        if (!_AIPatrolMoveGroup(task, target, 0, 0))
            _AIPatrolGiveMission(task, data->intercept == 1 ? TF_MISSION_INTERCEPT : TF_MISSION_ENGAGE, NULL);
    }
}

int32_t AIPatrolIsFinished(AITask_t *task)
{
    (void)task;
    return 0;
}

void AIPatrolDescribe(AITask_t *task, char *text) { _AIPatrolDescribePos(task, "Patrol sector=%d,%d", text); }

int32_t AIPatrolAssignShip(AITask_t *task, int16_t shipId)
{
    const int32_t assigned = AITaskDefaultAssignShip(task, shipId);
    AIPatrolData_t *data = _AIPatrolData(task);
    if (data != NULL)
        data->strengthsStale = 1;
    return assigned;
}

void AIPatrolReleaseShip(AITask_t *task, int16_t shipId)
{
    AIShipUnit_t *unit = _AIPatrolUnit(shipId);
    if (unit != NULL)
        unit->goal = _AIPatrolNoPos();
    AITaskDefaultReleaseShip(task, shipId);
    AIPatrolData_t *data = _AIPatrolData(task);
    if (data != NULL)
        data->strengthsStale = 1;
}

// 1 when the id names a patrol other than the task that has an intruder.
static int32_t _AIPatrolOtherEngaged(const AITask_t *task, int16_t otherId)
{
    if (otherId == task->id || otherId < 0)
        return 0;
    AITask_t *other = AITaskGet(otherId);
    return other != NULL && AIPatrolIsEngaged(other);
}

// The post's value on the empire agent's threat map (0 without one).
static double _AIPatrolPostThreat(const AITask_t *task)
{
    const AIAgent_t *agent = _AIPatrolAgent(task);
    if (agent == NULL || agent->kind != AI_KIND_EMPIRE)
        return 0.0;
    AIMap_t *map = AIEmpireGetThreatMap(agent);
    const GridMap_t *grid = map != NULL ? AIMapGetGrid(map) : NULL;
    return grid != NULL ? GridMapGetClipped(grid, task->destination.row, task->destination.col) : 0.0;
}

double AIPatrolEvaluateShip(AITask_t *task, int16_t shipId)
{
    AIPatrolData_t *data = _AIPatrolData(task);
    const AIShipUnit_t *unit = data != NULL ? _AIPatrolUnit(shipId) : NULL;
    if (unit == NULL)
        return AI_PATROL_NOT_WANTED;
    if ((task->state != AI_TASK_STATE_NOT_READY && unit->previousTask != task->id) || data->outmatched)
        return AI_PATROL_NOT_WANTED;
    int32_t turns = 0;
    if (!AITaskCheckRoute(task, shipId, &turns))
        return AI_PATROL_NOT_WANTED;
    if (data->strengthsStale)
        AIPatrolUpdateStrength(task);
    const double enemy = task->enemyStrength;
    const double effective = task->effectiveStrength;
    if (unit->taskId != task->id) {
        if (data->intruder) {
            if (AI_PATROL_SURPLUS_FACTOR * enemy < effective)
                return AI_PATROL_NOT_WANTED;
            if (turns > AI_PATROL_CHASE_TURNS || (enemy < effective && turns > AI_PATROL_CHASE_TURNS_AHEAD))
                return AI_PATROL_NOT_WANTED;
        } else if (effective > enemy) {
            return AI_PATROL_NOT_WANTED;
        }
    }
    if (!data->intruder && _AIPatrolOtherEngaged(task, unit->previousTask))
        return AI_PATROL_NOT_WANTED;
    double value = _AIPatrolPriorityValue(task);
    if (data->intruder) {
        if (unit->taskId == task->id || unit->previousTask == task->id)
            value += AI_PATROL_OWN_SHIP_BONUS;
        value += AI_PATROL_ENGAGED_BONUS;
    } else {
        value += AIEconEvalRescale(_AIPatrolPostThreat(task), AI_PATROL_THREAT_RANGE, AI_PATROL_THREAT_SCALE);
    }
    return value;
}

int32_t AIPatrolIsReady(AITask_t *task)
{
    AIPatrolData_t *data = _AIPatrolData(task);
    if (data == NULL || AITaskGetNumShips(task) == 0)
        return 0;
    if (_AIPatrolIsMinor(task) || data->outmatched)
        return 1;
    if (data->strengthsStale)
        AIPatrolUpdateStrength(task);
    return task->effectiveStrength >= task->enemyStrength;
}

// ---------------------------------------------------------------------------
// Attack

// Whether the race counts as a target of the attack by the agent.
static int32_t _AIAttackHostile(AIAgent_t *agent, int32_t raceId)
{
    return agent != NULL && AIDipEvalIsHostileTarget(agent, raceId);
}

int32_t AIAttackTargetRace(AITask_t *task)
{
    if (_AIAttackData(task) == NULL || GTForceList == NULL)
        return -1;
    AIAgent_t *agent = _AIPatrolAgent(task);
    for (const TaskForce_t *tf = (const TaskForce_t *)GHeapGetFirst(GTForceList); tf != NULL;
         tf = (const TaskForce_t *)GHeapGetNext(GTForceList, tf)) {
        if (!GalaxySectorPosEqual(tf->sectorPos, task->destination))
            continue;
        const int32_t owner = tf->owner;
        const int32_t monster = owner >= RACE_MONSTER_FIRST;
        if (owner >= MAX_EMPIRES && !monster)
            continue;
        if ((!monster || tf->shipCount == 0) && _AIAttackHostile(agent, owner))
            return owner;
        if (monster && tf->shipCount > 0) {
            const Ship_t *first = ShipGet(tf->ships[0]);
            if (first != NULL && first->classId == AI_MILEVAL_MENACE_CLASS)
                return MONSTER_RACE_BLIGHT;
        }
    }
    const StarBase_t *base = _AIPatrolStarbaseAt(task->destination);
    if (base != NULL && _AIAttackHostile(agent, base->owner))
        return base->owner;
    return -1;
}

void AIAttackUpdateStrength(AITask_t *task)
{
    AIAttackData_t *data = _AIAttackData(task);
    if (data == NULL)
        return;
    int32_t starBaseId = -1;
    if (_AIPatrolPosSet(task->destination)) {
        const StarBase_t *base = _AIPatrolStarbaseAt(task->destination);
        if (base != NULL && !AIDipEvalIsFriendly(_AIPatrolRace(task), base->owner))
            starBaseId = GalaxyGetSector(task->destination)->starBaseId;
    }
    AITaskCopyShipsToHeap(task, AIPatrolOwnShips(task));
    AITaskComputeEnemyStrength(task, AIPatrolHostileShips(task), starBaseId);
    AITaskComputeOwnStrength(task);
    AITaskComputeEffectiveStrength(task);
    data->strengthsStale = 0;
}

void AIAttackPlan(AITask_t *task)
{
    if (_AIAttackData(task) == NULL)
        return;
    if (!AITaskLocationUsable(task))
        task->location = AITaskChooseRallyPoint(task, task->destination, AI_PATROL_RALLY_ZONES);
    task->roleMask |= AI_PATROL_ROLE_MASK;
    const int32_t enemy = AIAttackTargetRace(task);
    GHeap_t *hostile = AIPatrolHostileShips(task);
    if (hostile != NULL) {
        GHeapClear(hostile);
        const int32_t turns =
            task->state == AI_TASK_STATE_ASSEMBLED ? AI_ATTACK_REACH_ASSEMBLED : AI_ATTACK_REACH_GATHERING;
        AIMilEvalCollectReachingShips(_AIPatrolAgent(task), task->destination, enemy, turns, hostile);
    }
    AIAttackUpdateStrength(task);
}

void AIAttackExecute(AITask_t *task)
{
    if (_AIAttackData(task) == NULL)
        return;
    AITaskUpdateState(task);
    if (task->state == AI_TASK_STATE_GATHERING) {
        AITaskSplitAndMove(task, task->location);
    } else if (task->state == AI_TASK_STATE_ASSEMBLED) {
        if (!_AIPatrolMoveGroup(task, task->destination, AI_ATTACK_PREFERRED_AVOID, AI_ATTACK_REQUIRED_AVOID))
            _AIPatrolGiveMission(task, TF_MISSION_ENGAGE, NULL);
    }
}

int32_t AIAttackIsReady(AITask_t *task)
{
    AIAttackData_t *data = _AIAttackData(task);
    if (data == NULL || AITaskGetNumShips(task) == 0)
        return 0;
    if (data->strengthsStale)
        AIAttackUpdateStrength(task);
    return AI_ATTACK_READY_FACTOR * task->enemyStrength <= task->effectiveStrength;
}

double AIAttackEvaluateShip(AITask_t *task, int16_t shipId)
{
    AIAttackData_t *data = _AIAttackData(task);
    const AIShipUnit_t *unit = data != NULL ? _AIPatrolUnit(shipId) : NULL;
    if (unit == NULL)
        return AI_PATROL_NOT_WANTED;
    if (task->state == AI_TASK_STATE_ASSEMBLED && unit->previousTask != task->id)
        return AI_PATROL_NOT_WANTED;
    int32_t turns = 0;
    if (!AITaskCheckRoute(task, shipId, &turns))
        return AI_PATROL_NOT_WANTED;
    if (data->strengthsStale)
        AIAttackUpdateStrength(task);
    const double enemy = task->enemyStrength;
    const double effective = task->effectiveStrength;
    if (unit->taskId != task->id) {
        if (AI_ATTACK_SURPLUS_FACTOR * enemy < effective)
            return AI_PATROL_NOT_WANTED;
        if (effective > AI_ATTACK_READY_FACTOR * enemy && turns > AI_ATTACK_TRAVEL_TURNS)
            return AI_PATROL_NOT_WANTED;
    }
    double value = _AIPatrolPriorityValue(task);
    if (unit->taskId == task->id || unit->previousTask == task->id)
        value += AI_ATTACK_OWN_SHIP_BONUS;
    const StarBase_t *base = _AIPatrolStarbaseAt(task->destination);
    if (base == NULL || !ShipStarbaseIsComplete(base))
        value += AI_ATTACK_UNFINISHED_BASE_BONUS;
    return value;
}

int32_t AIAttackTargetValid(AITask_t *task)
{
    if (_AIAttackData(task) == NULL || !_AIPatrolPosSet(task->destination))
        return 0;
    AIAgent_t *agent = _AIPatrolAgent(task);
    if (!AIMilEvalInRangeZone(agent, task->destination, AI_ATTACK_RANGE_ZONE))
        return 0;
    if (!AITaskShipsCanReach(task, task->destination, 0))
        return 0;
    const StarBase_t *base = _AIPatrolStarbaseAt(task->destination);
    return base != NULL && _AIAttackHostile(agent, base->owner);
}

int32_t AIAttackIsFinished(AITask_t *task) { return !AIAttackTargetValid(task); }

void AIAttackDescribe(AITask_t *task, char *text) { _AIPatrolDescribePos(task, "Attack: target=%d,%d", text); }

int32_t AIAttackAssignShip(AITask_t *task, int16_t shipId)
{
    const int32_t assigned = AITaskDefaultAssignShip(task, shipId);
    AIAttackData_t *data = _AIAttackData(task);
    if (data != NULL)
        data->strengthsStale = 1;
    return assigned;
}

void AIAttackReleaseShip(AITask_t *task, int16_t shipId)
{
    AITaskDefaultReleaseShip(task, shipId);
    AIAttackData_t *data = _AIAttackData(task);
    if (data != NULL)
        data->strengthsStale = 1;
}

// ---------------------------------------------------------------------------
// Repair

void AIRepairPlan(AITask_t *task)
{
    if (task != NULL && task->type == AI_TASK_REPAIR)
        task->roleMask |= AI_REPAIR_ROLE_MASK;
}

void AIRepairExecute(AITask_t *task)
{
    if (task == NULL || task->type != AI_TASK_REPAIR)
        return;
    task->state = AI_TASK_STATE_ASSEMBLED;
    AITaskSplitAndMove(task, task->location);
    _AIPatrolGiveMission(task, TF_MISSION_STANDBY, NULL);
}

double AIRepairEvaluateShip(AITask_t *task, int16_t shipId)
{
    if (task == NULL || task->type != AI_TASK_REPAIR || !AITaskCheckRoute(task, shipId, NULL))
        return AI_PATROL_NOT_WANTED;
    double value = _AIPatrolPriorityValue(task);
    const TaskForce_t *force = AIUnitShipTaskForce(shipId);
    if (force != NULL)
        value += AI_REPAIR_DISTANCE_SCALE - AIEconEvalRescale(PathFindOctileDistance(force->sectorPos, task->location),
                                                              AI_REPAIR_DISTANCE_RANGE, AI_REPAIR_DISTANCE_SCALE);
    if (_AIPatrolStarbaseAt(task->location) != NULL)
        value += AI_REPAIR_BASE_BONUS;
    else if (AIMilEvalHostileStrengthAt(_AIPatrolAgent(task), task->location, NULL))
        value -= AI_REPAIR_HOSTILE_PENALTY;
    return value;
}

int32_t AIRepairIsReady(AITask_t *task)
{
    (void)task;
    return 1;
}

int32_t AIRepairSiteUsable(AITask_t *task)
{
    if (task == NULL || !_AIPatrolPosSet(task->destination))
        return 0;
    const Sector_t *sector = GalaxyGetSector(task->destination);
    if (sector == NULL)
        return 0;
    const int32_t raceId = _AIPatrolRace(task);
    const SolarSystem_t *system = _AIPatrolOwnSystemAt(task->destination, raceId);
    if (system != NULL && SolarHasShipyard(sector->systemId))
        return 1;
    if (sector->starBaseId == SECTOR_NONE)
        return 0;
    const StarBase_t *base = ShipStarbaseGet(sector->starBaseId);
    if (!GASSERT_MSG(base != NULL, "starBase != NULL"))
        return 0;
    return base->owner == raceId;
}

int32_t AIRepairIsFinished(AITask_t *task) { return !AIRepairSiteUsable(task); }

void AIRepairDescribe(AITask_t *task, char *text) { _AIPatrolDescribePos(task, "Repair: target=%d,%d", text); }

// ---------------------------------------------------------------------------
// Train

void AITrainPlan(AITask_t *task)
{
    if (_AITrainData(task) != NULL)
        task->roleMask |= AI_PATROL_ROLE_MASK;
}

void AITrainExecute(AITask_t *task)
{
    if (_AITrainData(task) == NULL)
        return;
    task->state = AI_TASK_STATE_ASSEMBLED;
    AITaskSplitAndMove(task, task->location);
    const SectorPos_t at = task->location;
    _AIPatrolGiveMission(task, MISSION_TRAIN, &at);
}

double AITrainEvaluateShip(AITask_t *task, int16_t shipId)
{
    if (_AITrainData(task) == NULL || !AITaskCheckRoute(task, shipId, NULL))
        return AI_PATROL_NOT_WANTED;
    return _AIPatrolPriorityValue(task);
}

int32_t AITrainIsReady(AITask_t *task)
{
    (void)task;
    return 1;
}

int32_t AITrainIsFinished(AITask_t *task)
{
    const AITrainData_t *data = _AITrainData(task);
    if (data == NULL)
        return 1;
    const SolarSystem_t *system = AISystemGet(data->systemId);
    if (system == NULL || system->owner != _AIPatrolRace(task))
        return 1;
    return !SolarHasStructureBenefit(data->systemId, SB_TRAINING);
}

void AITrainDescribe(AITask_t *task, char *text)
{
    const AITrainData_t *data = _AITrainData(task);
    if (data == NULL || text == NULL)
        return;
    const SolarSystem_t *system = AISystemGet(data->systemId);
    std::snprintf(text, AI_PATROL_DESCRIBE_SIZE, "Train: target=%.*s", SOLAR_NAME_SIZE,
                  system != NULL ? system->name : "");
}

// ---------------------------------------------------------------------------
// Free, load and checks

void AIPatrolFreeData(AITask_t *task) { _AIPatrolFreeData(task); }
void AIAttackFreeData(AITask_t *task) { _AIPatrolFreeData(task); }
void AIRepairFreeData(AITask_t *task) { _AIPatrolFreeData(task); }
void AITrainFreeData(AITask_t *task) { _AIPatrolFreeData(task); }

static void _AIPatrolLoad(AITask_t *task)
{
    if (task == NULL || task->data == NULL)
        return;
    *(int32_t *)task->data = task->id;
    if (_AIPatrolHasHeaps(task))
        _AIPatrolHeapsMake(task->id);
}

void AIPatrolLoad(AITask_t *task) { _AIPatrolLoad(task); }
void AIAttackLoad(AITask_t *task) { _AIPatrolLoad(task); }
void AIRepairLoad(AITask_t *task) { _AIPatrolLoad(task); }
void AITrainLoad(AITask_t *task) { _AIPatrolLoad(task); }

static int32_t _AIPatrolFlagAt(const uint8_t *data, size_t offset)
{
    const uint32_t flag = LeRead32(data + offset);
    return flag == 0 || flag == 1;
}

int32_t AIPatrolCheckData(const uint8_t *data, uint32_t size)
{
    if (data == NULL || size != AI_PATROL_DATA_SIZE)
        return 0;
    const size_t flags[] = {offsetof(AIPatrolData_t, strengthsStale), offsetof(AIPatrolData_t, intruder),
                            offsetof(AIPatrolData_t, intercept), offsetof(AIPatrolData_t, outmatched)};
    for (size_t offset : flags)
        if (!_AIPatrolFlagAt(data, offset))
            return 0;
    SectorPos_t pos;
    pos.row = (int32_t)LeRead32(data + offsetof(AIPatrolData_t, intruderPos) + offsetof(SectorPos_t, row));
    pos.col = (int32_t)LeRead32(data + offsetof(AIPatrolData_t, intruderPos) + offsetof(SectorPos_t, col));
    if (pos.row == -1 && pos.col == -1)
        return 1;
    return pos.row >= 0 && pos.col >= 0 && pos.row < GalaxyGetNumRows() && pos.col < GalaxyGetNumCols();
}

int32_t AIAttackCheckData(const uint8_t *data, uint32_t size)
{
    return data != NULL && size == AI_ATTACK_DATA_SIZE && _AIPatrolFlagAt(data, offsetof(AIAttackData_t, strengthsStale));
}

int32_t AIRepairCheckData(const uint8_t *data, uint32_t size) { return data != NULL && size == AI_REPAIR_DATA_SIZE; }

int32_t AITrainCheckData(const uint8_t *data, uint32_t size)
{
    if (data == NULL || size != AI_TRAIN_DATA_SIZE)
        return 0;
    return AILoadSystemIdValid((int16_t)LeRead16(data + offsetof(AITrainData_t, systemId)));
}

static const AITaskMethods_t _aiPatrolMethods = {
    AIPatrolFreeData,   AIPatrolExecute,     AIPatrolIsFinished,   AIPatrolDescribe, NULL, NULL, NULL,
    AIPatrolAssignShip, AIPatrolReleaseShip, AIPatrolEvaluateShip, NULL,             NULL, AIPatrolPlan,
    AIPatrolIsReady,
};

static const AITaskMethods_t _aiAttackMethods = {
    AIAttackFreeData,   AIAttackExecute,     AIAttackIsFinished,   AIAttackDescribe, NULL, NULL, NULL,
    AIAttackAssignShip, AIAttackReleaseShip, AIAttackEvaluateShip, NULL,             NULL, AIAttackPlan,
    AIAttackIsReady,
};

static const AITaskMethods_t _aiRepairMethods = {
    AIRepairFreeData, AIRepairExecute, AIRepairIsFinished,   AIRepairDescribe, NULL, NULL, NULL,
    NULL,             NULL,            AIRepairEvaluateShip, NULL,             NULL, AIRepairPlan,
    AIRepairIsReady,
};

static const AITaskMethods_t _aiTrainMethods = {
    AITrainFreeData, AITrainExecute, AITrainIsFinished,   AITrainDescribe, NULL, NULL, NULL,
    NULL,            NULL,           AITrainEvaluateShip, NULL,            NULL, AITrainPlan,
    AITrainIsReady,
};

void AIPatrolInstallTypes(void)
{
    AITaskSetTypeMethods(AI_TASK_PATROL, &_aiPatrolMethods);
    AITaskSetTypeLoadHook(AI_TASK_PATROL, AIPatrolLoad);
    AITaskSetTypeDataCheck(AI_TASK_PATROL, AIPatrolCheckData);
    AITaskSetTypeMethods(AI_TASK_ATTACK, &_aiAttackMethods);
    AITaskSetTypeLoadHook(AI_TASK_ATTACK, AIAttackLoad);
    AITaskSetTypeDataCheck(AI_TASK_ATTACK, AIAttackCheckData);
    AITaskSetTypeMethods(AI_TASK_REPAIR, &_aiRepairMethods);
    AITaskSetTypeLoadHook(AI_TASK_REPAIR, AIRepairLoad);
    AITaskSetTypeDataCheck(AI_TASK_REPAIR, AIRepairCheckData);
    AITaskSetTypeMethods(AI_TASK_TRAIN, &_aiTrainMethods);
    AITaskSetTypeLoadHook(AI_TASK_TRAIN, AITrainLoad);
    AITaskSetTypeDataCheck(AI_TASK_TRAIN, AITrainCheckData);
}
