// The explore task.
#include "source/ai/aiexplore.h"

#include <cstdio>
#include <map>

#include "lib/containers/gdllist.h"
#include "lib/detmath/detmath.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/ai/ai.h"
#include "source/ai/aiagent.h"
#include "source/ai/aimileval.h"
#include "source/ai/aitask.h"
#include "source/ai/aiunit.h"
#include "source/game/alien.h"
#include "source/game/empire.h"
#include "source/game/map/pathfind.h"
#include "source/game/map/pathlist.h"
#include "source/game/ship.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/stellar.h"
#include "source/universe/sysquery.h"

// Turns the explored marks of the map into ship moves for a scouting task. The plan lists the
// unexplored sectors, sets the mode from their range zones, and stores the nearest reachable entry
// as the task's destination; execution then gathers the ships and sends them there. Both list
// kinds sit in one map keyed by task id, which creation and load reset and freeing the data
// erases. The mode in the type data links the steps: it decides which list the plan draws from,
// whether an empire's ships are accepted and which sectors a move prefers to avoid.
#define AI_EXPLORE_RESOURCE_SCOUT 1      // resource entry of role 0
#define AI_EXPLORE_ROLE_MASK 0x01u       // role 0
#define AI_EXPLORE_DEFAULT_RANGE 2       // long range, for a task without ships
#define AI_EXPLORE_LONGEST_ZONE 2
#define AI_EXPLORE_SKIPPED_KIND_A 0u     // stellar kinds that are never targets
#define AI_EXPLORE_SKIPPED_KIND_B 3u
#define AI_EXPLORE_WANDER_PREFERRED (AI_AVOID_TASKFORCES | AI_AVOID_HAZARDS)
#define AI_EXPLORE_WANDER_REQUIRED (AI_AVOID_TERRITORY | AI_AVOID_STARBASES)
#define AI_EXPLORE_MOVE_PREFERRED (AI_AVOID_TASKFORCES | AI_AVOID_HAZARDS)
#define AI_EXPLORE_MOVE_PREFERRED_WANDERING (AI_AVOID_TASKFORCES | AI_AVOID_HAZARDS | AI_AVOID_TERRITORY)
#define AI_EXPLORE_MOVE_REQUIRED AI_AVOID_STARBASES
#define AI_EXPLORE_NOT_WANTED (-1.0)

// The two lists of a task, by task id (not part of the saved bytes).
typedef struct _AIExploreLists_t {
    std::vector<SectorPos_t> targets;
    std::vector<SectorPos_t> wander;
} _AIExploreLists_t;

// A std::map keeps its elements in place, so a list pointer handed out stays valid while other
// tasks come and go, until this task's own entry is erased.
static std::map<int16_t, _AIExploreLists_t> _aiExploreLists;

// _AIExploreIsSet rejects this value, so it serves as the "no sector" result of both choosers.
static const SectorPos_t _aiExploreNowhere = {-1, -1};

// The type is compared before the cast because the layout of the data block depends on the task
// type; every list access passes through this check.
static AIExploreData_t *_AIExploreData(const AITask_t *task)
{
    if (task == NULL || task->type != AI_TASK_EXPLORE || task->data == NULL)
        return NULL;
    return (AIExploreData_t *)task->data;
}

// Every explore task has its lists (made empty when first asked for).
static _AIExploreLists_t *_AIExploreListsOf(const AITask_t *task)
{
    // The check has to come first: the map's [] operator inserts a missing key, so a task of
    // another type would otherwise gain an entry here.
    if (_AIExploreData(task) == NULL)
        return NULL;
    return &_aiExploreLists[task->id];
}

std::vector<SectorPos_t> *AIExploreTargets(const AITask_t *task)
{
    _AIExploreLists_t *lists = _AIExploreListsOf(task);
    return lists != NULL ? &lists->targets : NULL;
}

std::vector<SectorPos_t> *AIExploreWanderList(const AITask_t *task)
{
    _AIExploreLists_t *lists = _AIExploreListsOf(task);
    return lists != NULL ? &lists->wander : NULL;
}

static int32_t _AIExploreIsSet(SectorPos_t position) { return position.row >= 0 && position.col >= 0; }

static int32_t _AIExploreAgentKind(const AITask_t *task)
{
    const AIAgent_t *agent = AIAgentGet(task->agentId);
    return agent != NULL ? agent->kind : 0;
}

