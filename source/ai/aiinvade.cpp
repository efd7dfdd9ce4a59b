// The invade task and the battle interest of tasks.
#include "source/ai/aiinvade.h"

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
#include "source/ai/aimileval.h"
#include "source/ai/aitask.h"
#include "source/ai/aiunit.h"
#include "source/game/alien.h"
#include "source/game/empire.h"
#include "source/game/gameai.h"
#include "source/game/military/mileval.h"
#include "source/game/military/mission.h"
#include "source/game/ship.h"
#include "source/game/starbase.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/sysquery.h"

// Gathers a fleet against one system, judges when it is strong enough, then moves it there and
// gives the attack orders; it also rates how much a battle in a sector matters to a task. The plan
// collects hostile ships into a heap and recomputes the strengths, which the readiness test and
// ship scoring read. Assigning or releasing a ship only marks those strengths stale, and the next
// reader recomputes them. The two heaps are kept in a map by task id, made at creation and load
// and destroyed with the task's data. Execution strikes only once no force has to move any more.
#define AI_INVADE_ROLE_MASK 0x21Fu          // roles 0-4 and 9
#define AI_INVADE_RALLY_ZONES 2
#define AI_INVADE_ALL_RACES (-1)
#define AI_INVADE_REACH_ASSEMBLED 1         // turns a hostile ship may need to reach the target
#define AI_INVADE_REACH_GATHERING 2
#define AI_INVADE_HEAP_GROWTH 100
#define AI_INVADE_PREFERRED_AVOID 0x13u
#define AI_INVADE_REQUIRED_AVOID 0x04u
#define AI_INVADE_ENEMY_MARGIN 1.25         // the enemy strength, so weighted, must not exceed ours
#define AI_INVADE_ENEMY_MARGIN_NEAR 2.0     // the same for ships close by
#define AI_INVADE_NEAR_TURNS 2
#define AI_INVADE_FLEET_READY 1.0
#define AI_INVADE_FLEET_ENOUGH 1.25
#define AI_INVADE_TROOPS_READY 0.75
#define AI_INVADE_TROOPS_ENOUGH 0.85
#define AI_INVADE_NOT_WANTED (-1.0)
#define AI_INVADE_PRIORITY_RANGE 10.0
#define AI_INVADE_PRIORITY_SCALE 100.0
#define AI_INVADE_OWN_SHIP_BONUS 30.0
#define AI_INVADE_EMPIRE_BONUS 5.0
#define AI_INVADE_HOME_BONUS 2.0
#define AI_INVADE_SHIPYARD_BONUS 0.1
#define AI_INVADE_SPECIAL_BONUS 0.1
#define AI_INVADE_POPULATION_WEIGHT 0.002
#define AI_INVADE_RANGE_ZONE 1              // short or medium range
#define AI_INVADE_MISSION_DATA 1
#define AI_INVADE_MISSION_DATA_SUBJECT 2    // take the system without wiping out its people
#define AI_INVADE_SUBJECT_EMPIRE 1          // the empire that keeps a minor race's people
#define AI_INVADE_SUBJECT_CONTROL 3         // ... in systems of this controller kind

// The two heaps of a task, by task id (not part of the saved bytes).
typedef struct _AIInvadeHeaps_t {
    // The ids of the task's own ships, copied in again at each strength update.
    GHeap_t *own;
    // The ids of ships that could reach the target in time, collected by the plan and then reused
    // until the next one.
    GHeap_t *hostile;
} _AIInvadeHeaps_t;

// The entries own their heaps through plain pointers, so they must be removed by
// _AIInvadeHeapsFree; erasing an entry directly would leak both heaps.
static std::map<int16_t, _AIInvadeHeaps_t> _aiInvadeHeaps;

// Returns NULL for a task of another type, whose data must not be read with this layout.
static AIInvadeData_t *_AIInvadeData(const AITask_t *task)
{
    if (task == NULL || task->type != AI_TASK_INVADE || task->data == NULL)
        return NULL;
    return (AIInvadeData_t *)task->data;
}

