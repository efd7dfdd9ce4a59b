// The military planning of empire and minor-race agents.
#include "source/ai/aiempmil.h"

#include <cstring>
#include <map>
#include <vector>

#include "lib/containers/gdllist.h"
#include "platform/os/osassert.h"
#include "source/ai/ai.h"
#include "source/ai/aiagent.h"
#include "source/ai/aibuild.h"
#include "source/ai/aicolonize.h"
#include "source/ai/aidipeval.h"
#include "source/ai/aieconeval.h"
#include "source/ai/aiempire.h"
#include "source/ai/aiexplore.h"
#include "source/ai/aiinvade.h"
#include "source/ai/aimap.h"
#include "source/ai/aimileval.h"
#include "source/ai/aimindip.h"
#include "source/ai/aiminor.h"
#include "source/ai/aipatrol.h"
#include "source/ai/airaid.h"
#include "source/ai/aitask.h"
#include "source/ai/aiunit.h"
#include "source/game/alien.h"
#include "source/game/diplo/diplo.h"
#include "source/game/empire.h"
#include "source/game/map/gridmap.h"
#include "source/game/map/pathfind.h"
#include "source/game/military/shipclass.h"
#include "source/game/ship.h"
#include "source/game/starbase.h"
#include "source/game/tech/techresult.h"
#include "source/game/turn/orders.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/sysquery.h"
#include "source/util/random.h"

#define _AI_EMPMIL_THREATENED 20.0      // threat from which a sector needs guarding
#define _AI_EMPMIL_REMOTE_THREAT 30.0   // threat that halves a remote colony site
// Score of a target whose attack or invasion task has already left the not-ready state. A fresh
// attack target reaches at most 102 (100, less the distance, plus a roll of at most 2), so an
// attack under way is not outscored by a new one.
#define _AI_EMPMIL_GATHERING_SCORE 150.0
// The limits from here to the colonies count items from the front of the target list, not tasks
// made in one turn. A site that already has its task still uses up one place.
#define _AI_EMPMIL_ATTACKS 2
#define _AI_EMPMIL_INVASIONS 3
#define _AI_EMPMIL_PATROLS 16
#define _AI_EMPMIL_REPAIRS 16
#define _AI_EMPMIL_COLONIES 2
#define _AI_EMPMIL_TRAINING_BENEFIT 16
#define _AI_EMPMIL_AGENDA_OFFENSIVE_WAR 7
#define _AI_EMPMIL_CONTROL_KIND 3
#define _AI_EMPMIL_PEACEFUL_MINOR 2     // a minor personality that never raids

// Stands for the staging sector in target items that need none. Only the remote colony sites carry
// a real one. Code that looks for a sector also starts from this value and takes a negative row to
// mean that nothing was found.
static const SectorPos_t _AI_EMPMIL_NO_SECTOR = {-1, -1};

// Maps given in place of the agent's own, by agent id.
static std::map<int16_t, AIEmpMilMaps_t> _AIEmpMilGivenMaps;

// ---------------------------------------------------------------------------
// Small readers.

static int32_t _AIEmpMilIsEmpire(int32_t race) { return race >= 0 && race < MAX_EMPIRES; }

// Without a sector table both sizes are 0, so the sector walks below do nothing and need no check
// of their own.
static int32_t _AIEmpMilRows(void) { return GGalaxy.sectors != NULL ? GalaxyGetNumRows() : 0; }
static int32_t _AIEmpMilCols(void) { return GGalaxy.sectors != NULL ? GalaxyGetNumCols() : 0; }

// Calls visit(at) for every sector of the galaxy, row by row; the any-of
// form stops at the first sector the test holds for.
template <class Visit>
static void _AIEmpMilForEachSector(Visit visit)
{
    for (int32_t row = 0; row < _AIEmpMilRows(); row++)
        for (int32_t col = 0; col < _AIEmpMilCols(); col++)
            visit(SectorPos_t{(int16_t)row, (int16_t)col});
}

// The test must not rely on being called for every sector, because the walk ends at the first hit.
template <class Test>
static int32_t _AIEmpMilAnySector(Test test)
{
    for (int32_t row = 0; row < _AIEmpMilRows(); row++)
        for (int32_t col = 0; col < _AIEmpMilCols(); col++)
            if (test(SectorPos_t{(int16_t)row, (int16_t)col}))
                return 1;
    return 0;
}

// Bound for walks over system ids. A slot below it may still yield NULL from AISystemGet, so each
// walk checks the record as well.
static int32_t _AIEmpMilNumSystems(void) { return GGalaxy.systems != NULL ? (int32_t)GGalaxy.systemCount : 0; }

static SectorPos_t _AIEmpMilSystemPos(int16_t systemId)
{
    SectorPos_t at;
    SectorPosOfSystem(systemId, &at);
    return at;
}

static int32_t _AIEmpMilSamePos(SectorPos_t a, SectorPos_t b) { return a.row == b.row && a.col == b.col; }

// NULL covers a sector that does not exist as well as one without a base, so callers can pass any
// position without checking it first.
static const StarBase_t *_AIEmpMilStarbaseAt(SectorPos_t at)
{
    const Sector_t *sector = GalaxyGetSector(at);
    return sector != NULL && sector->starBaseId >= 0 ? ShipStarbaseGet(sector->starBaseId) : NULL;
}

// The id is written as soon as the sector names a system, before the record is looked up. Callers
// should therefore judge success by the returned pointer and not by the id. NULL may be passed
// when the id is not wanted.
static const SolarSystem_t *_AIEmpMilSystemAt(SectorPos_t at, int16_t *systemId)
{
    const Sector_t *sector = GalaxyGetSector(at);
    if (sector == NULL || sector->systemId < 0)
        return NULL;
    if (systemId != NULL)
        *systemId = sector->systemId;
    return AISystemGet(sector->systemId);
}

static int32_t _AIEmpMilDistance(SectorPos_t a, SectorPos_t b) { return SolarSectorDistance(a.row, a.col, b.row, b.col); }

// A missing map or grid reads as 0.0 everywhere. Without a threat map no sector reaches the
// guarding threshold, and without an expansion map no base site is chosen, since that choice needs
// a value above 0. The cast only drops const for the grid getter.
static double _AIEmpMilMapValue(const AIMap_t *map, SectorPos_t at)
{
    if (map == NULL)
        return 0.0;
    const GridMap_t *grid = AIMapGetGrid((AIMap_t *)map);
    return grid != NULL ? GridMapGetClipped(grid, at.row, at.col) : 0.0;
}

static double _AIEmpMilThreat(AIAgent_t *agent, SectorPos_t at) { return _AIEmpMilMapValue(AIEmpMilGetMaps(agent).threat, at); }

// The empire's agenda (0 for an agent without empire data).
static int32_t _AIEmpMilAgenda(const AIAgent_t *agent)
{
    const AIEmpireData_t *data = agent != NULL && agent->kind == AI_KIND_EMPIRE ? AIEmpireGetData(agent) : NULL;
    return data != NULL ? data->agenda : 0;
}

