// The raid and harass tasks.
//
// The two types share their rally point, heaps, strength refresh, moves and
// end test; they differ in the ships they take, the sectors they choose and
// the missions they give on arrival. The shared steps run over a view of
// either type's data.
#include "source/ai/airaid.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "lib/containers/gdllist.h"
#include "lib/detmath/detmath.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/ai/ai.h"
#include "source/ai/aiagent.h"
#include "source/ai/aidipeval.h"
#include "source/ai/aieconeval.h"
#include "source/ai/aimap.h"
#include "source/ai/aimileval.h"
#include "source/ai/aitask.h"
#include "source/ai/aiunit.h"
#include "source/game/empire.h"
#include "source/game/map/gridmap.h"
#include "source/game/map/pathfind.h"
#include "source/game/map/pathlist.h"
#include "source/game/military/mileval.h"
#include "source/game/military/mission.h"
#include "source/game/ship.h"
#include "source/game/starbase.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/sysquery.h"
#include "source/util/random.h"

// Each mask has one bit per role number: 0x02 is 1 << 1, and 0x1C is bits 2, 3 and 4 together. The
// plan ORs the mask into the task's roleMask.
#define AI_RAID_ROLE_MASK 0x02u             // role 1
#define AI_HARASS_ROLE_MASK 0x1Cu           // roles 2-4
#define AI_RAID_RESOURCE_RAIDER 2           // resource entry of role 1
#define AI_RAID_MAX_RAIDERS 3
#define AI_HARASS_MIN_SHIPS 3               // an empire's or monster's harass group
#define AI_RAID_HEAP_GROWTH 100
#define AI_RAID_REACH_TURNS 1
#define AI_RAID_RALLY_MEDIUM 1              // the farthest range zone whose targets count for a rally
#define AI_RAID_GATHER_RANGE 1              // the range class from the location without ships
#define AI_RAID_TARGET_PREFERRED 0u
// A required avoidance that no path can keep rules the sector out, while a preferred one is passed
// to the path search separately. Raids require hazards to be avoided; harass groups only prefer
// it.
#define AI_RAID_TARGET_REQUIRED (AI_AVOID_STARBASES | AI_AVOID_HAZARDS)
#define AI_HARASS_TARGET_PREFERRED AI_AVOID_HAZARDS
#define AI_HARASS_TARGET_REQUIRED AI_AVOID_STARBASES
#define AI_RAID_MOVE_PREFERRED (AI_AVOID_TASKFORCES | AI_AVOID_HAZARDS)
#define AI_RAID_MOVE_REQUIRED AI_AVOID_STARBASES
// Paired with the share below: 20 turns at 0.05 each take the whole map value away, so the cap
// also keeps the factor from going negative. A change to one needs a matching change to the other.
#define AI_RAID_TRAVEL_TURNS 20             // the travel reduction stops here
#define AI_RAID_TRAVEL_SHARE 0.05
#define AI_RAID_OWN_TERRITORY_BONUS 50.0
#define AI_RAID_RANDOM_SPAN 20
// The same pairing for harass, with a steeper slope: 10 turns at 0.1 each bring the factor to 0.
#define AI_HARASS_TRAVEL_TURNS 10
#define AI_HARASS_TRAVEL_SHARE 0.1
#define AI_HARASS_RANDOM_SPAN 50
#define AI_HARASS_HOSTILE_SHIPS_BONUS 1000.0
#define AI_HARASS_DEFENCE_WEIGHT 25
#define AI_HARASS_NO_SYSTEM_STRENGTH 100.0
// Lower than the strength needed to become ready, so a group that set out at 1.0 and arrives at
// 0.85 still strikes the system.
#define AI_HARASS_STRIKE_STRENGTH 0.8       // fleet strength from which a system is attacked
#define AI_HARASS_READY_STRENGTH 1.0
#define AI_HARASS_FAR_TURNS 2
// Enemy strength is multiplied by this before the comparison, so an enemy of 80 calls for an
// effective strength of at least 100.
#define AI_RAID_SAFETY 1.25                 // enemy strength margin
#define AI_HARASS_ENOUGH 1.5
#define AI_RAID_NOT_WANTED (-1.0)
#define AI_RAID_PRIORITY_RANGE 10.0
#define AI_RAID_PRIORITY_SCALE 100.0
#define AI_RAID_OWN_SHIP_BONUS 10.0
// Returned through a uint8_t, so it has to stay within 8 bits and outside the range of empire
// numbers.
#define AI_RAID_NO_TARGET 0xFFu

// The heaps and map of a task, by task id (not part of the saved bytes).
typedef struct _AIRaidSide_t {
    // The task's entry owns both heaps and the map; they are released together in _AIRaidSideFree.
    // The getters lend them out, so callers must not destroy them.
    GHeap_t *own;
    GHeap_t *hostile;
    // NULL for harass tasks, and also for a raid whose target is not a valid empire number.
    // Readers have to test it.
    AIMap_t *raidMap;  // raid tasks only
} _AIRaidSide_t;

// Kept outside the task because the type data is saved raw and cannot hold pointers. An entry
// lives from creation or load until the task's data is freed.
static std::map<int16_t, _AIRaidSide_t> _aiRaidSide;

static const SectorPos_t _aiRaidNowhere = {-1, -1};

// The fields both types share.
typedef struct _AIRaidView_t {
    // These pointers lead into the task's own data block, so writing through them changes the
    // task. A view must not outlive task->data.
    int32_t *task;
    int32_t *targetRace;
    int32_t *strengthsStale;
    AIHarassData_t *harassData;  // harass only (its packed double is reached through it)
    int32_t harass;
} _AIRaidView_t;