// Keeps the low 16 bits of the stored id and reads them as signed, so 0xFFFF becomes -1.
static int16_t _AIInvadeSystemId(const AIInvadeData_t *data) { return (int16_t)(data->systemId & 0xFFFF); }

// Comparing instead of subtracting gives exactly -1, 0 or 1; equal ids compare as 0.
static int _AIInvadeIdCompare(const void *a, const void *b)
{
    const int16_t x = *(const int16_t *)a;
    const int16_t y = *(const int16_t *)b;
    return x < y ? -1 : x > y ? 1 : 0;
}

static GHeap_t *_AIInvadeHeapCreate(void)
{
    // The elements are bare 16-bit ship ids, which must match the type the compare function reads.
    GHeap_t *heap = GHeapCreate(_AIInvadeIdCompare, MemoryAllocAI, MemoryRealloc, MemoryFree, sizeof(int16_t),
                                AI_INVADE_HEAP_GROWTH, GHEAP_GROWABLE);
    GASSERT(heap != NULL);
    return heap;
}

static void _AIInvadeHeapsFree(int16_t taskId)
{
    // A task without an entry is accepted, so this can run twice or before any heaps were made.
    auto found = _aiInvadeHeaps.find(taskId);
    if (found == _aiInvadeHeaps.end())
        return;
    if (found->second.own != NULL)
        GHeapDestroy(found->second.own);
    if (found->second.hostile != NULL)
        GHeapDestroy(found->second.hostile);
    _aiInvadeHeaps.erase(found);
}

static void _AIInvadeHeapsMake(int16_t taskId)
{
    // Heaps already held under this id are destroyed first; overwriting the entry would lose the
    // only pointers to them.
    _AIInvadeHeapsFree(taskId);
    _AIInvadeHeaps_t heaps;
    heaps.own = _AIInvadeHeapCreate();
    heaps.hostile = _AIInvadeHeapCreate();
    _aiInvadeHeaps[taskId] = heaps;
}

GHeap_t *AIInvadeOwnShips(const AITask_t *task)
{
    if (_AIInvadeData(task) == NULL)
        return NULL;
    // A lookup by find adds no entry, so a task without heaps simply gets NULL.
    auto found = _aiInvadeHeaps.find(task->id);
    return found != _aiInvadeHeaps.end() ? found->second.own : NULL;
}

GHeap_t *AIInvadeHostileShips(const AITask_t *task)
{
    if (_AIInvadeData(task) == NULL)
        return NULL;
    auto found = _aiInvadeHeaps.find(task->id);
    return found != _aiInvadeHeaps.end() ? found->second.hostile : NULL;
}

// ---------------------------------------------------------------------------
// Creation

AITask_t *AIInvadeTaskCreate(AIAgent_t *agent, int16_t systemId)
{
    // A system that can't be found is refused before the task is created, so nothing has to be
    // undone.
    if (!GASSERT_MSG(AISystemGet(systemId) != NULL, "system != NULL"))
        return NULL;
    AITask_t *task = AITaskCreate(agent, AI_TASK_INVADE, AI_TASK_EXPENDITURE_MILITARY, NULL, NULL);
    if (task == NULL)
        return NULL;
    AIInvadeData_t *data = (AIInvadeData_t *)AITaskGetData(task);
    if (data != NULL) {
        data->task = task->id;
        data->systemId = systemId;
    }
    // The destination is fixed here from the system's sector; the plan relies on it and sets only
    // the location, where the ships gather.
    SolarGetSectorPos(systemId, &task->destination);
    task->preemptible = 1;
    _AIInvadeHeapsMake(task->id);
    return task;
}

int16_t AIInvadeGetSystem(const AITask_t *task)
{
    const AIInvadeData_t *data = _AIInvadeData(task);
    return data != NULL ? _AIInvadeSystemId(data) : (int16_t)INVALID_SOLAR_SYSTEM_ID;
}