// The treaty state of a live minor race towards an empire, -1 otherwise.
static int32_t _AIEmpMilTreatyState(int32_t minorRace, int32_t empire)
{
    const AlienInfo_t *alien = AlienGetLive(minorRace);
    return alien != NULL && _AIEmpMilIsEmpire(empire) ? alien->treatyState[empire] : -1;
}

static int32_t _AIEmpMilLivingMinor(int32_t race) { return race >= MAX_EMPIRES && AlienGetLive(race) != NULL; }

// A race without a relation record counts as being at peace, so an empire the agent has no
// relation with never becomes an invasion target.
static int32_t _AIEmpMilStance(const AIAgent_t *agent, int32_t race)
{
    const AIRelation_t *relation = AIAgentGetRelation(agent, race);
    return relation != NULL ? relation->stance : AI_STANCE_PEACE;
}

// The agent's task ids, copied so that a destroyed task cannot disturb the
// walk; ids that no longer name a task are skipped by the callers.
static std::vector<int16_t> _AIEmpMilTaskIds(const AIAgent_t *agent)
{
    // The vector owns its copy and the snapshot is freed before returning, so callers have nothing
    // to release. An agent without a task list gives an empty vector.
    std::vector<int16_t> ids;
    if (agent == NULL || agent->tasks == NULL)
        return ids;
    AIIdSnapshot_t snapshot = AIIdListSnapshot(agent->tasks);
    ids.assign(snapshot.ids, snapshot.ids + snapshot.count);
    AIIdSnapshotFree(&snapshot);
    return ids;
}

// The agent's tasks of the type (roots only when asked).
static std::vector<AITask_t *> _AIEmpMilTasksOfType(const AIAgent_t *agent, int32_t type, int32_t rootsOnly)
{
    // The result holds bare task pointers. They stay good only until one of those tasks is
    // destroyed, so code that destroys tasks walks the ids instead and looks each one up again.
    std::vector<AITask_t *> tasks;
    for (const int16_t id : _AIEmpMilTaskIds(agent)) {
        AITask_t *task = AITaskGet(id);
        if (task != NULL && task->type == type && (!rootsOnly || task->parentId == -1))
            tasks.push_back(task);
    }
    return tasks;
}

static AITask_t *_AIEmpMilFirstTask(const AIAgent_t *agent, int32_t type)
{
    const std::vector<AITask_t *> tasks = _AIEmpMilTasksOfType(agent, type, 0);
    return tasks.empty() ? NULL : tasks.front();
}

// A task is matched to a site by type and destination sector alone. This is how the planners
// recognise from one turn to the next that a site is already being served; child tasks count here
// too.
static AITask_t *_AIEmpMilTaskAt(const AIAgent_t *agent, int32_t type, SectorPos_t at)
{
    for (AITask_t *task : _AIEmpMilTasksOfType(agent, type, 0))
        if (_AIEmpMilSamePos(task->destination, at))
            return task;
    return NULL;
}

int32_t AIEmpMilTaskTargetRace(const AITask_t *task)
{
    // Only raid and harass tasks are aimed at a race. Every other type, and NULL, gives -1, which
    // can be compared with an empire's number without matching one.
    if (task == NULL)
        return -1;
    if (task->type == AI_TASK_RAID)
        return AIRaidGetTarget(task);
    if (task->type == AI_TASK_HARASS)
        return AIHarassGetTarget(task);
    return -1;
}

// ---------------------------------------------------------------------------
// Maps.

AIEmpMilMaps_t AIEmpMilGetMaps(const AIAgent_t *agent)
{
    AIEmpMilMaps_t maps = {NULL, NULL, NULL};
    if (agent == NULL)
        return maps;
    // A given entry replaces the agent's own maps as a whole. If it holds only a threat map, the
    // other two stay NULL and read as 0; they are not filled in from the empire's data.
    const auto given = _AIEmpMilGivenMaps.find(agent->id);
    if (given != _AIEmpMilGivenMaps.end())
        return given->second;
    maps.threat = AIEmpireGetThreatMap(agent);
    maps.expansion = AIEmpireGetExpansionMap(agent);
    maps.colonyValue = AIEmpireGetColonyValueMap(agent);
    return maps;
}

void AIEmpMilSetMaps(const AIAgent_t *agent, const AIEmpMilMaps_t *maps)
{
    if (agent == NULL)
        return;
    // Passing NULL, or a set of three NULL maps, removes the entry and brings the agent's own maps
    // back. The struct is copied but the maps it points to are not, so they must outlive the
    // entry.
    if (maps == NULL || (maps->threat == NULL && maps->expansion == NULL && maps->colonyValue == NULL))
        _AIEmpMilGivenMaps.erase(agent->id);
    else
        _AIEmpMilGivenMaps[agent->id] = *maps;
}

// ---------------------------------------------------------------------------
// Pruning.

// 1 when the sector is the target of one of the first n items.
static int32_t _AIEmpMilAmongFirst(SectorPos_t at, int32_t n)
{
    int32_t walked = 0;
    for (const AIMilTarget_t *item = (const AIMilTarget_t *)GdlListGetFirst(AIMilTargetList());
         item != NULL && walked < n; item = (const AIMilTarget_t *)GdlListGetNext(item), walked++)
        if (_AIEmpMilSamePos(item->target, at))
            return 1;
    return 0;
}

// Destroys the agent's root tasks of the type whose destination is not among the first n targets.
// Tasks with a parent are left alone, as they belong to another task's plan. The shared target
// list must still hold the sites of the same planner. On an empty list, or with n at 0, every root
// task of the type goes.
void AIEmpMilPruneTasks(AIAgent_t *agent, int32_t taskType, int32_t n)
{
    for (const int16_t id : _AIEmpMilTaskIds(agent)) {
        const AITask_t *task = AITaskGet(id);
        if (task == NULL || task->type != taskType || task->parentId != -1)
            continue;
        if (!_AIEmpMilAmongFirst(task->destination, n))
            AITaskDestroy(id);
    }
}

// Walks the first n items: an item whose sector is already the destination
// of a task of the type is passed over (it still counts), otherwise create
// makes a task for it.
template <typename Create>
static int32_t _AIEmpMilWalkFirst(AIAgent_t *agent, int32_t taskType, int32_t n, Create create)
{
    // The items are copied out before create runs, so the walk does not depend on the shared list
    // staying as it was. With n = 2, a list of A, B, C and a task already at A, only B gets a
    // task: A uses up a place and C is not reached. The answer is then 2, the number of items
    // walked and not the number of tasks made.
    std::vector<AIMilTarget_t> items;
    for (const AIMilTarget_t *item = (const AIMilTarget_t *)GdlListGetFirst(AIMilTargetList());
         item != NULL && (int32_t)items.size() < n; item = (const AIMilTarget_t *)GdlListGetNext(item))
        items.push_back(*item);
    for (const AIMilTarget_t &item : items)
        if (_AIEmpMilTaskAt(agent, taskType, item.target) == NULL)
            create(item);
    return (int32_t)items.size();
}

// ---------------------------------------------------------------------------
// Attacks.