// The range class of the task's ships, long range without any.
static int32_t _AIExploreRange(const AITask_t *task)
{
    // A negative range stands for no ships. Other values are cut towards zero, so 1.9 becomes
    // class 1 and the range is never overstated.
    const double range = AITaskMinShipRange(task);
    return range < 0.0 ? AI_EXPLORE_DEFAULT_RANGE : DetDoubleToInt32Trunc(range);
}

// The sector of the first ship's working task force, NULL when none.
static const TaskForce_t *_AIExploreFirstForce(const AITask_t *task)
{
    // The first ship in the hash table's order speaks for the whole task; an empty table gives
    // NULL.
    const int16_t *id = (const int16_t *)HashTableGetFirst(task->ships);
    return id != NULL ? AIUnitShipTaskForce(*id) : NULL;
}

// ---------------------------------------------------------------------------
// Creation

AITask_t *AIExploreTaskCreate(AIAgent_t *agent)
{
    AITask_t *task = AITaskCreate(agent, AI_TASK_EXPLORE, AI_TASK_EXPENDITURE_MILITARY, NULL, NULL);
    if (task == NULL)
        return NULL;
    AIExploreData_t *data = (AIExploreData_t *)AITaskGetData(task);
    data->task = task->id;
    data->mode = AI_EXPLORE_MODE_EXPLORING;
    // Assigning a fresh pair drops whatever an earlier task with the same id may have left in the
    // map.
    _aiExploreLists[task->id] = _AIExploreLists_t();
    return task;
}

int32_t AIResourceTypeToRole(int32_t resourceIndex)
{
    // Index 1 gives role 0, which is why the plan pairs resource entry 1 with bit 0 of the role
    // mask.
    if (resourceIndex >= 1 && resourceIndex <= 6)
        return resourceIndex - 1;
    return resourceIndex == 7 ? 9 : -1;
}

// ---------------------------------------------------------------------------
// Plan

void AIExploreSetHome(AITask_t *task)
{
    const AIAgent_t *agent = AIAgentGet(task->agentId);
    if (agent == NULL || agent->kind == AI_KIND_MONSTER)
        return;
    const int32_t race = agent->raceId;
    const int32_t home = race < GALAXY_RACE_HOME_COUNT ? GRaceHomeSystem[race] : GALAXY_NO_HOME;
    const SolarSystem_t *homeSystem = home != GALAXY_NO_HOME ? AISystemGet(home) : NULL;
    // A minor race takes this branch whoever owns its home, while an empire must still own its
    // home system. An empire that lost it falls through to its provinces.
    if (agent->kind == AI_KIND_MINOR || (homeSystem != NULL && homeSystem->owner == race)) {
        // Returning here leaves the task's location as it was.
        if (!GASSERT_MSG(AlienGetLive(race) != NULL, "alien != NULL") || homeSystem == NULL)
            return;
        SolarGetSectorPos((int16_t)home, &task->location);
        return;
    }
    // The bounds are tested before the race is used as an index into GEmpires.
    if (race < 0 || race >= MAX_EMPIRES)
        return;
    // With no province, or a first one whose system can't be found, the location stays unchanged.
    const int16_t *first = (const int16_t *)GdlListGetFirst(GEmpires[race].provinceList);
    if (first != NULL && AISystemGet(*first) != NULL)
        SolarGetSectorPos(*first, &task->location);
}

static int32_t _AIExploreUnexplored(SectorPos_t position, int32_t race)
{
    // A position without a sector counts as not unexplored, so it never becomes a target.
    const Sector_t *sector = GalaxyGetSector(position);
    return sector != NULL && !RaceSetHas(&sector->explored, race);
}