int32_t AIInvadeOpponent(const AITask_t *task)
{
    const AIInvadeData_t *data = _AIInvadeData(task);
    const SolarSystem_t *system = data != NULL ? AISystemGet(_AIInvadeSystemId(data)) : NULL;
    if (system == NULL)
        return -1;
    // The owner comes before the inhabitants: a system owned by race 3 with people of race 9 gives
    // 3, the same system unowned gives 9, and one with neither gives -1.
    if (system->owner != SOLAR_OWNER_NONE)
        return system->owner;
    return system->inhabitants != SOLAR_INHABITANTS_NONE ? (int32_t)system->inhabitants : -1;
}

// ---------------------------------------------------------------------------
// Strengths and plan

void AIInvadeUpdateStrength(AITask_t *task)
{
    // Recomputes everything the readiness and ship tests compare. It doesn't collect hostile ships
    // again, so a recount after a ship change still measures against those found by the last plan.
    AIInvadeData_t *data = _AIInvadeData(task);
    if (data == NULL)
        return;
    GHeap_t *own = AIInvadeOwnShips(task);
    int32_t starBaseId = -1;
    const Sector_t *sector = GalaxyGetSector(task->destination);
    if (sector != NULL && sector->starBaseId != SECTOR_NONE) {
        const StarBase_t *base = ShipStarbaseGet(sector->starBaseId);
        // A star base at the target adds to the enemy strength only when its owner isn't friendly
        // to this race; otherwise the id stays -1.
        if (base != NULL && !AIDipEvalIsFriendly(AIAgentGetRace(task->agentId), base->owner))
            starBaseId = sector->starBaseId;
    }
    // The own heap is refilled before the two evaluations below, which read the ships from it.
    AITaskCopyShipsToHeap(task, own);
    AITaskComputeEnemyStrength(task, AIInvadeHostileShips(task), starBaseId);
    AITaskComputeOwnStrength(task);
    AITaskComputeEffectiveStrength(task);
    const int16_t systemId = _AIInvadeSystemId(data);
    data->fleetStrength = own != NULL ? MilEvalFleetAgainstSystem(own, systemId) : 0.0;
    data->troopStrength = own != NULL ? MilEvalTroopsAgainstSystem(own, systemId) : 0.0;
    // Cleared last, once all values match the current ships; from here the readers use them
    // without a recount.
    data->strengthsStale = 0;
}

void AIInvadePlan(AITask_t *task)
{
    if (_AIInvadeData(task) == NULL)
        return;
    if (!AITaskLocationUsable(task))
        task->location = AITaskChooseRallyPoint(task, task->destination, AI_INVADE_RALLY_ZONES);
    task->roleMask |= AI_INVADE_ROLE_MASK;
    GHeap_t *hostile = AIInvadeHostileShips(task);
    if (hostile != NULL) {
        // Without clearing, ships found by the previous plan would still count as a threat after
        // leaving.
        GHeapClear(hostile);
        const int32_t opponent = AIInvadeOpponent(task);
        // A fleet still gathering needs longer to arrive, so hostile ships two turns away count;
        // once assembled, only those within one turn do.
        const int32_t turns =
            task->state == AI_TASK_STATE_ASSEMBLED ? AI_INVADE_REACH_ASSEMBLED : AI_INVADE_REACH_GATHERING;
        // When the target has no opponent, ships of all races are collected.
        AIMilEvalCollectReachingShips(AIAgentGet(task->agentId), task->destination,
                                      opponent >= 0 ? opponent : AI_INVADE_ALL_RACES, turns, hostile);
    }
    // This runs even when the strengths aren't marked stale, because the hostile heap has just
    // changed.
    AIInvadeUpdateStrength(task);
}