int32_t AIEmpMilMonsterNearFriend(AIAgent_t *agent, SectorPos_t sector)
{
    const Sector_t *record = GalaxyGetSector(sector);
    // Points at the same sector's entry in the galaxy's table, through which the task force list
    // is read. The index is formed only after the lookup has shown that the sector exists.
    const Sector_t *ext = record != NULL ? &GGalaxy.sectors[SectorIndex(sector.row, sector.col)] : NULL;
    if (agent == NULL || ext == NULL || ext->taskForces == NULL)
        return 0;
    for (const int16_t *id = (const int16_t *)GdlListGetFirst(ext->taskForces); id != NULL;
         id = (const int16_t *)GdlListGetNext(id)) {
        const TaskForce_t *tf = ShipTaskForceFind(*id, 0);
        if (tf == NULL || tf->owner <= RACE_NONE || tf->shipCount < 1)
            continue;
        // Only the first ship of a force decides whether the force is a monster. Forces without a
        // positive owner number or without ships were passed over before this, so ships[0] is
        // there to read.
        const Ship_t *first = ShipGet(tf->ships[0]);
        if (first == NULL || first->classId != AI_MILEVAL_MENACE_CLASS)
            continue;
        // Bit e of the territory mask marks empire e's claim on the sector. For race 0 and a mask
        // of binary 101, bit 0 is the agent's own and is skipped, and empire 2 is asked about
        // friendship. The first monster force settles the answer: if no friend claims the sector,
        // the 0 below ends the search without looking at further forces.
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            if (e != (int32_t)agent->raceId && ((record->territoryMask >> e) & 1u) &&
                AIDipEvalIsFriendly(agent->raceId, e))
                return 1;
        return 0;
    }
    return 0;
}

// Rates a sector as an attack target, 0 meaning none. The tests run from strongest to weakest: out
// of range is worth nothing even with a task under way, then comes an attack already gathering,
// then a monster in a friend's territory at a flat 100, and last a hostile base rated by distance.
double AIEmpMilAttackValue(AIAgent_t *agent, SectorPos_t sector)
{
    if (agent == NULL)
        return 0.0;
    const int32_t zone = PathFindGetRangeZone(agent->raceId, sector);
    if (zone != PATHFIND_ZONE_SHORT && zone != PATHFIND_ZONE_MEDIUM)
        return 0.0;
    const AITask_t *task = _AIEmpMilTaskAt(agent, AI_TASK_ATTACK, sector);
    if (task != NULL && task->state != AI_TASK_STATE_NOT_READY)
        return _AI_EMPMIL_GATHERING_SCORE;
    if (AIEmpMilMonsterNearFriend(agent, sector))
        return 100.0;
    const StarBase_t *base = _AIEmpMilStarbaseAt(sector);
    if (base == NULL || !AIDipEvalIsHostileTarget(agent, base->owner))
        return 0.0;
    // A negative row means there is no staging sector for an attack on this place, so the base is
    // left out however near it is.
    const SectorPos_t staging = AIMilEvalStagingPos(agent->raceId, sector);
    if (staging.row < 0)
        return 0.0;
    // The roll of at most 2 varies the choice between bases at similar distances. A base 10
    // sectors from staging with a roll of 2 scores 92, or 46 once it is fully built, so an
    // unfinished base is preferred. The random number is drawn only for bases that get this far,
    // so reordering the tests above changes the sequence of draws.
    double score = (100.0 - (double)_AIEmpMilDistance(sector, staging)) + (double)(RANDOM_INT() % 3);
    if (base->built >= base->cost)
        score *= 0.5;
    return score;
}

void AIEmpMilPlanAttacks(AIAgent_t *agent)
{
    AIMilTargetClear();
    _AIEmpMilForEachSector([&](SectorPos_t at) {
        const double score = AIEmpMilAttackValue(agent, at);
        if (score != 0.0)
            AIMilTargetAdd(at, _AI_EMPMIL_NO_SECTOR, score);
    });
    // New tasks are made before old ones are pruned, and both steps read the list filled above.
    // The two must use the same limit: a smaller one for pruning would destroy tasks that were
    // just made.
    _AIEmpMilWalkFirst(agent, AI_TASK_ATTACK, _AI_EMPMIL_ATTACKS,
                       [agent](const AIMilTarget_t &item) { AIAttackTaskCreate(agent, item.target); });
    AIEmpMilPruneTasks(agent, AI_TASK_ATTACK, _AI_EMPMIL_ATTACKS);
}

// ---------------------------------------------------------------------------
// Patrols and repair.

static int32_t _AIEmpMilOwnOrAffiliated(const AIAgent_t *agent, const SolarSystem_t *system)
{
    if (system->owner == agent->raceId)
        return 1;
    // The second way to count is a living minor race whose treaty with the agent's race is an
    // affiliation. For an agent that is not an empire the treaty state is -1, so only its own
    // systems pass.
    return _AIEmpMilLivingMinor(system->inhabitants) &&
           _AIEmpMilTreatyState(system->inhabitants, agent->raceId) == ALIEN_TREATY_AFFILIATION;
}

void AIEmpMilCollectPatrolSites(AIAgent_t *agent)
{
    AIMilTargetClear();
    _AIEmpMilForEachSector([&](SectorPos_t at) {
        const StarBase_t *base = _AIEmpMilStarbaseAt(at);
        const SolarSystem_t *system = _AIEmpMilSystemAt(at, NULL);
        int32_t counts;
        // Where a base stands, its owner alone decides. An own system under another race's base is
        // therefore no patrol site, while an own base in empty space is one. The system is asked
        // about only when there is no base.
        if (base != NULL)
            counts = base->owner == agent->raceId;
        else
            counts = system != NULL && _AIEmpMilOwnOrAffiliated(agent, system);
        const double threat = _AIEmpMilThreat(agent, at);
        if (counts && threat >= _AI_EMPMIL_THREATENED)
            AIMilTargetAdd(at, _AI_EMPMIL_NO_SECTOR, threat);
    });
}

void AIEmpMilCollectRepairSites(AIAgent_t *agent)
{
    AIMilTargetClear();
    _AIEmpMilForEachSector([&](SectorPos_t at) {
        const StarBase_t *base = _AIEmpMilStarbaseAt(at);
        int16_t systemId = -1;
        const SolarSystem_t *system = _AIEmpMilSystemAt(at, &systemId);
        if (base == NULL && system == NULL)
            return;
        int32_t strength = 0;
        // A sector with hostile strength in it is no place to repair, whatever stands there. Only
        // the yes or no answer is used, not the strength itself.
        if (AIMilEvalHostileStrengthAt(agent, at, &strength))
            return;
        int32_t site = 0;
        if (base != NULL) {
            const int32_t friendly = base->owner == agent->raceId || AIDipEvalIsFriendly(agent->raceId, base->owner);
            // An unfriendly base rules out the whole sector, even when the system in it is the
            // agent's own and has a shipyard.
            if (!friendly)
                return;
            site = base->role == AI_ROLE_STARBASE;
        }
        // A friendly base of another role, such as an outpost, does not make a repair site by
        // itself. The sector then still qualifies through a shipyard in a system that is the
        // agent's own, affiliated with it, or owned by a friendly empire.
        if (!site && system != NULL && SolarHasShipyard(systemId)) {
            site = _AIEmpMilOwnOrAffiliated(agent, system) ||
                   (_AIEmpMilIsEmpire(system->owner) && AIDipEvalIsFriendly(agent->raceId, system->owner));
        }
        if (site)
            AIMilTargetAdd(at, _AI_EMPMIL_NO_SECTOR, _AIEmpMilThreat(agent, at));
    });
}