// Fills the view for a raid or harass task and returns 1; for a NULL task, missing data or another
// type it returns 0. The shared functions call it first and so also use it as their type check.
static int32_t _AIRaidView(const AITask_t *task, _AIRaidView_t *view)
{
    // Clearing first leaves harass at 0 and harassData at NULL for a raid, so harassData may be
    // used only after harass has been tested.
    std::memset(view, 0, sizeof(*view));
    if (task == NULL || task->data == NULL)
        return 0;
    if (task->type == AI_TASK_RAID) {
        AIRaidData_t *data = (AIRaidData_t *)task->data;
        view->task = &data->task;
        view->targetRace = &data->targetRace;
        view->strengthsStale = &data->strengthsStale;
        return 1;
    }
    if (task->type == AI_TASK_HARASS) {
        AIHarassData_t *data = (AIHarassData_t *)task->data;
        view->task = &data->task;
        view->targetRace = &data->targetRace;
        view->strengthsStale = &data->strengthsStale;
        view->harassData = data;
        view->harass = 1;
        return 1;
    }
    return 0;
}

// Both coordinates must be non-negative; -1, -1 is the "no sector" value used for location and
// destination throughout.
static int32_t _AIRaidIsSet(SectorPos_t position) { return position.row >= 0 && position.col >= 0; }

// Orders ids ascending. The heap hands over pointers to its elements, which are bare int16_t ids,
// so the cast must match the element size given to GHeapCreate.
static int _AIRaidIdCompare(const void *a, const void *b)
{
    const int16_t x = *(const int16_t *)a;
    const int16_t y = *(const int16_t *)b;
    return x < y ? -1 : x > y ? 1 : 0;
}

static GHeap_t *_AIRaidHeapCreate(void)
{
    GHeap_t *heap = GHeapCreate(_AIRaidIdCompare, MemoryAllocAI, MemoryRealloc, MemoryFree, sizeof(int16_t),
                                AI_RAID_HEAP_GROWTH, GHEAP_GROWABLE);
    GASSERT(heap != NULL);
    return heap;
}

// Does nothing for an id without an entry, so it may be called before an entry is made and again
// after it is gone. The map entry is erased last because the pointers are read from it.
static void _AIRaidSideFree(int16_t taskId)
{
    auto found = _aiRaidSide.find(taskId);
    if (found == _aiRaidSide.end())
        return;
    if (found->second.own != NULL)
        GHeapDestroy(found->second.own);
    if (found->second.hostile != NULL)
        GHeapDestroy(found->second.hostile);
    if (found->second.raidMap != NULL)
        AIMapFree(found->second.raidMap);
    _aiRaidSide.erase(found);
}

// New empty heaps for the task, and for a raid task its map against the
// target (whatever it had is freed).
static void _AIRaidSideMake(AITask_t *task, int32_t targetRace)
{
    // Creation and load both come through here. Freeing first keeps an entry left under the same
    // id from leaking its heaps and map when it is overwritten below.
    _AIRaidSideFree(task->id);
    _AIRaidSide_t side;
    side.own = _AIRaidHeapCreate();
    side.hostile = _AIRaidHeapCreate();
    side.raidMap = NULL;
    // The range test also protects the shift that builds the one-bit race mask. task->type must
    // already be set, since it decides whether a map is built.
    if (task->type == AI_TASK_RAID && targetRace >= 0 && targetRace < MAX_EMPIRES)
        side.raidMap = AIMapCreateRaid(AIAgentGet(task->agentId), 1u << targetRace);
    _aiRaidSide[task->id] = side;
}

// Returns a pointer into the map's entry, or NULL. It stays valid while other tasks are added or
// removed, but not after this task's entry is freed or made again.
static const _AIRaidSide_t *_AIRaidSideOf(const AITask_t *task)
{
    _AIRaidView_t view;
    if (!_AIRaidView(task, &view))
        return NULL;
    auto found = _aiRaidSide.find(task->id);
    return found != _aiRaidSide.end() ? &found->second : NULL;
}

GHeap_t *AIRaidOwnShips(const AITask_t *task)
{
    const _AIRaidSide_t *side = _AIRaidSideOf(task);
    return side != NULL ? side->own : NULL;
}

GHeap_t *AIRaidHostileShips(const AITask_t *task)
{
    const _AIRaidSide_t *side = _AIRaidSideOf(task);
    return side != NULL ? side->hostile : NULL;
}

AIMap_t *AIRaidGetMap(const AITask_t *task)
{
    const _AIRaidSide_t *side = _AIRaidSideOf(task);
    return side != NULL ? side->raidMap : NULL;
}

// Gives 0 when the task's agent cannot be found, so callers can compare the result with a kind
// without a separate NULL test.
static int32_t _AIRaidAgentKind(const AITask_t *task)
{
    const AIAgent_t *agent = AIAgentGet(task->agentId);
    return agent != NULL ? agent->kind : 0;
}

// Gives 0 for a race outside the empires, so a later test against territoryMask simply fails
// instead of shifting by an invalid amount.
static uint32_t _AIRaidRaceBit(int32_t race) { return race >= 0 && race < MAX_EMPIRES ? 1u << race : 0u; }

// The system in the sector owned by the race, NULL when none.
static const SolarSystem_t *_AIRaidSystemOf(SectorPos_t position, int32_t race)
{
    const Sector_t *sector = GalaxyGetSector(position);
    if (sector == NULL || sector->systemId == SECTOR_NONE)
        return NULL;
    const SolarSystem_t *system = AISystemGet(sector->systemId);
    return system != NULL && system->owner == race ? system : NULL;
}

// ---------------------------------------------------------------------------
// Creation

static AITask_t *_AIRaidCreate(AIAgent_t *agent, int32_t type, int32_t targetRace)
{
    // Checked before the task exists, so a bad target leaves nothing to undo. Later code uses the
    // target as an index into GEmpires and as a shift count.
    if (!GASSERT_MSG(targetRace >= 0 && targetRace < MAX_EMPIRES, "targetRace < MAX_EMPIRES"))
        return NULL;
    AITask_t *task = AITaskCreate(agent, type, AI_TASK_EXPENDITURE_MILITARY, NULL, NULL);
    if (task == NULL)
        return NULL;
    // The type data is filled before the heaps and map are made, and the target stored here is the
    // one every later step reads through the view.
    if (type == AI_TASK_RAID) {
        AIRaidData_t *data = (AIRaidData_t *)task->data;
        data->task = task->id;
        data->targetRace = targetRace;
    } else {
        AIHarassData_t *data = (AIHarassData_t *)task->data;
        data->task = task->id;
        data->targetRace = targetRace;
        // Starting at 0 keeps a new harass task below the ready strength of 1.0 until a strength
        // refresh has set a real value.
        data->fleetStrength = 0.0;
        data->reserved28 = -1;
    }
    _AIRaidSideMake(task, targetRace);
    return task;
}