int32_t AIInvadeIsReady(AITask_t *task)
{
    AIInvadeData_t *data = _AIInvadeData(task);
    // A task without ships is never ready, even when there is no enemy strength to beat.
    if (data == NULL || AITaskGetNumShips(task) == 0)
        return 0;
    if (data->strengthsStale)
        AIInvadeUpdateStrength(task);
    // An enemy strength of 80 is weighted to 100, so an effective strength of 100 passes and 99
    // doesn't.
    if (AI_INVADE_ENEMY_MARGIN * task->enemyStrength > task->effectiveStrength)
        return 0;
    if (data->fleetStrength < AI_INVADE_FLEET_READY)
        return 0;
    // The troops may fall short of the full measure where the fleet may not: fleet 1.0 with troops
    // 0.75 is ready, fleet 0.95 with any troops isn't.
    return data->troopStrength >= AI_INVADE_TROOPS_READY;
}

// ---------------------------------------------------------------------------
// Ships

int32_t AIInvadeAssignShip(AITask_t *task, int16_t shipId)
{
    const int32_t assigned = AITaskDefaultAssignShip(task, shipId);
    AIInvadeData_t *data = _AIInvadeData(task);
    // Only a mark is set, so a run of assignments costs one recount, done when AIInvadeIsReady or
    // AIInvadeShipHelps next needs the values.
    if (data != NULL)
        data->strengthsStale = 1;
    return assigned;
}

void AIInvadeReleaseShip(AITask_t *task, int16_t shipId)
{
    // The ship is released before the mark is set, so the next recount works on the remaining
    // ships.
    AITaskDefaultReleaseShip(task, shipId);
    AIInvadeData_t *data = _AIInvadeData(task);
    if (data != NULL)
        data->strengthsStale = 1;
}

// Decides whether one more ship is worth taking. Its limits lie above those of AIInvadeIsReady
// (troops 0.85 against 0.75, fleet 1.25 against 1.0), so a task that is just ready still accepts
// ships and gains some reserve.
int32_t AIInvadeShipHelps(AITask_t *task, int32_t role, int32_t turns)
{
    AIInvadeData_t *data = _AIInvadeData(task);
    if (data == NULL)
        return 0;
    if (data->strengthsStale)
        AIInvadeUpdateStrength(task);
    // Transports are judged by the missing troops alone; the enemy strength plays no part for
    // them.
    if (role == AI_ROLE_TRANSPORT)
        return data->troopStrength < AI_INVADE_TROOPS_ENOUGH;
    if (AI_INVADE_ENEMY_MARGIN * task->enemyStrength > task->effectiveStrength)
        return 1;
    // With an enemy strength of 100 and an effective strength of 150, the first test fails (125)
    // but this one holds (200), so a ship two turns away helps. One three turns away is left to
    // the fleet test below.
    if (AI_INVADE_ENEMY_MARGIN_NEAR * task->enemyStrength > task->effectiveStrength && turns <= AI_INVADE_NEAR_TURNS)
        return 1;
    return data->fleetStrength < AI_INVADE_FLEET_ENOUGH;
}

double AIInvadeEvaluateShip(AITask_t *task, int16_t shipId)
{
    AIInvadeData_t *data = _AIInvadeData(task);
    if (data == NULL)
        return AI_INVADE_NOT_WANTED;
    const AIShipUnit_t *unit = AIUnitGetShipUnit(shipId);
    if (!GASSERT_MSG(unit != NULL, "shipUnit != NULL"))
        return AI_INVADE_NOT_WANTED;
    // Once assembled, the task takes back only ships it held before; a newcomer would have to
    // catch up with the fleet.
    if (task->state == AI_TASK_STATE_ASSEMBLED && unit->previousTask != task->id)
        return AI_INVADE_NOT_WANTED;
    // The route check fills in the turns, which the help test below needs to tell near ships from
    // far ones.
    int32_t turns = 0;
    if (!AITaskCheckRoute(task, shipId, &turns))
        return AI_INVADE_NOT_WANTED;
    // Ships already on the task skip the help test. Otherwise they would be turned away as soon as
    // their own presence made the strengths sufficient.
    if (unit->taskId != task->id && !AIInvadeShipHelps(task, unit->role, turns))
        return AI_INVADE_NOT_WANTED;
    double value =
        AIEconEvalRescale(AITaskGetRootPriority(task->id), AI_INVADE_PRIORITY_RANGE, AI_INVADE_PRIORITY_SCALE);
    // The bonus of 30 outweighs the small target bonuses below, so ships tend to stay with their
    // task instead of changing between similar targets.
    if (unit->taskId == task->id || unit->previousTask == task->id)
        value += AI_INVADE_OWN_SHIP_BONUS;
    const int16_t systemId = _AIInvadeSystemId(data);
    const SolarSystem_t *system = AISystemGet(systemId);
    // Without a system the value stands on priority and past membership alone.
    if (system == NULL)
        return value;
    const int32_t opponent = AIInvadeOpponent(task);
    // The target bonuses mostly separate similar targets. An empire's home system with a shipyard,
    // a special bonus and a population of 500 adds 5 + 2 + 0.1 + 0.1 + 1.0 = 8.2.
    if (opponent >= 0 && opponent < MAX_EMPIRES) {
        value += AI_INVADE_EMPIRE_BONUS;
        if (GRaceHomeSystem[opponent] == systemId)
            value += AI_INVADE_HOME_BONUS;
    }
    if (SolarHasShipyard(systemId))
        value += AI_INVADE_SHIPYARD_BONUS;
    if (system->specialBonus != 0)
        value += AI_INVADE_SPECIAL_BONUS;
    value += AI_INVADE_POPULATION_WEIGHT * (double)system->population;
    return value;
}