void AIExploreUpdateTargets(AITask_t *task)
{
    AIExploreData_t *data = _AIExploreData(task);
    _AIExploreLists_t *lists = _AIExploreListsOf(task);
    if (data == NULL || lists == NULL)
        return;
    const int32_t race = AIAgentGetRace(task->agentId);
    // The list starts over at each plan, so sectors explored since then drop out, and a target
    // taken off earlier returns if it is still unexplored.
    lists->targets.clear();
    SectorPos_t at;
    for (int32_t s = 0; s < (int32_t)GGalaxy.systemCount; s++) {
        SolarGetSectorPos((int16_t)s, &at);
        if (_AIExploreUnexplored(at, race))
            lists->targets.push_back(at);
    }
    // No check for duplicates is made: a sector holding both a system and a stellar object can be
    // entered twice.
    for (int32_t i = 0; i < (int32_t)GGalaxy.stellarCount; i++) {
        const StellarObject_t *object = GalaxyGetStellarObject(i);
        if (object->kind == AI_EXPLORE_SKIPPED_KIND_A || object->kind == AI_EXPLORE_SKIPPED_KIND_B)
            continue;
        GalaxyMapToSectorPos(&at, GalaxyPoint_t{(uint32_t)object->x1, (uint32_t)object->y1});
        if (_AIExploreUnexplored(at, race))
            lists->targets.push_back(at);
    }
    // One target in zones 0 to 2 is enough to explore. This tests the zone only; the path is
    // tested later by AIExploreChooseTarget, so exploring mode can still end without a
    // destination.
    for (const SectorPos_t &target : lists->targets) {
        const int32_t zone = PathFindGetRangeZone(race, target);
        if (zone >= 0 && zone <= AI_EXPLORE_LONGEST_ZONE) {
            data->mode = AI_EXPLORE_MODE_EXPLORING;
            return;
        }
    }
    // A wander list in use is left alone until it runs out. Each choice takes an entry off, so
    // refilling at every plan would keep offering the systems just visited.
    if (data->mode == AI_EXPLORE_MODE_WANDERING && !lists->wander.empty())
        return;
    data->mode = AI_EXPLORE_MODE_WANDERING;
    const int32_t kind = _AIExploreAgentKind(task);
    // Race 2 gives the bit 0x4. A race outside the empires gets 0, which keeps the shift in range
    // and makes the territory pass below match nothing.
    const uint32_t raceBit = race >= 0 && race < MAX_EMPIRES ? 1u << race : 0u;
    for (int32_t s = 0; s < (int32_t)GGalaxy.systemCount; s++) {
        SolarGetSectorPos((int16_t)s, &at);
        const Sector_t *sector = GalaxyGetSector(at);
        if (sector != NULL && sector->starBaseId == SECTOR_NONE)
            lists->wander.push_back(at);
    }
    if (kind != AI_KIND_EMPIRE && kind != AI_KIND_MONSTER)
        return;
    // A system in the race's territory without a star base was already added by the first pass, so
    // it is now listed twice and can be chosen twice before the list runs out. One with a star
    // base is added here only.
    for (int32_t s = 0; s < (int32_t)GGalaxy.systemCount; s++) {
        SolarGetSectorPos((int16_t)s, &at);
        const Sector_t *sector = GalaxyGetSector(at);
        if (sector != NULL && (sector->territoryMask & raceBit) != 0)
            lists->wander.push_back(at);
    }
}

// Distance is compared before the path is searched, so a path is sought only for an entry that
// would improve the result. With reachable entries at 5, 3 and 4, the 5 is taken, the 3 replaces
// it and the 4 is skipped unsearched. On equal distances the earlier entry wins.
SectorPos_t AIExploreChooseTarget(AITask_t *task, SectorPos_t from)
{
    std::vector<SectorPos_t> *targets = AIExploreTargets(task);
    if (targets == NULL || !_AIExploreIsSet(from))
        return _aiExploreNowhere;
    const int32_t race = AIAgentGetRace(task->agentId);
    const int32_t range = _AIExploreRange(task);
    int32_t best = -1;
    int32_t bestDistance = 0;
    for (size_t i = 0; i < targets->size(); i++) {
        const SectorPos_t at = (*targets)[i];
        const int32_t distance = SolarSectorDistance(from.row, from.col, at.row, at.col);
        if (best >= 0 && distance >= bestDistance)
            continue;
        if (!PathFindPathExists(from, at, range, race, 0))
            continue;
        best = (int32_t)i;
        bestDistance = distance;
    }
    if (best < 0)
        return _aiExploreNowhere;
    // The position is copied out first because erasing shifts the later entries into its place.
    const SectorPos_t chosen = (*targets)[(size_t)best];
    targets->erase(targets->begin() + best);
    return chosen;
}