AITask_t *AIRaidTaskCreate(AIAgent_t *agent, int32_t targetRace)
{
    return _AIRaidCreate(agent, AI_TASK_RAID, targetRace);
}

AITask_t *AIHarassTaskCreate(AIAgent_t *agent, int32_t targetRace)
{
    return _AIRaidCreate(agent, AI_TASK_HARASS, targetRace);
}

// The type is compared as well as the view, so asking a harass task for its raid target, or the
// reverse, gives 0xFF rather than the other type's target.
static uint8_t _AIRaidGetTarget(const AITask_t *task, int32_t type)
{
    _AIRaidView_t view;
    if (task == NULL || task->type != type || !_AIRaidView(task, &view))
        return AI_RAID_NO_TARGET;
    return (uint8_t)*view.targetRace;
}

uint8_t AIRaidGetTarget(const AITask_t *task) { return _AIRaidGetTarget(task, AI_TASK_RAID); }
uint8_t AIHarassGetTarget(const AITask_t *task) { return _AIRaidGetTarget(task, AI_TASK_HARASS); }

// ---------------------------------------------------------------------------
// Rally point

static SectorPos_t _AIRaidChooseRally(AITask_t *task)
{
    _AIRaidView_t view;
    const AIAgent_t *agent = AIAgentGet(task != NULL ? task->agentId : -1);
    if (agent == NULL || !_AIRaidView(task, &view))
        return _aiRaidNowhere;
    const int32_t race = agent->raceId;
    SectorPos_t at = _aiRaidNowhere;
    if (agent->kind == AI_KIND_MINOR) {
        // The race is tested against the table's length before it is used as an index, and a home
        // system that no longer exists leaves the result at nowhere.
        const int32_t home = race < GALAXY_RACE_HOME_COUNT ? GRaceHomeSystem[race] : GALAXY_NO_HOME;
        if (home != GALAXY_NO_HOME && AISystemGet(home) != NULL)
            SolarGetSectorPos((int16_t)home, &at);
        return at;
    }
    if (race < 0 || race >= MAX_EMPIRES)
        return _aiRaidNowhere;
    const int32_t target = *view.targetRace;
    const GdlList_t *targets = target >= 0 && target < MAX_EMPIRES ? GEmpires[target].provinceList : NULL;
    // Starts at 0 with a strict comparison below, so a base is chosen only if at least one target
    // system counts for it. On a tie the earlier system in the list stays.
    double bestValue = 0.0;
    for (const int16_t *id = (const int16_t *)GdlListGetFirst(GEmpires[race].provinceList); id != NULL;
         id = (const int16_t *)GdlListGetNext(id)) {
        if (AISystemGet(*id) == NULL)
            continue;
        SectorPos_t base;
        SolarGetSectorPos(*id, &base);
        const Sector_t *sector = GalaxyGetSector(base);
        // Either facility is enough: a starbase in the sector or a shipyard in the system. Systems
        // with neither cannot be a rally point.
        if (sector == NULL || (sector->starBaseId == SECTOR_NONE && !SolarHasShipyard(*id)))
            continue;
        double value = 0.0;
        for (const int16_t *t = (const int16_t *)GdlListGetFirst(targets); t != NULL;
             t = (const int16_t *)GdlListGetNext(t)) {
            if (AISystemGet(*t) == NULL)
                continue;
            SectorPos_t goal;
            SolarGetSectorPos(*t, &goal);
            // The zone depends on the race and the target system, not on the base, so the same
            // target systems count for every base and only the distances differ. A negative zone
            // is out of range altogether.
            const int32_t zone = PathFindGetRangeZone(race, goal);
            if (zone < 0 || zone > AI_RAID_RALLY_MEDIUM)
                continue;
            const double distance = PathFindOctileDistance(base, goal);
            // Nearer targets weigh more and several add up: targets at distances 2 and 4 give 0.5
            // + 0.25 = 0.75, which beats a base with a single target at distance 2. Distance 0
            // counts as 1 to avoid dividing by zero.
            value += 1.0 / (distance == 0.0 ? 1.0 : distance);
        }
        if (value > bestValue) {
            bestValue = value;
            at = base;
        }
    }
    return at;
}

SectorPos_t AIRaidChooseRally(AITask_t *task) { return _AIRaidChooseRally(task); }
SectorPos_t AIHarassChooseRally(AITask_t *task) { return _AIRaidChooseRally(task); }

// ---------------------------------------------------------------------------
// Strengths

static void _AIRaidUpdateStrength(AITask_t *task)
{
    _AIRaidView_t view;
    if (!_AIRaidView(task, &view))
        return;
    int32_t starBaseId = -1;
    if (_AIRaidIsSet(task->destination)) {
        const Sector_t *sector = GalaxyGetSector(task->destination);
        if (sector != NULL && sector->starBaseId != SECTOR_NONE) {
            const StarBase_t *base = ShipStarbaseGet(sector->starBaseId);
            // Only a starbase not friendly to the agent's race is passed on as part of the enemy;
            // -1 means that none counts.
            if (base != NULL && !AIDipEvalIsFriendly(AIAgentGetRace(task->agentId), base->owner))
                starBaseId = sector->starBaseId;
        }
    }
    GHeap_t *own = AIRaidOwnShips(task);
    // The own heap has to be current before the harass step at the end measures that same heap
    // against the system.
    AITaskCopyShipsToHeap(task, own);
    AITaskComputeEnemyStrength(task, AIRaidHostileShips(task), starBaseId);
    // Effective strength comes last, after both the enemy and the own strength have been renewed.
    // The flag is cleared after that, so the ready and evaluate methods skip the work until a ship
    // joins or leaves.
    AITaskComputeOwnStrength(task);
    AITaskComputeEffectiveStrength(task);
    *view.strengthsStale = 0;
    // Raids have no fleetStrength. A harass task without a destination keeps the value it had.
    if (!view.harass || !_AIRaidIsSet(task->destination))
        return;
    const Sector_t *sector = GalaxyGetSector(task->destination);
    // Without a system of the target race there is nothing to measure against, and the constant
    // 100.0 passes the ready test of 1.0, so that test only holds back groups bound for a system.
    // A system found here also means that sector is not NULL.
    view.harassData->fleetStrength = _AIRaidSystemOf(task->destination, *view.targetRace) != NULL
                              ? MilEvalFleetAgainstSystem(own, sector->systemId)
                              : AI_HARASS_NO_SYSTEM_STRENGTH;
}