// Keeps of every neighbourhood the best item: an item goes when another item
// at a different sector within the distance scores at least as high.
static void _AIEmpMilThinOut(int32_t distance)
{
    std::vector<AIMilTarget_t *> items;
    for (AIMilTarget_t *item = (AIMilTarget_t *)GdlListGetFirst(AIMilTargetList()); item != NULL;
         item = (AIMilTarget_t *)GdlListGetNext(item))
        items.push_back(item);
    // Items are only marked here and removed afterwards, so all comparisons run over a stable set
    // of pointers. A marked item no longer displaces others, which keeps one of two equals: with A
    // and B both at 30 and 2 apart, A goes because of B, and B stays because A is already marked.
    // On a tie the later item in the list survives.
    std::vector<int32_t> removed(items.size(), 0);
    for (size_t i = 0; i < items.size(); i++)
        for (size_t j = 0; j < items.size() && !removed[i]; j++)
            if (j != i && !removed[j] && !_AIEmpMilSamePos(items[i]->target, items[j]->target) &&
                _AIEmpMilDistance(items[i]->target, items[j]->target) <= distance &&
                items[j]->score >= items[i]->score)
                removed[i] = 1;
    for (size_t i = 0; i < items.size(); i++)
        if (removed[i])
            AIMilTargetRemove(items[i]);
}

template <typename Create>
static void _AIEmpMilPlanPosts(AIAgent_t *agent, int32_t distance, int32_t taskType, int32_t keep, Create create)
{
    _AIEmpMilThinOut(distance);
    // Every site left after thinning gets a task, so the count has to be taken after the thinning.
    // The pruning that follows then keeps only tasks at the first keep sites.
    _AIEmpMilWalkFirst(agent, taskType, GdlListGetCount(AIMilTargetList()), create);
    AIEmpMilPruneTasks(agent, taskType, keep);
}

void AIEmpMilPlanPatrols(AIAgent_t *agent)
{
    // The collected sites are thinned to one within 2 sectors, so patrols are not posted side by
    // side. Repair sites use 3 and lie further apart.
    AIEmpMilCollectPatrolSites(agent);
    _AIEmpMilPlanPosts(agent, 2, AI_TASK_PATROL, _AI_EMPMIL_PATROLS,
                       [agent](const AIMilTarget_t &item) { AIPatrolTaskCreate(agent, item.target); });
}

void AIEmpMilPlanRepair(AIAgent_t *agent)
{
    AIEmpMilCollectRepairSites(agent);
    _AIEmpMilPlanPosts(agent, 3, AI_TASK_REPAIR, _AI_EMPMIL_REPAIRS,
                       [agent](const AIMilTarget_t &item) { AIRepairTaskCreate(agent, item.target); });
}

// ---------------------------------------------------------------------------
// Raids and harassment.

typedef int32_t (*_AIEmpMilRaceTest_t)(AIAgent_t *agent, int32_t raceId);

// Makes tasks against each empire that passes the test and has none of this type aimed at it yet.
// A lone enemy gets two at once: with only empire 2 hostile and no tasks, two are made; with 1 and
// 2 hostile and a task against 1, only one against 2 is added. A lone enemy that already has one
// task gets no second.
static void _AIEmpMilPlanAgainstEmpires(AIAgent_t *agent, int32_t taskType, _AIEmpMilRaceTest_t test,
                                        AITask_t *(*create)(AIAgent_t *, int32_t))
{
    std::vector<int32_t> hostile;
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (test(agent, e))
            hostile.push_back(e);
    // Taken once before anything is created, so the tasks made in the loop do not enter the
    // counts. Each empire appears only once in the hostile list, so this cannot lead to repeats.
    const std::vector<AITask_t *> tasks = _AIEmpMilTasksOfType(agent, taskType, 0);
    for (const int32_t e : hostile) {
        int32_t count = 0;
        for (const AITask_t *task : tasks)
            count += AIEmpMilTaskTargetRace(task) == e;
        if (count != 0)
            continue;
        create(agent, e);
        if (hostile.size() == 1)
            create(agent, e);
    }
}

static void _AIEmpMilDropAgainst(AIAgent_t *agent, int32_t taskType, _AIEmpMilRaceTest_t test)
{
    // The test is run again on each task's target, so a raid or harassment ends as soon as its
    // target no longer qualifies. Walking copied ids allows tasks to be destroyed on the way.
    for (const int16_t id : _AIEmpMilTaskIds(agent)) {
        const AITask_t *task = AITaskGet(id);
        if (task != NULL && task->type == taskType && !test(agent, AIEmpMilTaskTargetRace(task)))
            AITaskDestroy(id);
    }
}

void AIEmpMilDropRaidTasks(AIAgent_t *agent) { _AIEmpMilDropAgainst(agent, AI_TASK_RAID, AIDipEvalIsHostile); }
void AIEmpMilDropHarassTasks(AIAgent_t *agent) { _AIEmpMilDropAgainst(agent, AI_TASK_HARASS, AIDipEvalIsHostileTarget); }

void AIEmpMilPlanRaids(AIAgent_t *agent)
{
    // Raids need a hostile empire, harassment one that is a hostile target. These are two
    // different tests, and each planner must drop with the same test it plans with, or tasks would
    // be made and destroyed in the same step.
    _AIEmpMilPlanAgainstEmpires(agent, AI_TASK_RAID, AIDipEvalIsHostile, AIRaidTaskCreate);
    AIEmpMilDropRaidTasks(agent);
}

void AIEmpMilPlanHarass(AIAgent_t *agent)
{
    _AIEmpMilPlanAgainstEmpires(agent, AI_TASK_HARASS, AIDipEvalIsHostileTarget, AIHarassTaskCreate);
    AIEmpMilDropHarassTasks(agent);
}

// ---------------------------------------------------------------------------
// Invasions.

// The defender of a system: its owner, or its inhabitants when no empire
// holds it.
static int32_t _AIEmpMilOpponent(const SolarSystem_t *system)
{
    return system->owner != SOLAR_OWNER_NONE ? (int32_t)system->owner : (int32_t)system->inhabitants;
}