// ---------------------------------------------------------------------------
// Execution

// 1 when the agent may attack the system now.
static int32_t _AIInvadeMayStrike(const AITask_t *task, const SolarSystem_t *system)
{
    const int32_t race = AIAgentGetRace(task->agentId);
    // Only empires can strike, since the relation and treaty tables below are indexed by an
    // empire's number.
    if (race < 0 || race >= MAX_EMPIRES)
        return 0;
    // A system owned by an empire may be struck only at war; it isn't enough that the relation is
    // unfriendly.
    if (system->owner < MAX_EMPIRES)
        return GEmpires[race].relation[system->owner] == EMPIRE_RELATION_WAR;
    // Any other owner rules the strike out, so from here on the system is unowned.
    if (system->owner != SOLAR_OWNER_NONE)
        return 0;
    if (system->inhabitants == SOLAR_INHABITANTS_NONE)
        return 1;
    // People of an empire's race in an unowned system give NULL here and so no strike. A minor
    // race must be live and at war with this empire.
    const AlienInfo_t *inhabitants =
        system->inhabitants >= MAX_EMPIRES ? AlienGetLive(system->inhabitants) : NULL;
    return inhabitants != NULL && inhabitants->treatyState[race] == ALIEN_TREATY_WAR;
}

// The mission data of the attack: 2 to subject the people, else 1.
static int32_t _AIInvadeMissionData(const AITask_t *task, const SolarSystem_t *system)
{
    const int32_t race = AIAgentGetRace(task->agentId);
    if (system->inhabitants == SOLAR_INHABITANTS_NONE)
        return AI_INVADE_MISSION_DATA;
    const int32_t inhabitants = system->inhabitants;
    // The people of another empire that is friendly to this race are spared, even when the system
    // itself belongs to an enemy; the race's own people get the ordinary attack.
    if (inhabitants < MAX_EMPIRES)
        return inhabitants != race && AIDipEvalIsFriendly(race, inhabitants) ? AI_INVADE_MISSION_DATA_SUBJECT
                                                                             : AI_INVADE_MISSION_DATA;
    // For minor races only empire 1 spares the people, and only in systems of controller kind 3;
    // both conditions must hold.
    if (inhabitants < RACE_MAX && race == AI_INVADE_SUBJECT_EMPIRE &&
        system->controlKind == AI_INVADE_SUBJECT_CONTROL)
        return AI_INVADE_MISSION_DATA_SUBJECT;
    return AI_INVADE_MISSION_DATA;
}