void AIRaidUpdateStrength(AITask_t *task) { _AIRaidUpdateStrength(task); }
void AIHarassUpdateStrength(AITask_t *task) { _AIRaidUpdateStrength(task); }

// ---------------------------------------------------------------------------
// Targets

// The from-position and range class of a choice: the first ship's working
// task force and the ships' range, else the location and range 1; 0 when
// the task has neither.
static int32_t _AIRaidChoiceStart(const AITask_t *task, SectorPos_t *from, int32_t *range, int32_t *withShips)
{
    // One ship's force stands for the whole task, so distances are measured from the first ship
    // even when the others are elsewhere.
    const int16_t *first = (const int16_t *)HashTableGetFirst(task->ships);
    const TaskForce_t *force = first != NULL ? AIUnitShipTaskForce(*first) : NULL;
    if (force != NULL) {
        *from = force->sectorPos;
        // A negative range means that no ship range was found, and range class 1 is used instead.
        // Otherwise the fraction is dropped, so 2.7 becomes 2.
        const double shipRange = AITaskMinShipRange(task);
        *range = shipRange < 0.0 ? AI_RAID_GATHER_RANGE : DetDoubleToInt32Trunc(shipRange);
        *withShips = 1;
        return 1;
    }
    *withShips = 0;
    // With neither a force nor a location there is no starting point, and the choosers answer
    // nowhere.
    if (!_AIRaidIsSet(task->location))
        return 0;
    *from = task->location;
    *range = AI_RAID_GATHER_RANGE;
    return 1;
}

// The sectors to the candidate: 0 when the ships stand there; -1 when no
// path keeps the required avoidances.
static int32_t _AIRaidTravel(AIAgent_t *agent, SectorPos_t from, SectorPos_t at, int32_t range,
                             uint32_t preferred, uint32_t required)
{
    if (GalaxySectorPosEqual(from, at))
        return 0;
    const int32_t race = agent != NULL ? agent->raceId : -1;
    const int32_t pathId = AIMilEvalFindPath(agent, from, at, range, preferred, required);
    if (pathId == 0)
        return -1;
    const int32_t turns = PathFindTurnsForPath(pathId, race, 1.0);
    // The path was wanted only for its length. Without the removal, each candidate sector tried
    // would leave a path behind in the race's list.
    PathListRemove(race, pathId);
    return turns;
}

static int32_t _AIRaidInZone(int32_t race, SectorPos_t at, int32_t range)
{
    // Zone -1 needs its own test, since -1 <= range would otherwise let unreachable sectors
    // through.
    const int32_t zone = PathFindGetRangeZone(race, at);
    return zone != -1 && zone <= range;
}

// Scans every sector and returns the best-scoring one in the target's territory that has no
// starbase and no hostile ships, or nowhere. The inexpensive tests come first, so the path search
// runs only for sectors that pass them.
SectorPos_t AIRaidChooseTarget(AITask_t *task)
{
    _AIRaidView_t view;
    if (task == NULL || task->type != AI_TASK_RAID || !_AIRaidView(task, &view))
        return _aiRaidNowhere;
    SectorPos_t from;
    int32_t range = 0;
    int32_t withShips = 0;
    if (!_AIRaidChoiceStart(task, &from, &range, &withShips))
        return _aiRaidNowhere;
    AIAgent_t *agent = AIAgentGet(task->agentId);
    const int32_t race = AIAgentGetRace(task->agentId);
    const int32_t target = *view.targetRace;
    const uint32_t targetBit = _AIRaidRaceBit(target);
    // Only an empire gets the bonus for sectors that are also its own territory; for other kinds
    // the mask is 0 and the bonus test never matches.
    const uint32_t ownBit = _AIRaidAgentKind(task) == AI_KIND_EMPIRE ? _AIRaidRaceBit(race) : 0u;
    AIMap_t *map = AIRaidGetMap(task);
    // The map is brought up to date before its grid is read, so the scores reflect the present
    // galaxy. Without a map each value is 0 and no sector can be chosen.
    if (map != NULL)
        AIMapRecompute(map);
    const GridMap_t *grid = map != NULL ? AIMapGetGrid(map) : NULL;
    SectorPos_t best = _aiRaidNowhere;
    double bestScore = 0.0;
    for (int32_t row = 0; row < GalaxyGetNumRows(); row++)
        for (int32_t col = 0; col < GalaxyGetNumCols(); col++) {
            const SectorPos_t at = {(int16_t)row, (int16_t)col};
            const Sector_t *sector = GalaxyGetSector(at);
            if ((sector->territoryMask & targetBit) == 0 || sector->starBaseId != SECTOR_NONE)
                continue;
            const double value = grid != NULL ? GridMapGetClipped(grid, row, col) : 0.0;
            if (value == 0.0 || !_AIRaidInZone(race, at, range))
                continue;
            // Called with a NULL heap: only the yes or no answer is wanted, not the ships.
            if (AIMilEvalCollectHostileShips(agent, at, NULL))
                continue;
            const int32_t turns = _AIRaidTravel(agent, from, at, range, AI_RAID_TARGET_PREFERRED,
                                                AI_RAID_TARGET_REQUIRED);
            if (turns < 0)
                continue;
            // The threat counts only once the group is assembled; before that the effective
            // strength is still growing and would rule out sectors too early. Here the comparison
            // has no safety margin: a threat equal to the strength is accepted.
            if (task->state == AI_TASK_STATE_ASSEMBLED) {
                const int32_t threat = AIMilEvalThreatStrength(agent, at, target, AI_RAID_REACH_TURNS);
                if (threat > 0 && threat > task->effectiveStrength)
                    continue;
            }
            const int32_t counted = turns < AI_RAID_TRAVEL_TURNS ? turns : AI_RAID_TRAVEL_TURNS;
            const double bonus = (sector->territoryMask & ownBit) != 0 ? AI_RAID_OWN_TERRITORY_BONUS : 0.0;
            // Example: map value 30 in own territory, 4 turns away, gives (1 - 0.05 * 4) * (30 +
            // 50) = 64 before the random part. From 20 turns on this product is 0.
            double score = (1.0 - AI_RAID_TRAVEL_SHARE * counted) * (value + bonus);
            // The random part, below 20, varies the choice between similar sectors. A sector the
            // ships already stand in gets none, so its score rests on its value alone.
            if (turns != 0)
                score += RandomInt("airaid", __LINE__) % AI_RAID_RANDOM_SPAN;
            if (score > bestScore) {
                bestScore = score;
                best = at;
            }
        }
    return best;
}