double AIEmpMilInvasionValue(AIAgent_t *agent, int16_t systemId)
{
    const SolarSystem_t *system = AISystemGet(systemId);
    if (agent == NULL || system == NULL)
        return 0.0;
    // Anything held by no empire counts as minor here. While a jihad runs, such systems are worth
    // nothing, even when an invasion of them is already gathering, because this test comes before
    // the one on the task.
    const int32_t minor = !_AIEmpMilIsEmpire(_AIEmpMilOpponent(system));
    if (AIAgentCountJihads(agent) >= 1 && minor)
        return 0.0;
    const SectorPos_t at = _AIEmpMilSystemPos(systemId);
    const AITask_t *task = _AIEmpMilTaskAt(agent, AI_TASK_INVADE, at);
    if (task != NULL && task->state != AI_TASK_STATE_NOT_READY)
        return _AI_EMPMIL_GATHERING_SCORE;
    const SectorPos_t staging = AIMilEvalStagingPos(agent->raceId, at);
    if (staging.row < 0)
        return 0.0;
    // Distance costs 3 points a sector, people add 1 point per full hundred, and the roll adds at
    // most 3. At distance 5 with population 450 and a roll of 2 the score is 100 - 15 + 4 + 2 =
    // 91.
    double score = 100.0 - 3.0 * (double)_AIEmpMilDistance(at, staging) + (double)(system->population / 100u) +
                   (double)(RANDOM_INT() % 4);
    if (agent->raceId == 1) {
        // Race 1 takes systems of another control kind only when it cannot grow peacefully, and
        // then at half value. The score of 91 above would become 45.5.
        if (system->controlKind != _AI_EMPMIL_CONTROL_KIND) {
            if (AIDipEvalCanGrowPeacefully(agent))
                return 0.0;
            score *= 0.5;
        }
    }
    // During a war, systems held by no empire drop to half, so that targets of the war come first
    // at similar distances.
    if (minor && AIAgentCountWars(agent) >= 1)
        score *= 0.5;
    return score;
}

void AIEmpMilCollectInvasionTargets(AIAgent_t *agent)
{
    AIMilTargetClear();
    for (int32_t id = 0; id < _AIEmpMilNumSystems(); id++) {
        const SolarSystem_t *system = AISystemGet(id);
        // Own systems and uninhabited ones are never invaded; free systems are left to the colony
        // planning.
        if (system == NULL || system->owner == agent->raceId || system->inhabitants == SOLAR_INHABITANTS_NONE)
            continue;
        const int32_t opponent = _AIEmpMilOpponent(system);
        if (!AIDipEvalHasMet(agent->raceId, opponent))
            continue;
        if (_AIEmpMilIsEmpire(opponent)) {
            // An empire's system needs open war. A system without an empire needs no war, but is
            // left alone under the offensive war agenda, by race 1, and when its people are
            // affiliated with the agent's race.
            if (_AIEmpMilStance(agent, opponent) != AI_STANCE_WAR)
                continue;
        } else if (_AIEmpMilAgenda(agent) == _AI_EMPMIL_AGENDA_OFFENSIVE_WAR || agent->raceId == 1 ||
                   _AIEmpMilTreatyState(opponent, agent->raceId) == ALIEN_TREATY_AFFILIATION) {
            continue;
        }
        const SectorPos_t at = _AIEmpMilSystemPos((int16_t)id);
        if (!AIMilEvalInRangeZone(agent, at, PATHFIND_ZONE_MEDIUM))
            continue;
        const double score = AIEmpMilInvasionValue(agent, (int16_t)id);
        if (score != 0.0)
            AIMilTargetAdd(at, _AI_EMPMIL_NO_SECTOR, score);
    }
}

void AIEmpMilPlanInvasions(AIAgent_t *agent)
{
    AIEmpMilCollectInvasionTargets(agent);
    _AIEmpMilWalkFirst(agent, AI_TASK_INVADE, _AI_EMPMIL_INVASIONS, [agent](const AIMilTarget_t &item) {
        int16_t systemId = -1;
        // Target items carry sectors, so the system id is looked up again for the task. An item
        // without a system makes no task but still uses a place.
        if (_AIEmpMilSystemAt(item.target, &systemId) != NULL)
            AIInvadeTaskCreate(agent, systemId);
    });
    AIEmpMilPruneTasks(agent, AI_TASK_INVADE, _AI_EMPMIL_INVASIONS);
}

// ---------------------------------------------------------------------------
// Colonies.

// The range class of the race's colony ship, -1 when it has none.
static int32_t _AIEmpMilColonyRange(const AIAgent_t *agent)
{
    // The result is compared directly with range zones: a system is within the colony ship's reach
    // when the class is at least the system's zone.
    const int32_t classId = TechResultShipOfRole(agent->raceId, AI_ROLE_COLONY);
    if (classId == TECH_SHIP_NO_CLASS)
        return -1;
    return (int32_t)ShipClassGetRange(classId);
}

static int32_t _AIEmpMilFreeSystem(const SolarSystem_t *system)
{
    return system->owner == SOLAR_OWNER_NONE && system->inhabitants == SOLAR_INHABITANTS_NONE;
}

void AIEmpMilCollectColonyTargets(AIAgent_t *agent)
{
    AIMilTargetClear();
    const int32_t range = _AIEmpMilColonyRange(agent);
    const AIMap_t *colonyValue = AIEmpMilGetMaps(agent).colonyValue;
    for (int32_t id = 0; id < _AIEmpMilNumSystems(); id++) {
        const SolarSystem_t *system = AISystemGet(id);
        if (system == NULL || !_AIEmpMilFreeSystem(system))
            continue;
        const SectorPos_t at = _AIEmpMilSystemPos((int16_t)id);
        const int32_t zone = PathFindGetRangeZone(agent->raceId, at);
        // Four conditions drop a free system: no zone at all, a zone beyond the colony ship's
        // range, no colony ship, and a sector the diplomatic evaluation does not hold open.
        if (zone == PATHFIND_ZONE_NONE || range < zone || !AIDipEvalIsSectorOpen(agent, at))
            continue;
        double score = _AIEmpMilMapValue(colonyValue, at);
        if (_AIEmpMilThreat(agent, at) < _AI_EMPMIL_THREATENED)
            score *= 0.75;
        AIMilTargetAdd(at, _AI_EMPMIL_NO_SECTOR, score);
    }
}

// A colonize task for the system, with a terraform child when the system is
// not yet colonizable; answers the colonize task.
static AITask_t *_AIEmpMilCreateColony(AIAgent_t *agent, int16_t systemId)
{
    AITask_t *colonize = AIColonizeTaskCreate(agent, systemId);
    if (colonize == NULL)
        return NULL;
    if (!SolarIsColonizable(systemId)) {
        // The terraforming is hung under the colonize task, so pruning, which looks only at root
        // tasks, does not remove it on its own. If it cannot be made, the colonize task is still
        // answered without a child.
        AITask_t *terraform = AITerraformTaskCreate(agent, systemId, 0);
        if (terraform != NULL)
            AITaskAddChild(colonize->id, terraform->id);
    }
    return colonize;
}

int32_t AIEmpMilPlanColonies(AIAgent_t *agent)
{
    AIEmpMilCollectColonyTargets(agent);
    const int32_t walked =
        _AIEmpMilWalkFirst(agent, AI_TASK_COLONIZE, _AI_EMPMIL_COLONIES, [agent](const AIMilTarget_t &item) {
            int16_t systemId = -1;
            if (_AIEmpMilSystemAt(item.target, &systemId) != NULL)
                _AIEmpMilCreateColony(agent, systemId);
        });
    // With no site in reach this returns before pruning. Pruning against an empty list would
    // destroy every root colonize task, among them a remote colony begun on an earlier turn. The
    // caller goes on to the remote planning, which prunes against its own list.
    if (walked == 0)
        return 0;
    AIEmpMilPruneTasks(agent, AI_TASK_COLONIZE, _AI_EMPMIL_COLONIES);
    return 1;
}