int32_t AIInvadeStrike(AITask_t *task)
{
    AIInvadeData_t *data = _AIInvadeData(task);
    const SolarSystem_t *system = data != NULL ? AISystemGet(_AIInvadeSystemId(data)) : NULL;
    // The permission is checked again at every strike, because relations may have changed since
    // the fleet set out.
    if (system == NULL || !_AIInvadeMayStrike(task, system))
        return 0;
    const int32_t missionData = _AIInvadeMissionData(task, system);
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(task->ships); id != NULL;
         id = (const int16_t *)HashTableGetNext(task->ships, id)) {
        TaskForce_t *force = AIUnitShipTaskForce(*id);
        if (force == NULL)
            continue;
        const uint16_t flags = AIMilEvalTaskForceFlags(force->taskForceId, 1);
        // One transport or armed flag is enough for the attack mission; a force with neither is
        // set to engage and its mission data is left alone.
        if ((flags & (AI_SHIP_TRANSPORT | AI_SHIP_ARMED)) != 0) {
            force->mission = MISSION_ATTACK;
            force->missionData = missionData;
        } else {
            force->mission = TF_MISSION_ENGAGE;
        }
    }
    // The result says that the strike was allowed, even if no ship had a task force to give orders
    // to.
    return 1;
}

// Every task force not yet at the target moves there at the slowest one's
// speed; 1 when one had to move.
static int32_t _AIInvadeMoveAndStrike(AITask_t *task)
{
    // The slowest force sets the pace for all of them, cut to a whole number (3.7 becomes 3), with
    // -1 when there is no speed to measure.
    const double slowest = AITaskMinTaskForceSpeed(task);
    const int32_t speed = slowest < 0.0 ? -1 : DetDoubleToInt32Trunc(slowest);
    int32_t moved = 0;
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(task->ships); id != NULL;
         id = (const int16_t *)HashTableGetNext(task->ships, id)) {
        if (!GASSERT_MSG(AIUnitGetShipUnit(*id) != NULL, "shipUnit != NULL"))
            continue;
        const TaskForce_t *force = AIUnitShipTaskForce(*id);
        // Forces already at the target wait there. A ship without a force is passed over and
        // doesn't hold the others back.
        if (force == NULL || GalaxySectorPosEqual(force->sectorPos, task->destination))
            continue;
        AITaskMoveTaskForce(task, force->taskForceId, task->destination, 0, speed, AI_INVADE_PREFERRED_AVOID,
                            AI_INVADE_REQUIRED_AVOID);
        // Set for every force that is away from the target, whatever came of its move order.
        moved = 1;
    }
    // The strike waits until nobody had to move. With two forces at the target and a third on its
    // way, this call only moves the third, so the fleet attacks together.
    if (!moved)
        AIInvadeStrike(task);
    return moved;
}

void AIInvadeExecute(AITask_t *task)
{
    if (_AIInvadeData(task) == NULL)
        return;
    // The state is refreshed before it is tested, so a fleet that has just assembled can set out
    // in the same call.
    AITaskUpdateState(task);
    if (task->state == AI_TASK_STATE_GATHERING) {
        AITaskSplitAndMove(task, task->location);
    } else if (task->state == AI_TASK_STATE_ASSEMBLED) {
        // Merging first means that the speed and the positions are then taken from the resulting
        // forces.
        AITaskMergeTaskForces(task);
        _AIInvadeMoveAndStrike(task);
    }
}

// ---------------------------------------------------------------------------
// The end

int32_t AIInvadeIsFinished(AITask_t *task)
{
    AIInvadeData_t *data = _AIInvadeData(task);
    // The whole stored word is compared here, before the helper cuts it to 16 bits. A task of
    // another type also counts as finished.
    if (data == NULL || data->systemId == INVALID_SOLAR_SYSTEM_ID)
        return 1;
    const SolarSystem_t *system = AISystemGet(_AIInvadeSystemId(data));
    // Without people there is nothing left to invade, so the task ends even if the system has an
    // owner.
    if (system == NULL || system->inhabitants == SOLAR_INHABITANTS_NONE || system->population == 0)
        return 1;
    if (system->owner == AIAgentGetRace(task->agentId))
        return 1;
    // The target must still lie in range zone 0 or 1 of the agent; losing that range ends the task
    // even with the fleet under way.
    if (!AIMilEvalInRangeZone(AIAgentGet(task->agentId), task->destination, AI_INVADE_RANGE_ZONE))
        return 1;
    return !AITaskShipsCanReach(task, task->destination, 0);
}