// Scans for a sector that is the target's and not also the agent's own. Until the group is
// assembled only systems of the target qualify; an assembled group may also go to sectors without
// one if hostile ships are there.
SectorPos_t AIHarassChooseTarget(AITask_t *task)
{
    _AIRaidView_t view;
    if (task == NULL || task->type != AI_TASK_HARASS || !_AIRaidView(task, &view))
        return _aiRaidNowhere;
    SectorPos_t from;
    int32_t range = 0;
    int32_t withShips = 0;
    if (!_AIRaidChoiceStart(task, &from, &range, &withShips))
        return _aiRaidNowhere;
    AIAgent_t *agent = AIAgentGet(task->agentId);
    const int32_t race = AIAgentGetRace(task->agentId);
    const int32_t target = *view.targetRace;
    const uint32_t targetBit = _AIRaidRaceBit(target);
    const uint32_t ownBit = _AIRaidRaceBit(race);
    const int32_t assembled = task->state == AI_TASK_STATE_ASSEMBLED;
    // A minor race weighs threats even before it is assembled; other kinds gather first and rate
    // sectors by population alone.
    const int32_t weighs = assembled || _AIRaidAgentKind(task) == AI_KIND_MINOR;
    SectorPos_t best = _aiRaidNowhere;
    double bestScore = 0.0;
    for (int32_t row = 0; row < GalaxyGetNumRows(); row++)
        for (int32_t col = 0; col < GalaxyGetNumCols(); col++) {
            const SectorPos_t at = {(int16_t)row, (int16_t)col};
            const Sector_t *sector = GalaxyGetSector(at);
            // The opposite of a raid, which favours sectors claimed by both: here a sector within
            // the agent's own territory is skipped.
            if ((sector->territoryMask & targetBit) == 0 || (sector->territoryMask & ownBit) != 0)
                continue;
            if (!_AIRaidInZone(race, at, range))
                continue;
            if (sector->starBaseId != SECTOR_NONE) {
                const StarBase_t *base = ShipStarbaseGet(sector->starBaseId);
                // Only a complete starbase excludes the sector. One still under construction
                // leaves it open to harassment.
                if (base != NULL && ShipStarbaseIsComplete(base))
                    continue;
            }
            const SolarSystem_t *system = _AIRaidSystemOf(at, target);
            // This also guarantees that system is not NULL in the unweighed branch below, which
            // reads its population without a test.
            if (!assembled && system == NULL)
                continue;
            const int32_t turns = _AIRaidTravel(agent, from, at, range, AI_HARASS_TARGET_PREFERRED,
                                                AI_HARASS_TARGET_REQUIRED);
            if (turns < 0)
                continue;
            double score = 0.0;
            if (weighs) {
                const int32_t threat = AIMilEvalThreatStrength(agent, at, target, AI_RAID_REACH_TURNS);
                // The margin applies to the threat around the sector and then separately to the
                // ships inside it: with an effective strength of 100, either may be 80 at most.
                if (AI_RAID_SAFETY * threat > task->effectiveStrength)
                    continue;
                int32_t hostile = 0;
                if (AIMilEvalHostileStrengthAt(agent, at, &hostile)) {
                    if (AI_RAID_SAFETY * hostile > task->effectiveStrength)
                        continue;
                    // Hostile ships within reach of the group's strength replace the population
                    // score. The flat 1000 puts such a sector ahead of typical system scores,
                    // which travel then reduces in the same way.
                    score += AI_HARASS_HOSTILE_SHIPS_BONUS;
                } else if (system != NULL) {
                    // Example: population 100 with 2 ground defences gives 100 - 2 * 25 = 50.
                    // Heavily defended systems go to 0 or below and cannot be chosen.
                    score += (double)system->population -
                             (double)AI_HARASS_DEFENCE_WEIGHT * SolarCountGroundDefenseStructures(sector->systemId);
                }
            } else {
                score += (double)system->population;
            }
            const int32_t counted = turns < AI_HARASS_TRAVEL_TURNS ? turns : AI_HARASS_TRAVEL_TURNS;
            // From 10 turns on the factor is 0, so unlike a raid target, such a distant sector is
            // never chosen, because the random part below needs a positive score. A score of 50 at
            // 2 turns becomes 40.
            score *= 1.0 - AI_HARASS_TRAVEL_SHARE * counted;
            if (score > 0.0) {
                // An assembled group gets no random part, so its choice does not drift between
                // plans while the situation is unchanged.
                if (!assembled)
                    score += RandomInt("airaid", __LINE__) % AI_HARASS_RANDOM_SPAN;
                // Doubling the score of the sector the ships are in keeps them at a target until
                // another is clearly better.
                if (withShips && GalaxySectorPosEqual(from, at))
                    score *= 2.0;
            }
            if (score > bestScore) {
                bestScore = score;
                best = at;
            }
        }
    return best;
}

// ---------------------------------------------------------------------------
// Plan