// Finds the most valuable free system that colony ships cannot reach now but that lies within the
// medium range of a base at the given site. When there is none it answers 0 and leaves both
// outputs untouched; either output may be NULL.
int32_t AIEmpMilBestRemoteColonySite(AIAgent_t *agent, const AIMap_t *colonyValue, SectorPos_t site,
                                     int16_t *systemId, double *value)
{
    if (agent == NULL)
        return 0;
    const int32_t range = _AIEmpMilColonyRange(agent);
    PathFindRadii_t radii;
    PathFindGetRangeRadii(agent->raceId, &radii);
    int32_t found = 0;
    double best = 0.0;
    int16_t bestId = -1;
    for (int32_t id = 0; id < _AIEmpMilNumSystems(); id++) {
        const SolarSystem_t *system = AISystemGet(id);
        if (system == NULL || !_AIEmpMilFreeSystem(system))
            continue;
        const SectorPos_t at = _AIEmpMilSystemPos((int16_t)id);
        const int32_t zone = PathFindGetRangeZone(agent->raceId, at);
        // The reverse of the test for ordinary colonies: systems already in reach are skipped,
        // because they need no base.
        if (zone != PATHFIND_ZONE_NONE && range >= zone)
            continue;
        if (_AIEmpMilDistance(at, site) > radii.mediumRange || !AIDipEvalIsSectorOpen(agent, at))
            continue;
        double v = _AIEmpMilMapValue(colonyValue, at);
        if (_AIEmpMilThreat(agent, at) >= _AI_EMPMIL_REMOTE_THREAT)
            v *= 0.5;
        // The found flag lets the first candidate in even when its value is 0. After that only a
        // strictly larger value wins, so the lowest system id is kept on a tie.
        if (!found || v > best) {
            found = 1;
            best = v;
            bestId = (int16_t)id;
        }
    }
    if (found) {
        if (systemId != NULL)
            *systemId = bestId;
        if (value != NULL)
            *value = best;
    }
    return found;
}

void AIEmpMilCollectColonyBaseSites(AIAgent_t *agent)
{
    AIMilTargetClear();
    // A temporary map that belongs to this function. The returns inside the sector walk leave only
    // the current sector, so the release at the end is always reached once the map exists.
    AIMap_t *sites = AIMapCreateBaseSites(agent);
    if (sites == NULL)
        return;
    AIMapRecompute(sites);
    const AIMap_t *colonyValue = AIEmpMilGetMaps(agent).colonyValue;
    _AIEmpMilForEachSector([&](SectorPos_t at) {
        const double x = _AIEmpMilMapValue(sites, at);
        // The test for 0 has to come first, as the score below divides by x. It also drops sites
        // that already hold a base or lie in claimed space.
        if (x == 0.0 || _AIEmpMilStarbaseAt(at) != NULL || !AIDipEvalIsSectorUnclaimed(agent, at))
            return;
        int16_t systemId = -1;
        double value = 0.0;
        // The target is the system to settle and the staging sector is where the base goes. For x
        // of 1 or more the added term runs from 0 towards 1, so the site's quality mostly decides
        // between systems of close value: value 30 with x = 4 gives 30.75. Several base sites may
        // name the same system.
        if (AIEmpMilBestRemoteColonySite(agent, colonyValue, at, &systemId, &value))
            AIMilTargetAdd(_AIEmpMilSystemPos(systemId), at, value + 1.0 - 1.0 / x);
    });
    AIMapFree(sites);
}

void AIEmpMilPlanRemoteColony(AIAgent_t *agent)
{
    AIEmpMilCollectColonyBaseSites(agent);
    const AIMilTarget_t *first = (const AIMilTarget_t *)GdlListGetFirst(AIMilTargetList());
    if (first != NULL && _AIEmpMilTaskAt(agent, AI_TASK_COLONIZE, first->target) == NULL) {
        int16_t systemId = -1;
        // Copied before any task is made, because first points into the shared target list.
        const SectorPos_t staging = first->staging;
        if (_AIEmpMilSystemAt(first->target, &systemId) != NULL) {
            AITask_t *colonize = _AIEmpMilCreateColony(agent, systemId);
            // The outpost becomes a child of the colonize task, so the two form one plan. Without
            // a colonize task no base is ordered.
            AITask_t *base = colonize != NULL ? AIBuildBaseTaskCreate(agent, AI_ROLE_OUTPOST, staging) : NULL;
            if (base != NULL)
                AITaskAddChild(colonize->id, base->id);
        }
    }
    // Runs even when nothing was made. Only a colonize task at the first target stays, and if no
    // site was found all root colonize tasks are dropped.
    AIEmpMilPruneTasks(agent, AI_TASK_COLONIZE, 1);
}

// ---------------------------------------------------------------------------
// Terraforming, bases and training.

// The agent's systems in province order.
static std::vector<int16_t> _AIEmpMilProvinces(const AIAgent_t *agent)
{
    // Empty for an agent that is not an empire or has no province list, so the planners built on
    // it do nothing there. The ids are copied, which leaves callers free to create tasks while
    // walking them.
    std::vector<int16_t> ids;
    if (!_AIEmpMilIsEmpire(agent->raceId) || GEmpires[agent->raceId].provinceList == NULL)
        return ids;
    for (const int16_t *id = (const int16_t *)GdlListGetFirst(GEmpires[agent->raceId].provinceList); id != NULL;
         id = (const int16_t *)GdlListGetNext(id))
        if (AISystemGet(*id) != NULL)
            ids.push_back(*id);
    return ids;
}

void AIEmpMilPlanTerraform(AIAgent_t *agent)
{
    // Only root tasks hold this back. Terraforming done for a colony is a child task and does not
    // block it.
    if (!_AIEmpMilTasksOfType(agent, AI_TASK_TERRAFORM, 1).empty())
        return;
    for (const int16_t id : _AIEmpMilProvinces(agent)) {
        const SolarSystem_t *system = AISystemGet(id);
        const SolarSystem_t *ext = GalaxyGetSystem(id);
        if (system == NULL || ext == NULL || ext->planets == NULL)
            continue;
        // The first planet with a terraforming cost settles it: one task is made for its system
        // and the function ends, so at most one such task is added per call.
        for (int32_t p = 0; p < system->planetCount; p++)
            if (ext->planets[p].terraformCost != 0) {
                AITerraformTaskCreate(agent, id, 1);
                return;
            }
    }
}

// 1 when the sector holds a base of the role.
static int32_t _AIEmpMilHasBaseOfRole(SectorPos_t at, int32_t role)
{
    const StarBase_t *base = _AIEmpMilStarbaseAt(at);
    return base != NULL && base->role == role;
}