// ---------------------------------------------------------------------------
// Description, data and load

void AIInvadeDescribe(AITask_t *task, char *text)
{
    AIInvadeData_t *data = _AIInvadeData(task);
    if (text == NULL || data == NULL)
        return;
    const SolarSystem_t *system = AISystemGet(_AIInvadeSystemId(data));
    // The precision limits how much of the name is read, so a name that fills its field without a
    // terminating zero is handled; a system that can't be found prints an empty name.
    std::snprintf(text, AI_INVADE_DESCRIBE_SIZE, "Invade: target=%.*s", SOLAR_NAME_SIZE,
                  system != NULL ? system->name : "");
}

void AIInvadeFreeData(AITask_t *task)
{
    if (task == NULL)
        return;
    // The heaps need only the task's id, so they are released even when the data block is already
    // gone.
    _AIInvadeHeapsFree(task->id);
    if (task->data != NULL)
        MemoryFree(task->data);
    // Clearing the pointer keeps a second call from freeing the block again and makes the
    // accessors return NULL.
    task->data = NULL;
}

void AIInvadeLoad(AITask_t *task)
{
    AIInvadeData_t *data = _AIInvadeData(task);
    if (data == NULL)
        return;
    data->task = task->id;
    // The heaps aren't in the saved bytes, so the task starts with empty ones; the next plan fills
    // them.
    _AIInvadeHeapsMake(task->id);
}

static double _AIInvadeReadDouble(const uint8_t *p)
{
    double value;
    // The value is copied byte by byte because the saved data need not be aligned for a double.
    std::memcpy(&value, p, sizeof(value));
    return value;
}

// A NaN fails both comparisons, so it is refused along with values outside 0 to 1.
static int32_t _AIInvadeShareSound(double share) { return share >= 0.0 && share <= 1.0; }

int32_t AIInvadeCheckData(const uint8_t *data, uint32_t size)
{
    if (data == NULL || size != AI_INVADE_DATA_SIZE)
        return 0;
    // The flag must be exactly 0 or 1; other values are refused even though the code would read
    // them as set.
    const uint32_t stale = LeRead32(data + offsetof(AIInvadeData_t, strengthsStale));
    if (stale != 0 && stale != 1)
        return 0;
    if (!_AIInvadeShareSound(_AIInvadeReadDouble(data + offsetof(AIInvadeData_t, fleetStrength))) ||
        !_AIInvadeShareSound(_AIInvadeReadDouble(data + offsetof(AIInvadeData_t, troopStrength))))
        return 0;
    return AILoadSystemIdValid((int16_t)LeRead16(data + offsetof(AIInvadeData_t, systemId)));
}

// ---------------------------------------------------------------------------
// Battle interest

#define AI_BATTLE_INTEREST_NONE 0
#define AI_BATTLE_INTEREST_HOME 1
#define AI_BATTLE_INTEREST_EMPTY 2
#define AI_BATTLE_INTEREST_TARGET 3
#define AI_BATTLE_INTEREST_HIGH 4

// 1 when the sector is the race's own ground: an empire's territory, or the
// sector of a live minor race's home system.
static int32_t _AIBattleAtHome(int32_t raceId, const Sector_t *sector)
{
    // The range test also keeps the shift within the mask; race 2 is tested with the bit 0x4.
    if (raceId >= 0 && raceId < MAX_EMPIRES)
        return (sector->territoryMask & (1u << raceId)) != 0;
    const AlienInfo_t *alien = AlienGetLive(raceId);
    // The sector must hold a system at all before the ids are compared, so a missing system can't
    // match a home id by chance.
    return alien != NULL && sector->systemId != SECTOR_NONE && sector->systemId == alien->homeSystem;
}