static void _AIRaidPlan(AITask_t *task)
{
    _AIRaidView_t view;
    if (!_AIRaidView(task, &view))
        return;
    task->roleMask |= view.harass ? AI_HARASS_ROLE_MASK : AI_RAID_ROLE_MASK;
    // A usable location is kept, so ships on their way to gather are not redirected at every plan.
    // The destination, by contrast, is chosen anew each time.
    if (!AITaskLocationUsable(task))
        task->location = _AIRaidChooseRally(task);
    task->destination = view.harass ? AIHarassChooseTarget(task) : AIRaidChooseTarget(task);
    GHeap_t *hostile = AIRaidHostileShips(task);
    // Emptied before the destination is tested, so ships collected for an earlier target do not
    // remain in the heap when no new target is found.
    if (hostile != NULL)
        GHeapClear(hostile);
    // Without a destination the plan stops here, and the strengths and stale flag keep their
    // earlier values.
    if (!_AIRaidIsSet(task->destination))
        return;
    if (hostile != NULL)
        AIMilEvalCollectReachingShips(AIAgentGet(task->agentId), task->destination, *view.targetRace,
                                      AI_RAID_REACH_TURNS, hostile);
    _AIRaidUpdateStrength(task);
}

void AIRaidPlan(AITask_t *task) { _AIRaidPlan(task); }
void AIHarassPlan(AITask_t *task) { _AIRaidPlan(task); }

// ---------------------------------------------------------------------------
// Ships

static int32_t _AIRaidAssignShip(AITask_t *task, int16_t shipId)
{
    const int32_t assigned = AITaskDefaultAssignShip(task, shipId);
    _AIRaidView_t view;
    // The flag is set whatever the default method returned; a needless refresh costs only time.
    // The strengths are recomputed on the next evaluation or ready test, not for every ship added.
    if (_AIRaidView(task, &view))
        *view.strengthsStale = 1;
    return assigned;
}

static void _AIRaidReleaseShip(AITask_t *task, int16_t shipId)
{
    AITaskDefaultReleaseShip(task, shipId);
    _AIRaidView_t view;
    if (_AIRaidView(task, &view))
        *view.strengthsStale = 1;
}

int32_t AIRaidAssignShip(AITask_t *task, int16_t shipId) { return _AIRaidAssignShip(task, shipId); }
int32_t AIHarassAssignShip(AITask_t *task, int16_t shipId) { return _AIRaidAssignShip(task, shipId); }
void AIRaidReleaseShip(AITask_t *task, int16_t shipId) { _AIRaidReleaseShip(task, shipId); }
void AIHarassReleaseShip(AITask_t *task, int16_t shipId) { _AIRaidReleaseShip(task, shipId); }

// Rates how much the task wants a ship; a negative result means not at all. The route check and
// limits come first, and a ship that passes gets a value based on the task's root priority.
static double _AIRaidEvaluateShip(AITask_t *task, int16_t shipId)
{
    _AIRaidView_t view;
    if (!_AIRaidView(task, &view))
        return AI_RAID_NOT_WANTED;
    const AIShipUnit_t *unit = AIUnitGetShipUnit(shipId);
    if (!GASSERT_MSG(unit != NULL, "shipUnit != NULL"))
        return AI_RAID_NOT_WANTED;
    // Once assembled, the group takes back only ships that were in it before, so newcomers do not
    // make it wait again.
    if (task->state == AI_TASK_STATE_ASSEMBLED && unit->previousTask != task->id)
        return AI_RAID_NOT_WANTED;
    int32_t turns = 0;
    if (!AITaskCheckRoute(task, shipId, &turns))
        return AI_RAID_NOT_WANTED;
    if (*view.strengthsStale)
        _AIRaidUpdateStrength(task);
    // A ship counts as the task's own if it is assigned now or was before. Own ships skip the size
    // and strength limits below, so the task does not turn away its existing members.
    const int32_t own = unit->taskId == task->id || unit->previousTask == task->id;
    // Raids cap the number of raiders, not their strength: with 3 assigned, no further ship is
    // taken.
    if (!own && !view.harass && task->resources[AI_RAID_RESOURCE_RAIDER].numAssigned >= AI_RAID_MAX_RAIDERS)
        return AI_RAID_NOT_WANTED;
    // The limits start at 3 ships, the minimum group. Below that, any ship with a route is welcome
    // whatever the strength.
    if (!own && view.harass && AITaskGetNumShips(task) > AI_HARASS_MIN_SHIPS - 1) {
        // Example with an enemy strength of 100: above 150 no new ship is taken; above 125 and up
        // to 150 only those at most 2 turns away are; at 125 or less distance does not matter.
        if (AI_HARASS_ENOUGH * task->enemyStrength < task->effectiveStrength)
            return AI_RAID_NOT_WANTED;
        if (task->effectiveStrength > AI_RAID_SAFETY * task->enemyStrength && turns > AI_HARASS_FAR_TURNS)
            return AI_RAID_NOT_WANTED;
    }
    double value =
        AIEconEvalRescale(AITaskGetRootPriority(task->id), AI_RAID_PRIORITY_RANGE, AI_RAID_PRIORITY_SCALE);
    // The bonus tilts a choice between equally rated tasks towards the one the ship already
    // belongs to, which limits switching back and forth.
    if (own)
        value += AI_RAID_OWN_SHIP_BONUS;
    return value;
}

double AIRaidEvaluateShip(AITask_t *task, int16_t shipId) { return _AIRaidEvaluateShip(task, shipId); }
double AIHarassEvaluateShip(AITask_t *task, int16_t shipId) { return _AIRaidEvaluateShip(task, shipId); }

int32_t AIRaidIsReady(AITask_t *task)
{
    _AIRaidView_t view;
    if (!_AIRaidView(task, &view) || view.harass)
        return 0;
    if (AITaskGetNumShips(task) == 0 || !_AIRaidIsSet(task->location))
        return 0;
    // Ships may have joined or left since the last refresh, and the comparison below would
    // otherwise use strengths of an earlier group.
    if (*view.strengthsStale)
        _AIRaidUpdateStrength(task);
    // With no enemy the strength test passes even at 0, so the separate test for at least one
    // raider is what keeps a group of other ships from counting as ready.
    return task->enemyStrength * AI_RAID_SAFETY <= task->effectiveStrength &&
           task->resources[AI_RAID_RESOURCE_RAIDER].numAssigned >= 1;
}