// Of the agent's systems passing the test, the one with the largest
// expansion value above 0 (first on ties); -1 none.
template <typename Test>
static int16_t _AIEmpMilBestOwnSystem(AIAgent_t *agent, Test test)
{
    const AIMap_t *expansion = AIEmpMilGetMaps(agent).expansion;
    int16_t best = -1;
    double bestValue = 0.0;
    for (const int16_t id : _AIEmpMilProvinces(agent)) {
        const SectorPos_t at = _AIEmpMilSystemPos(id);
        if (!test(id, at))
            continue;
        // A system must have an expansion value above 0 to be chosen at all. The strict comparison
        // keeps the earlier province on a tie.
        const double value = _AIEmpMilMapValue(expansion, at);
        if (value > bestValue) {
            best = id;
            bestValue = value;
        }
    }
    return best;
}

// 1 when a starbase of the race stands closer than 3 sectors.
static int32_t _AIEmpMilOwnBaseNear(int32_t race, SectorPos_t at)
{
    return _AIEmpMilAnySector([race, at](SectorPos_t other) {
        const StarBase_t *base = _AIEmpMilStarbaseAt(other);
        // Distances are whole sectors, so this means 0, 1 or 2 away, the sector itself included.
        return base != NULL && base->owner == race && (double)_AIEmpMilDistance(at, other) < 3.0;
    });
}

void AIEmpMilPlanBases(AIAgent_t *agent)
{
    // One base at a time. Child tasks count as well, so the outpost of a remote colony also holds
    // back the building planned here.
    if (_AIEmpMilFirstTask(agent, AI_TASK_BUILD_BASE) != NULL)
        return;
    const int16_t home = _AIEmpMilIsEmpire(agent->raceId) ? GRaceHomeSystem[agent->raceId] : -1;
    // First choice: an own system without a base that is either threatened or the home system,
    // which needs no threat. For an agent that is not an empire home is -1 and matches no system.
    const int16_t outpost = _AIEmpMilBestOwnSystem(agent, [agent, home](int16_t id, SectorPos_t at) {
        return _AIEmpMilStarbaseAt(at) == NULL && (id == home || _AIEmpMilThreat(agent, at) >= _AI_EMPMIL_THREATENED);
    });
    if (outpost >= 0) {
        AIBuildBaseTaskCreate(agent, AI_ROLE_OUTPOST, _AIEmpMilSystemPos(outpost));
        return;
    }
    if (AIMilEvalHomeSecure(agent)) {
        const AIMap_t *expansion = AIEmpMilGetMaps(agent).expansion;
        SectorPos_t best = _AI_EMPMIL_NO_SECTOR;
        double bestValue = 0.0;
        _AIEmpMilForEachSector([&](SectorPos_t at) {
            // Second choice, only while home is secure: a threatened, unclaimed sector without a
            // base. Keeping 3 sectors from own bases spreads the outposts out.
            if (!AIDipEvalIsSectorUnclaimed(agent, at) || _AIEmpMilStarbaseAt(at) != NULL ||
                _AIEmpMilThreat(agent, at) < _AI_EMPMIL_THREATENED || _AIEmpMilOwnBaseNear(agent->raceId, at))
                return;
            const double value = _AIEmpMilMapValue(expansion, at);
            if (value > bestValue) {
                best = at;
                bestValue = value;
            }
        });
        if (best.row >= 0) {
            AIBuildBaseTaskCreate(agent, AI_ROLE_OUTPOST, best);
            return;
        }
    }
    if (TechResultShipOfRole(agent->raceId, AI_ROLE_STARBASE) == TECH_SHIP_NO_CLASS)
        return;
    // Last choice, once the race has a starbase class: a threatened own system without a starbase.
    // A system with no base at all would have been taken by the first choice, so the one found
    // here already holds a base of another role.
    const int16_t upgrade = _AIEmpMilBestOwnSystem(agent, [agent](int16_t, SectorPos_t at) {
        return _AIEmpMilThreat(agent, at) >= _AI_EMPMIL_THREATENED && !_AIEmpMilHasBaseOfRole(at, AI_ROLE_STARBASE);
    });
    if (upgrade >= 0)
        AIBuildBaseTaskCreate(agent, AI_ROLE_STARBASE, _AIEmpMilSystemPos(upgrade));
}

void AIEmpMilPlanTraining(AIAgent_t *agent)
{
    for (const int16_t id : _AIEmpMilProvinces(agent)) {
        if (!SolarHasStructureBenefit(id, _AI_EMPMIL_TRAINING_BENEFIT))
            continue;
        // One training task per system with the benefit. Nothing is pruned here, so a task stays
        // even if its system later loses the structure.
        if (_AIEmpMilTaskAt(agent, AI_TASK_TRAIN, _AIEmpMilSystemPos(id)) == NULL)
            AITrainTaskCreate(agent, id);
    }
}

// ---------------------------------------------------------------------------
// The empire's step.

void AIEmpMilRunTurn(AIAgent_t *agent)
{
    if (agent == NULL)
        return;
    // The maps are recomputed before any planning, because nearly every planner below reads them.
    // The planners also share one target list, which each collecting step clears first, so they
    // must run one after another and never nested.
    const AIEmpMilMaps_t maps = AIEmpMilGetMaps(agent);
    AIMap_t *const all[3] = {maps.threat, maps.expansion, maps.colonyValue};
    for (AIMap_t *map : all)
        if (map != NULL)
            AIMapRecompute(map);
    if (_AIEmpMilFirstTask(agent, AI_TASK_EXPLORE) == NULL)
        AIExploreTaskCreate(agent);
    AIEmpMilPlanPatrols(agent);
    AIEmpMilPlanRaids(agent);
    AIEmpMilPlanInvasions(agent);
    // Bases in remote space are considered only when no free system is in reach. This comes before
    // the base planning, so an outpost ordered for a colony is seen there and takes the single
    // building place.
    if (!AIEmpMilPlanColonies(agent))
        AIEmpMilPlanRemoteColony(agent);
    AIEmpMilPlanTerraform(agent);
    AIEmpMilPlanBases(agent);
    AIEmpMilPlanRepair(agent);
    AIEmpMilPlanTraining(agent);
    AIEmpMilPlanAttacks(agent);
    AIEmpMilPlanHarass(agent);
}

// ---------------------------------------------------------------------------
// The minor race's step.

void AIMinMilEnsureExplore(AIAgent_t *agent)
{
    if (AIMinorIsExplorer(agent) && _AIEmpMilFirstTask(agent, AI_TASK_EXPLORE) == NULL)
        AIExploreTaskCreate(agent);
}

void AIMinMilEnsurePatrol(AIAgent_t *agent)
{
    if (_AIEmpMilFirstTask(agent, AI_TASK_PATROL) != NULL)
        return;
    const AlienInfo_t *alien = AlienGetLive(agent->raceId);
    // A minor race guards its home system, whatever the threat there. Without a live record or a
    // home no patrol is made.
    if (alien != NULL && alien->homeSystem >= 0)
        AIPatrolTaskCreate(agent, _AIEmpMilSystemPos(alien->homeSystem));
}