SectorPos_t AIExploreChooseWander(AITask_t *task, SectorPos_t from)
{
    std::vector<SectorPos_t> *wander = AIExploreWanderList(task);
    if (wander == NULL || !_AIExploreIsSet(from))
        return _aiExploreNowhere;
    AIAgent_t *agent = AIAgentGet(task->agentId);
    const int32_t race = AIAgentGetRace(task->agentId);
    const int32_t range = _AIExploreRange(task);
    SectorPos_t best = _aiExploreNowhere;
    int32_t bestDistance = 0;
    // The loop head has no increment: after an erase the next entry already sits at index i, and
    // stepping on would skip it.
    for (size_t i = 0; i < wander->size();) {
        const SectorPos_t at = (*wander)[i];
        const int32_t distance = SolarSectorDistance(from.row, from.col, at.row, at.col);
        if (_AIExploreIsSet(best) && distance >= bestDistance) {
            i++;
            continue;
        }
        const int32_t pathId =
            AIMilEvalFindPath(agent, from, at, range, AI_EXPLORE_WANDER_PREFERRED, AI_EXPLORE_WANDER_REQUIRED);
        // An entry with no path is dropped for good. Only entries nearer than the best so far are
        // tested, so farther unreachable ones can remain. Dropping them matters because an empty
        // list is what lets AIExploreUpdateTargets refill it.
        if (pathId == 0) {
            wander->erase(wander->begin() + (std::ptrdiff_t)i);
            continue;
        }
        // The path served only as a proof of reachability; without the removal one would stay in
        // the race's path list for each entry tested.
        PathListRemove(race, pathId);
        best = at;
        bestDistance = distance;
        i++;
    }
    if (!_AIExploreIsSet(best))
        return _aiExploreNowhere;
    // Only the first match goes, so a second entry for the same sector stays for a later choice.
    for (size_t i = 0; i < wander->size(); i++)
        if (GalaxySectorPosEqual((*wander)[i], best)) {
            wander->erase(wander->begin() + (std::ptrdiff_t)i);
            break;
        }
    return best;
}

void AIExplorePlan(AITask_t *task)
{
    AIExploreData_t *data = _AIExploreData(task);
    if (data == NULL)
        return;
    // The location is settled first because it is the starting point of the search unless an
    // assembled force supplies its own.
    if (!AITaskLocationUsable(task))
        AIExploreSetHome(task);
    // This must precede the choice below, as it sets the mode that selects the list.
    AIExploreUpdateTargets(task);
    SectorPos_t from = task->location;
    const TaskForce_t *force = _AIExploreFirstForce(task);
    // An assembled force searches from where it stands; ships still gathering will set out from
    // the task's location.
    if (force != NULL && task->state == AI_TASK_STATE_ASSEMBLED)
        from = force->sectorPos;
    // The destination is replaced at every plan, and {-1,-1} makes AIExploreExecute issue no move.
    task->destination = data->mode == AI_EXPLORE_MODE_EXPLORING ? AIExploreChooseTarget(task, from)
                                                                : AIExploreChooseWander(task, from);
    task->roleMask |= AI_EXPLORE_ROLE_MASK;
    task->resources[AI_EXPLORE_RESOURCE_SCOUT].numWanted = 1;
}

// ---------------------------------------------------------------------------
// Ships and execution

double AIExploreEvaluateShip(AITask_t *task, int16_t shipId)
{
    const AIExploreData_t *data = _AIExploreData(task);
    if (data == NULL)
        return AI_EXPLORE_NOT_WANTED;
    // An empire commits no ships to mere wandering, even ones it already has on the task; monsters
    // and minor races do.
    if (data->mode == AI_EXPLORE_MODE_WANDERING && _AIExploreAgentKind(task) == AI_KIND_EMPIRE)
        return AI_EXPLORE_NOT_WANTED;
    if (!AITaskCheckRoute(task, shipId, NULL))
        return AI_EXPLORE_NOT_WANTED;
    return AITaskEvaluateShipByPriority(task, shipId);
}

int32_t AIExploreAssignShip(AITask_t *task, int16_t shipId)
{
    if (task == NULL)
        return 0;
    // A new ship may be elsewhere, so an assembled task goes back to gathering and joins its ships
    // at the location before moving on.
    if (task->state == AI_TASK_STATE_ASSEMBLED)
        task->state = AI_TASK_STATE_GATHERING;
    return AITaskDefaultAssignShip(task, shipId);
}