int32_t AIHarassIsReady(AITask_t *task)
{
    _AIRaidView_t view;
    if (!_AIRaidView(task, &view) || !view.harass)
        return 0;
    // A minor race is exempt from the minimum of 3 ships and may go with whatever strength passes
    // the tests below.
    if (_AIRaidAgentKind(task) != AI_KIND_MINOR && AITaskGetNumShips(task) < AI_HARASS_MIN_SHIPS)
        return 0;
    if (!_AIRaidIsSet(task->location))
        return 0;
    if (*view.strengthsStale)
        _AIRaidUpdateStrength(task);
    // Both tests must pass: the margin over the enemy's ships and the fleet's strength against the
    // target system. A destination without a system of the target passes the second with 100.0.
    return task->enemyStrength * AI_RAID_SAFETY <= task->effectiveStrength &&
           view.harassData->fleetStrength >= AI_HARASS_READY_STRENGTH;
}

// ---------------------------------------------------------------------------
// Execution

// Every ship's working task force away from the destination is sent there;
// 1 when one had to move.
static int32_t _AIRaidMoveToDestination(AITask_t *task, int32_t speed)
{
    int32_t moved = 0;
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(task->ships); id != NULL;
         id = (const int16_t *)HashTableGetNext(task->ships, id)) {
        if (!GASSERT_MSG(AIUnitGetShipUnit(*id) != NULL, "shipUnit != NULL"))
            continue;
        const TaskForce_t *force = AIUnitShipTaskForce(*id);
        // A ship without a task force is passed over and does not count as moving, so it cannot
        // hold up the arrival of the others.
        if (force == NULL || GalaxySectorPosEqual(force->sectorPos, task->destination))
            continue;
        // The order goes out once for each ship, so a force holding several of the task's ships
        // receives the same order repeatedly.
        AITaskMoveTaskForce(task, force->taskForceId, task->destination, 0, speed, AI_RAID_MOVE_PREFERRED,
                            AI_RAID_MOVE_REQUIRED);
        moved = 1;
    }
    return moved;
}

// Merges the ships and sends them on (to the location without a
// destination); 1 when every ship already stands at the destination.
static int32_t _AIRaidAdvance(AITask_t *task)
{
    // Merging comes before the speed is taken, so the slowest speed is that of the forces as they
    // will travel. All of them get the same speed, which keeps separate forces together.
    AITaskMergeTaskForces(task);
    const double slowest = AITaskMinTaskForceSpeed(task);
    // A negative minimum becomes exactly -1; otherwise the fraction is dropped, so 2.9 becomes 2.
    const int32_t speed = slowest < 0.0 ? -1 : DetDoubleToInt32Trunc(slowest);
    // Returning 0 here tells the execute methods that nobody has arrived, so no missions are given
    // while the ships head for the gathering point.
    if (!_AIRaidIsSet(task->destination)) {
        AITaskSplitAndMove(task, task->location);
        return 0;
    }
    // On arrival no force was sent on, so the inverted result is 1 and the caller goes on to give
    // missions.
    return !_AIRaidMoveToDestination(task, speed);
}

void AIRaidExecute(AITask_t *task)
{
    _AIRaidView_t view;
    if (!_AIRaidView(task, &view) || view.harass)
        return;
    // The state must be renewed first, because the choice between gathering and advancing is made
    // from it.
    AITaskUpdateState(task);
    if (task->state == AI_TASK_STATE_GATHERING) {
        AITaskSplitAndMove(task, task->location);
        return;
    }
    // Missions are given only when no force had to move. They are set again at each later
    // execution while the ships remain there.
    if (!_AIRaidAdvance(task))
        return;
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(task->ships); id != NULL;
         id = (const int16_t *)HashTableGetNext(task->ships, id)) {
        TaskForce_t *force = AIUnitShipTaskForce(*id);
        if (force != NULL)
            force->mission = TF_MISSION_RAID;
    }
}

void AIHarassExecute(AITask_t *task)
{
    _AIRaidView_t view;
    if (!_AIRaidView(task, &view) || !view.harass)
        return;
    AITaskUpdateState(task);
    // A minor race also sends its ships to the rally point when not ready. For other kinds a group
    // that is not ready gets no orders here.
    if (task->state == AI_TASK_STATE_GATHERING ||
        (task->state == AI_TASK_STATE_NOT_READY && _AIRaidAgentKind(task) == AI_KIND_MINOR)) {
        AITaskSplitAndMove(task, task->location);
        return;
    }
    // Only an assembled harass group advances, whereas a raid goes on in every state other than
    // gathering.
    if (task->state != AI_TASK_STATE_ASSEMBLED || !_AIRaidAdvance(task))
        return;
    GHeap_t *own = AIRaidOwnShips(task);
    // The heap is refilled because ships may have been lost or merged since the last strength
    // refresh, and the mission choice depends on the group as it is on arrival.
    AITaskCopyShipsToHeap(task, own);
    const Sector_t *sector = GalaxyGetSector(task->destination);
    // Measured afresh instead of using the stored fleetStrength. It is 0 without a system, which
    // leads to the raid or engage missions below.
    const double strength = sector != NULL && sector->systemId != SECTOR_NONE && AISystemGet(sector->systemId)
                                ? MilEvalFleetAgainstSystem(own, sector->systemId)
                                : 0.0;
    const int32_t race = AIAgentGetRace(task->agentId);
    // Only empires need a war with the target before they attack its system; for other kinds the
    // condition holds from the start. The range test guards the index into GEmpires.
    const int32_t atWar = _AIRaidAgentKind(task) != AI_KIND_EMPIRE ||
                          (race >= 0 && race < MAX_EMPIRES &&
                           GEmpires[race].relation[*view.targetRace] == EMPIRE_RELATION_WAR);
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(task->ships); id != NULL;
         id = (const int16_t *)HashTableGetNext(task->ships, id)) {
        TaskForce_t *force = AIUnitShipTaskForce(*id);
        if (force == NULL)
            continue;
        const uint16_t flags = AIMilEvalTaskForceFlags(force->taskForceId, 1);
        // Example: strength 0.9 at war sends armed forces to attack and the rest to engage. At
        // 0.7, or at any strength without war, combat forces raid instead and the rest engage.
        if (strength >= AI_HARASS_STRIKE_STRENGTH && atWar)
            force->mission = (flags & AI_SHIP_ARMED) != 0 ? MISSION_ATTACK : TF_MISSION_ENGAGE;
        else
            force->mission = (flags & AI_SHIP_COMBAT) != 0 ? TF_MISSION_RAID : TF_MISSION_ENGAGE;
    }
}