static int32_t _AIMinMilDiplomacyBound(const AIAgent_t *agent)
{
    const AlienInfo_t *alien = AlienGetLive(agent->raceId);
    return alien != NULL &&
           (alien->diplomacyStatus == ALIEN_STATUS_SUBJUGATED || alien->diplomacyStatus == ALIEN_STATUS_MEMBER);
}

int32_t AIMinMilShouldEndRaid(AIAgent_t *agent, AITask_t *task)
{
    // Any other kind of task trips the assertion and yields 0, so it is not ended.
    if (!GASSERT_MSG(task != NULL && (task->type == AI_TASK_RAID || task->type == AI_TASK_HARASS),
                     "task->type == AI_TASK_TYPE_RAID || task->type == AI_TASK_TYPE_HARASS"))
        return 0;
    if (_AIMinMilDiplomacyBound(agent))
        return 1;
    // Raids are begun only at attitude level 0, so a rise to level 1 is enough to end one.
    return AIAgentGetAttitudeLevel(agent->id, AIEmpMilTaskTargetRace(task)) >= 1;
}

// Tells the target race that the raiding is over.
static void _AIMinMilSendEndStatement(AIAgent_t *agent, int32_t target)
{
    Order_t *order = OrdersNew(ORDER_DIPLOMACY, agent->raceId);
    if (order == NULL)
        return;
    DiploOrder_t *data = DiploOrderGetData(order);
    if (data != NULL) {
        data->subType = DIPLO_STATEMENT;
        data->treaty.partyA = (int16_t)agent->raceId;
        data->treaty.partyB = (int16_t)target;
        data->targetRace = (int16_t)target;
        AIAgentMakeDipOrderStatement(agent, order, target, 5, 40, 26880);
        OrdersSubmit(order);
    }
    // The order is released here on both paths, submitted or not, so it must not be used after
    // this function.
    OrdersFree(order);
}

void AIMinMilPlanRaids(AIAgent_t *agent)
{
    // This personality leaves before existing tasks are looked at, so it neither begins nor ends a
    // raid here.
    if (AIMinorGetPersonality(agent) == _AI_EMPMIL_PEACEFUL_MINOR)
        return;
    AITask_t *raid = NULL;
    for (const int16_t id : _AIEmpMilTaskIds(agent)) {
        AITask_t *task = AITaskGet(id);
        if (task != NULL && (task->type == AI_TASK_RAID || task->type == AI_TASK_HARASS)) {
            raid = task;
            break;
        }
    }
    if (raid != NULL) {
        if (!AIMinMilShouldEndRaid(agent, raid))
            return;
        // The target has to be read before the task is destroyed, as the statement still needs it.
        // The function then returns, so no new raid begins in the turn in which one ended.
        const int32_t target = AIEmpMilTaskTargetRace(raid);
        AITaskDestroy(raid->id);
        _AIMinMilSendEndStatement(agent, target);
        return;
    }
    if (_AIMinMilDiplomacyBound(agent))
        return;
    int32_t target = -1;
    int32_t bestValue = 0;
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        if (!AIDipEvalHasMet(agent->raceId, e) || _AIEmpMilTreatyState(agent->raceId, e) != ALIEN_TREATY_WAR ||
            !AIMilEvalCanReach(agent->raceId, e) || AIAgentGetAttitudeLevel(agent->id, e) != 0)
            continue;
        const AIRelation_t *relation = AIAgentGetRelation(agent, e);
        // The empire the race likes least wins: attitude 200 gives 800 and beats attitude 350 with
        // 650. A missing relation counts as attitude 0. On a tie the lower empire number stays.
        const int32_t value = 1000 - (relation != NULL ? relation->attitude : 0);
        if (target < 0 || value > bestValue) {
            target = e;
            bestValue = value;
        }
    }
    if (target < 0)
        return;
    int32_t combat = 0;
    const std::vector<int16_t> units = [agent]() {
        std::vector<int16_t> ids;
        AIIdSnapshot_t snapshot = AIIdListSnapshot(agent->shipUnits);
        ids.assign(snapshot.ids, snapshot.ids + snapshot.count);
        AIIdSnapshotFree(&snapshot);
        return ids;
    }();
    if (!units.empty()) {
        const Ship_t *ship = ShipGet(units.front());
        // Only the task force of the first ship unit is looked at, to tell whether the race has a
        // fighting ship.
        if (ship != NULL)
            combat = (AIMilEvalTaskForceFlags(ship->taskForce, 1) & AI_SHIP_COMBAT) != 0;
    }
    // With a fighting ship the draw decides evenly between raid and harassment; otherwise it is
    // always harassment. No random number is drawn in that second case.
    if (combat && (RANDOM_INT() & 1))
        AIRaidTaskCreate(agent, target);
    else
        AIHarassTaskCreate(agent, target);
}

void AIMinMilAssignShips(AIAgent_t *agent)
{
    int32_t threat = 255;
    AITask_t *main = NULL;
    // A threat puts the patrol ahead of everything else. If there is no patrol task, main stays
    // NULL and the usual order below applies.
    if (AIMinDipFindThreat(agent, &threat))
        main = _AIEmpMilFirstTask(agent, AI_TASK_PATROL);
    const int32_t order[] = {AI_TASK_RAID, AI_TASK_HARASS, AI_TASK_EXPLORE, AI_TASK_PATROL};
    for (size_t i = 0; i < sizeof(order) / sizeof(order[0]) && main == NULL; i++)
        main = _AIEmpMilFirstTask(agent, order[i]);
    if (main == NULL)
        return;
    AIIdSnapshot_t units = AIIdListSnapshot(agent->shipUnits);
    for (int32_t i = 0; i < units.count; i++) {
        const AIShipUnit_t *unit = AIUnitGetShipUnit(units.ids[i]);
        // Bases (roles 6 and 7) and role 8 have no resource entry of a task.
        if (unit == NULL || unit->taskId == main->id || unit->role == AI_ROLE_OUTPOST ||
            unit->role == AI_ROLE_STARBASE || unit->role == AI_ROLE_WARSHIP8)
            continue;
        // All eligible ships go to the one main task, taken from whatever task they had. Ships
        // already on it are skipped above.
        AITaskAssignShip(main, units.ids[i]);
    }
    AIIdSnapshotFree(&units);
    // Every task is planned again after the ships have moved, including those that lost some. The
    // lookup by id skips a task that an earlier one's planning may have removed.
    for (const int16_t id : _AIEmpMilTaskIds(agent)) {
        AITask_t *task = AITaskGet(id);
        if (task != NULL)
            AITaskPlan(task);
    }
}

void AIMinMilRunTurn(AIAgent_t *agent)
{
    if (agent == NULL)
        return;
    // The standing tasks come first and the raid decision next, because the ship assignment at the
    // end can only choose among tasks that already exist.
    AIMinMilEnsureExplore(agent);
    AIMinMilEnsurePatrol(agent);
    AIMinMilPlanRaids(agent);
    AIMinMilAssignShips(agent);
}

void AIMinMilFinishTurn(AIAgent_t *agent) { (void)agent; }