void AIExploreExecute(AITask_t *task)
{
    const AIExploreData_t *data = _AIExploreData(task);
    if (data == NULL)
        return;
    // The state is refreshed first because both branches below depend on it.
    AITaskUpdateState(task);
    if (task->state == AI_TASK_STATE_GATHERING) {
        AITaskSplitAndMove(task, task->location);
        return;
    }
    if (task->state != AI_TASK_STATE_ASSEMBLED)
        return;
    // Merging comes before the speed is measured and the forces are looked up, since it can change
    // which force a ship belongs to.
    AITaskMergeTaskForces(task);
    const double slowest = AITaskMinTaskForceSpeed(task);
    // A speed of -1 is passed when there is none to measure; otherwise 3.7 becomes 3, so no force
    // is asked for more than the slowest can do.
    const int32_t speed = slowest < 0.0 ? -1 : DetDoubleToInt32Trunc(slowest);
    if (!_AIExploreIsSet(task->destination))
        return;
    const uint32_t preferred =
        data->mode == AI_EXPLORE_MODE_WANDERING ? AI_EXPLORE_MOVE_PREFERRED_WANDERING : AI_EXPLORE_MOVE_PREFERRED;
    // The walk is over ships, so a force holding several of them gets the same order once for
    // each.
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(task->ships); id != NULL;
         id = (const int16_t *)HashTableGetNext(task->ships, id)) {
        const TaskForce_t *force = AIUnitShipTaskForce(*id);
        if (force == NULL)
            continue;
        AITaskMoveTaskForce(task, force->taskForceId, task->destination, 0, speed, preferred,
                            AI_EXPLORE_MOVE_REQUIRED);
    }
}

int32_t AIExploreIsReady(AITask_t *task) { return task != NULL && AITaskGetNumShips(task) >= 1; }

int32_t AIExploreIsFinished(AITask_t *task)
{
    (void)task;
    // Exploring has no end of its own: with no targets left the plan switches to wandering.
    return 0;
}

void AIExploreDescribe(AITask_t *task, char *text)
{
    (void)task;
    if (text != NULL)
        std::snprintf(text, AI_EXPLORE_DESCRIBE_SIZE, "Explore");
}

// ---------------------------------------------------------------------------
// Data and load

void AIExploreFreeData(AITask_t *task)
{
    if (task == NULL)
        return;
    // Pointers obtained from AIExploreTargets or AIExploreWanderList for this task are invalid
    // from here on.
    _aiExploreLists.erase(task->id);
    if (task->data != NULL)
        MemoryFree(task->data);
    // With NULL here a second call frees nothing, and the list accessors then return NULL.
    task->data = NULL;
}

int32_t AIExploreSave(const AITask_t *task, const char *name)
{
    if (_AIExploreData(task) == NULL)
        return 0;
    return AITaskSaveBlock(task, name, AI_EXPLORE_DATA_SIZE);
}

void AIExploreLoad(AITask_t *task)
{
    AIExploreData_t *data = _AIExploreData(task);
    if (data == NULL)
        return;
    data->task = task->id;
    _aiExploreLists[task->id] = _AIExploreLists_t();
}

int32_t AIExploreCheckData(const uint8_t *data, uint32_t size)
{
    if (data == NULL || size != AI_EXPLORE_DATA_SIZE)
        return 0;
    // The mode is read from the raw bytes as unsigned, so a stored -1 becomes a huge number and is
    // refused.
    const uint32_t mode = LeRead32(data + offsetof(AIExploreData_t, mode));
    return mode == AI_EXPLORE_MODE_WANDERING || mode == AI_EXPLORE_MODE_EXPLORING;
}

// The table is positional: each NULL holds a slot, and several methods share a signature, so a
// shifted entry could compile and still be called for the wrong purpose.
static const AITaskMethods_t _aiExploreMethods = {
    AIExploreFreeData,   AIExploreExecute, AIExploreIsFinished,   AIExploreDescribe, NULL, NULL, NULL,
    AIExploreAssignShip, NULL,             AIExploreEvaluateShip, NULL,              NULL, AIExplorePlan,
    AIExploreIsReady,
};

void AIExploreInstallType(void)
{
    AITaskSetTypeMethods(AI_TASK_EXPLORE, &_aiExploreMethods);
    AITaskSetTypeLoadHook(AI_TASK_EXPLORE, AIExploreLoad);
    AITaskSetTypeDataCheck(AI_TASK_EXPLORE, AIExploreCheckData);
}