// ---------------------------------------------------------------------------
// The end, description, data and load

int32_t AIRaidIsFinished(AITask_t *task) { return !_AIRaidIsSet(_AIRaidChooseRally(task)); }
int32_t AIHarassIsFinished(AITask_t *task) { return !_AIRaidIsSet(_AIRaidChooseRally(task)); }

// The text buffer must hold AI_RAID_DESCRIBE_SIZE bytes; longer output is cut off there with its
// terminating zero kept. The format must contain exactly one %s.
static void _AIRaidDescribe(AITask_t *task, char *text, const char *format)
{
    _AIRaidView_t view;
    if (text == NULL || !_AIRaidView(task, &view))
        return;
    const char *name = EmpireGetRaceName(*view.targetRace);
    std::snprintf(text, AI_RAID_DESCRIBE_SIZE, format, name != NULL ? name : "");
}

void AIRaidDescribe(AITask_t *task, char *text) { _AIRaidDescribe(task, text, "Raid: target=%s"); }
void AIHarassDescribe(AITask_t *task, char *text) { _AIRaidDescribe(task, text, "Harass: target=%s"); }

static void _AIRaidFreeData(AITask_t *task)
{
    if (task == NULL)
        return;
    // The heaps and map are found by task id, so they are released while the task still exists.
    // Setting data to NULL afterwards makes a second call harmless; the task record itself is not
    // freed here.
    _AIRaidSideFree(task->id);
    if (task->data != NULL)
        MemoryFree(task->data);
    task->data = NULL;
}

void AIRaidFreeData(AITask_t *task) { _AIRaidFreeData(task); }
void AIHarassFreeData(AITask_t *task) { _AIRaidFreeData(task); }

// Writes only the fixed-size type data through the shared block writer; the heaps and map are left
// out and made again at load. Returns 0 for a task of another type.
int32_t AIRaidSave(const AITask_t *task, const char *name)
{
    if (task == NULL || task->type != AI_TASK_RAID)
        return 0;
    return AITaskSaveBlock(task, name, AI_RAID_DATA_SIZE);
}

int32_t AIHarassSave(const AITask_t *task, const char *name)
{
    if (task == NULL || task->type != AI_TASK_HARASS)
        return 0;
    return AITaskSaveBlock(task, name, AI_HARASS_DATA_SIZE);
}

static void _AIRaidLoad(AITask_t *task)
{
    _AIRaidView_t view;
    if (!_AIRaidView(task, &view))
        return;
    *view.task = task->id;
    // Comes after the data is in place, because a raid's map depends on the saved target race. The
    // heaps start empty: the hostile one is filled by the next plan, the own one by a strength
    // refresh.
    _AIRaidSideMake(task, *view.targetRace);
}

void AIRaidLoad(AITask_t *task) { _AIRaidLoad(task); }
void AIHarassLoad(AITask_t *task) { _AIRaidLoad(task); }

static int32_t _AIRaidCheckFields(const uint8_t *data, size_t targetAt, size_t staleAt)
{
    // Read as unsigned, so one comparison also refuses negative targets: -1 becomes 0xFFFFFFFF,
    // far above MAX_EMPIRES.
    const uint32_t target = LeRead32(data + targetAt);
    const uint32_t stale = LeRead32(data + staleAt);
    return target < MAX_EMPIRES && (stale == 0 || stale == 1);
}

int32_t AIRaidCheckData(const uint8_t *data, uint32_t size)
{
    // The exact size is checked before any field is read, so both offsets lie inside the block.
    if (data == NULL || size != AI_RAID_DATA_SIZE)
        return 0;
    return _AIRaidCheckFields(data, offsetof(AIRaidData_t, targetRace), offsetof(AIRaidData_t, strengthsStale));
}

int32_t AIHarassCheckData(const uint8_t *data, uint32_t size)
{
    if (data == NULL || size != AI_HARASS_DATA_SIZE)
        return 0;
    return _AIRaidCheckFields(data, offsetof(AIHarassData_t, targetRace),
                              offsetof(AIHarassData_t, strengthsStale));
}

// The entries are positional and must follow the slot order of AITaskMethods_t: free, execute,
// finished and describe in 0 to 3, assign, release and evaluate in 7 to 9, plan in 12 and ready in
// 13. The unused slots stay NULL to keep the later ones in place.
static const AITaskMethods_t _aiRaidMethods = {
    AIRaidFreeData,   AIRaidExecute,     AIRaidIsFinished,   AIRaidDescribe, NULL, NULL, NULL,
    AIRaidAssignShip, AIRaidReleaseShip, AIRaidEvaluateShip, NULL,           NULL, AIRaidPlan,
    AIRaidIsReady,
};

static const AITaskMethods_t _aiHarassMethods = {
    AIHarassFreeData,   AIHarassExecute,     AIHarassIsFinished,   AIHarassDescribe, NULL, NULL, NULL,
    AIHarassAssignShip, AIHarassReleaseShip, AIHarassEvaluateShip, NULL,             NULL, AIHarassPlan,
    AIHarassIsReady,
};

// Registers methods, load step and data check for both types. The tables are static, so the
// pointers handed over stay valid for the whole run.
void AIRaidInstallTypes(void)
{
    AITaskSetTypeMethods(AI_TASK_RAID, &_aiRaidMethods);
    AITaskSetTypeLoadHook(AI_TASK_RAID, AIRaidLoad);
    AITaskSetTypeDataCheck(AI_TASK_RAID, AIRaidCheckData);
    AITaskSetTypeMethods(AI_TASK_HARASS, &_aiHarassMethods);
    AITaskSetTypeLoadHook(AI_TASK_HARASS, AIHarassLoad);
    AITaskSetTypeDataCheck(AI_TASK_HARASS, AIHarassCheckData);
}