// Rates a battle in the sector from 0 (none) to 4 (high), by the task's type together with either
// its destination or the race's own ground.
int32_t AIBattleEvaluateTaskRecord(int32_t raceId, const AITask_t *task, const Sector_t *sector)
{
    if (task == NULL || sector == NULL)
        return AI_BATTLE_INTEREST_NONE;
    const int32_t atDestination = GalaxySectorPosEqual(task->destination, sector->sectorPos);
    switch (task->type) {
    // These tasks aren't tied to the battle's place, so it matters only on the race's own ground,
    // and then at the lowest level.
    case AI_TASK_EXPLORE:
    case AI_TASK_RAID:
    case AI_TASK_TRAIN:
    case AI_TASK_REPAIR:
    case AI_TASK_HARASS:
        return _AIBattleAtHome(raceId, sector) ? AI_BATTLE_INTEREST_HOME : AI_BATTLE_INTEREST_NONE;
    // Work bound to one place counts only there; a battle on the way gives no interest, even on
    // the race's own ground.
    case AI_TASK_COLONIZE:
    case AI_TASK_TERRAFORM:
    case AI_TASK_BUILD_BASE:
        return atDestination ? AI_BATTLE_INTEREST_TARGET : AI_BATTLE_INTEREST_NONE;
    // Attacking tasks never rate below 3: a battle away from the destination still counts as much
    // as a colonizer's target.
    case AI_TASK_INVADE:
    case AI_TASK_ATTACK:
        return atDestination ? AI_BATTLE_INTEREST_HIGH : AI_BATTLE_INTEREST_TARGET;
    // A patrol's interest rises with what it guards: 1 away from home, 2 in own space without a
    // system, 3 at an uninhabited system and 4 at an inhabited one.
    case AI_TASK_PATROL: {
        if (!_AIBattleAtHome(raceId, sector))
            return AI_BATTLE_INTEREST_HOME;
        const SolarSystem_t *system = sector->systemId != SECTOR_NONE ? AISystemGet(sector->systemId) : NULL;
        if (system == NULL)
            return AI_BATTLE_INTEREST_EMPTY;
        return system->inhabitants == SOLAR_INHABITANTS_NONE ? AI_BATTLE_INTEREST_TARGET
                                                             : AI_BATTLE_INTEREST_HIGH;
    }
    // A type of -1 raises an assertion, while any other type not listed quietly gives no interest.
    case -1:
        GASSERT_MSG(0, "0");
        return AI_BATTLE_INTEREST_NONE;
    default:
        return AI_BATTLE_INTEREST_NONE;
    }
}

int32_t AIBattleEvaluateTask(int32_t raceId, int16_t taskId, const Sector_t *sector)
{
    // Resolves the id first, so a task that no longer exists gives no interest instead of reaching
    // the record test.
    const AITask_t *task = AITaskGet(taskId);
    if (task == NULL)
        return GAMEAI_BATTLE_INTEREST_NONE;  // as for a ship without a task
    return AIBattleEvaluateTaskRecord(raceId, task, sector);
}

// The entries are matched by position, so the NULLs must stay. Slot 8 holds a release method
// because losing a ship has to mark the strengths stale, just as gaining one does.
static const AITaskMethods_t _aiInvadeMethods = {
    AIInvadeFreeData,   AIInvadeExecute,     AIInvadeIsFinished,   AIInvadeDescribe, NULL, NULL, NULL,
    AIInvadeAssignShip, AIInvadeReleaseShip, AIInvadeEvaluateShip, NULL,             NULL, AIInvadePlan,
    AIInvadeIsReady,
};

void AIInvadeInstallType(void)
{
    // The three registrations belong together: the data check judges the saved bytes, and the load
    // hook makes the heaps that the methods work on.
    AITaskSetTypeMethods(AI_TASK_INVADE, &_aiInvadeMethods);
    AITaskSetTypeLoadHook(AI_TASK_INVADE, AIInvadeLoad);
    AITaskSetTypeDataCheck(AI_TASK_INVADE, AIInvadeCheckData);
}
