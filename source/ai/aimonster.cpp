// The monster agent: its creation, its turn and the moves of its ships by
// the race's behaviour class.
#include "source/ai/aimonster.h"

#include <cstring>

#include "lib/detmath/detmath.h"
#include "platform/os/osassert.h"
#include "source/ai/ai.h"
#include "source/ai/aikind.h"
#include "source/ai/aimileval.h"
#include "source/ai/aiunit.h"
#include "source/game/map/pathfind.h"
#include "source/game/map/pathlist.h"
#include "source/game/military/milheap.h"
#include "source/game/military/milorder.h"
#include "source/game/military/milresult.h"
#include "source/game/raceset.h"
#include "source/game/ship.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/util/random.h"

// A wanderer moves at a draw of at most this, trying this many directions.
#define _AI_MONSTER_WANDER_CHANCE 0.2
#define _AI_MONSTER_WANDER_TRIES 20
// A seeker of class 2 or 4 in an inhabited system leaves it at one draw in
// this many.
#define _AI_MONSTER_LEAVE_ODDS 4
// A goal's cost: a draw below this plus the turns at speed 1, below the
// limit.
#define _AI_MONSTER_COST_DRAW 10
#define _AI_MONSTER_COST_LIMIT 1000.0
// The goal search: long range, starbases and hazards avoided where a path
// stays (only hazards for a monster), nothing required.
#define _AI_MONSTER_RANGE_CLASS 2
#define _AI_MONSTER_PREFERRED_AVOID 20u
#define _AI_MONSTER_REQUIRED_AVOID 0u

// The eight neighbours in the order of the bands a wander draw falls in:
// above, above left, above right, below, below left, below right, left,
// right.
typedef struct _AIMonsterStep_t {
    int8_t row;
    int8_t col;
} _AIMonsterStep_t;
static const _AIMonsterStep_t _aiMonsterSteps[AI_MONSTER_WANDER_BANDS] = {
    {-1, 0}, {-1, -1}, {-1, 1}, {1, 0}, {1, -1}, {1, 1}, {0, -1}, {0, 1},
};

int32_t AIMonsterClassOfRace(int32_t raceId)
{
    const MonsterKind_t *kind = MonsterKindOfRace(raceId);
    return kind != NULL ? kind->moves : -1;
}

int32_t AIMonsterGetClass(const AIAgent_t *agent)
{
    if (agent == NULL || agent->kind != AI_KIND_MONSTER || agent->data == NULL ||
        agent->dataSize < AI_MONSTER_DATA_SIZE)
        return -1;
    int32_t behaviour;
    std::memcpy(&behaviour, agent->data, sizeof(behaviour));
    return behaviour;
}

int32_t AIMonsterWanderBand(double draw)
{
    int32_t band = 0;
    while (band < AI_MONSTER_WANDER_BANDS - 1 && draw > (double)(band + 1))
        band++;
    return band;
}

// 1 when a ship of the race is in GShipList.
static int32_t _AIMonsterHasShip(int32_t raceId)
{
    if (GShipList == NULL)
        return 0;
    for (const Ship_t *ship = (const Ship_t *)GHeapGetFirst(GShipList); ship != NULL;
         ship = (const Ship_t *)GHeapGetNext(GShipList, ship))
        if (ship->owner == raceId)
            return 1;
    return 0;
}

AIAgent_t *AIMonsterCreateAgent(int32_t raceId)
{
    if (!GASSERT_MSG(_AIMonsterHasShip(raceId), "monsterShip != NULL"))
        return NULL;
    const int32_t behaviour = AIMonsterClassOfRace(raceId);
    if (!GASSERT_MSG(behaviour >= 0, "Invalid monster race id"))
        return NULL;
    void *data = MemoryAllocAI(AI_MONSTER_DATA_SIZE);
    if (!GASSERT(data != NULL))
        return NULL;
    std::memset(data, 0, AI_MONSTER_DATA_SIZE);
    std::memcpy(data, &behaviour, sizeof(behaviour));
    AIAgent_t *agent = AIAgentCreate(raceId, AI_KIND_MONSTER, AIAgentGetKindInfo(AI_KIND_MONSTER)->slots, data,
                                     AI_MONSTER_DATA_SIZE);
    if (agent == NULL)
        MemoryFree(data);
    return agent;
}

int32_t AIMonsterCheckData(int32_t raceId, const uint8_t *data)
{
    int32_t behaviour;
    std::memcpy(&behaviour, data, sizeof(behaviour));
    return behaviour == AIMonsterClassOfRace(raceId);
}

void AIMonsterFreeData(AIAgent_t *agent)
{
    if (agent->data != NULL)
        MemoryFree(agent->data);
    agent->data = NULL;
}

// ---------------------------------------------------------------------------
// Units

void AIMonsterAddNewShips(AIAgent_t *agent)
{
    if (AIMonsterGetClass(agent) >= 0)
        AIUnitAddNewShips(agent, RESULT_RACE_ANY, agent->raceId);
}

void AIMonsterDropLostShips(AIAgent_t *agent)
{
    if (AIMonsterGetClass(agent) < 0)
        return;
    AIUnitDropLostShips(agent, RESULT_RACE_ANY, MIL_RESULT_MONSTER_DESTROYED, agent->raceId);
    // A monster also leaves by ways that name no monster race (a kill
    // result names the killer, a bond hands the ship to an empire): a unit
    // left behind would keep a ship id that is no longer the race's.
    AIUnitDropStrayShips(agent);
}

// ---------------------------------------------------------------------------
// Targets and moves

static int32_t _AIMonsterOnGrid(SectorPos_t at)
{
    return GGalaxy.sectors != NULL && at.row >= 0 && at.row < GalaxyGetNumRows() && at.col >= 0 &&
           at.col < GalaxyGetNumCols();
}

static int32_t _AIMonsterIsMonster(int32_t race) { return race > RACE_NONE; }

int32_t AIMonsterTargetTaken(AIAgent_t *agent, int32_t taskForceId, SectorPos_t target)
{
    (void)agent;
    if (!_AIMonsterOnGrid(target))
        return 1;
    const GdlList_t *present = GGalaxy.sectors[SectorIndex(target.row, target.col)].taskForces;
    for (const int16_t *id = present != NULL ? (const int16_t *)GdlListGetFirst(present) : NULL; id != NULL;
         id = (const int16_t *)GdlListGetNext(id)) {
        const TaskForce_t *force = ShipTaskForceFind(*id, 0);
        if (force != NULL && _AIMonsterIsMonster(force->owner))
            return 1;
    }
    MilitaryOrderTemplate_t templ;
    MilitaryOrderTemplateInit(&templ, ORDER_EMPIRE_ANY, MILITARY_ORDER_MOVE, -1);
    templ.data.sectorPos = target;
    GdlList_t *moves = OrdersQueryRefs(&templ.order);
    int32_t taken = 0;
    for (Order_t **ref = (Order_t **)GdlListGetFirst(moves); ref != NULL && !taken;
         ref = (Order_t **)GdlListGetNext(ref)) {
        const MilitaryOrder_t *move = MilitaryOrderGetData(*ref);
        taken = move != NULL && _AIMonsterIsMonster((*ref)->empire) && move->taskForceId != taskForceId;
    }
    GdlListDestroy(moves);
    return taken;
}

// The race's move orders of this turn for the task force removed, their
// paths freed.
static void _AIMonsterKillMoves(int32_t race, int32_t taskForceId)
{
    MilitaryOrderTemplate_t templ;
    MilitaryOrderTemplateInit(&templ, race, MILITARY_ORDER_MOVE, taskForceId);
    GdlList_t *given = OrdersQueryRefs(&templ.order);
    const int32_t any = GdlListGetFirst(given) != NULL;
    for (Order_t **ref = (Order_t **)GdlListGetFirst(given); ref != NULL; ref = (Order_t **)GdlListGetNext(ref)) {
        const MilitaryOrder_t *move = MilitaryOrderGetData(*ref);
        if (move != NULL && move->pathList != 0)
            PathListRemove(race, move->pathList);
    }
    GdlListDestroy(given);
    if (any)
        OrdersKill(&templ.order, 1);
}

void AIMonsterMoveShip(AIAgent_t *agent, int16_t shipId, SectorPos_t target)
{
    const TaskForce_t *force = AIUnitShipTaskForce(shipId);
    if (agent == NULL || force == NULL)
        return;
    const int32_t race = agent->raceId;
    const int32_t taskForceId = force->taskForceId;
    if (AIMonsterTargetTaken(agent, taskForceId, target))
        return;
    _AIMonsterKillMoves(race, taskForceId);
    const int32_t path = PathFindWorkingPath(taskForceId, target);
    TaskForce_t *working = ShipTaskForceFind(taskForceId, 1);
    if (path == 0 || working == NULL)
        return;
    const TaskForce_t *real = ShipTaskForceFind(taskForceId, 0);
    const int32_t oldPath = real != NULL && real->path != path ? real->path : 0;
    working->mission = TF_MISSION_STANDBY;
    Order_t *order = OrdersNew(ORDER_MILITARY, race);
    int32_t submitted = 0;
    if (GASSERT(order != NULL && MilitaryOrderGetData(order) != NULL)) {
        MilitaryOrderSetMove(order, taskForceId, target.row, target.col, working->sectorPos.row,
                             working->sectorPos.col, DetDoubleToInt32Trunc(working->range), path, oldPath);
        submitted = OrdersSubmit(order);
    }
    if (order != NULL)
        OrdersFree(order);
    // A refused order keeps no path.
    if (!submitted)
        PathListRemove(race, path);
}

void AIMonsterWander(AIAgent_t *agent, int16_t shipId)
{
    const TaskForce_t *force = AIUnitShipTaskForce(shipId);
    if (agent == NULL || force == NULL)
        return;
    const SectorPos_t from = force->sectorPos;
    if ((double)RANDOM_REAL() > _AI_MONSTER_WANDER_CHANCE)
        return;
    for (int32_t tries = 0; tries < _AI_MONSTER_WANDER_TRIES; tries++) {
        const _AIMonsterStep_t step = _aiMonsterSteps[AIMonsterWanderBand((double)RANDOM_REAL() * 8.0)];
        const SectorPos_t to = {from.row + step.row, from.col + step.col};
        if (_AIMonsterOnGrid(to)) {
            AIMonsterMoveShip(agent, shipId, to);
            return;
        }
    }
}

// 1 when the sector holds an inhabited star system.
static int32_t _AIMonsterInhabitedAt(SectorPos_t at)
{
    if (!_AIMonsterOnGrid(at))
        return 0;
    const int16_t systemId = GalaxyGetSector(at)->systemId;
    const SolarSystem_t *system =
        systemId >= 0 && systemId < (int16_t)GGalaxy.systemCount ? GalaxyGetSystem(systemId) : NULL;
    return system != NULL && system->inhabitants != SOLAR_INHABITANTS_NONE;
}

// The cheapest sector with a system, other than from and not taken, that a
// path reaches: 1 with it in goal, 0 when none.
static int32_t _AIMonsterChooseGoal(AIAgent_t *agent, int32_t taskForceId, SectorPos_t from, SectorPos_t *goal)
{
    const int32_t race = agent->raceId;
    double best = _AI_MONSTER_COST_LIMIT;
    int32_t found = 0;
    for (int32_t row = 0; row < GalaxyGetNumRows(); row++)
        for (int32_t col = 0; col < GalaxyGetNumCols(); col++) {
            const SectorPos_t at = {row, col};
            if (GalaxyGetSector(at)->systemId < 0 || GalaxySectorPosEqual(at, from) ||
                AIMonsterTargetTaken(agent, taskForceId, at))
                continue;
            const int32_t path = AIMilEvalFindPath(agent, from, at, _AI_MONSTER_RANGE_CLASS,
                                                   _AI_MONSTER_PREFERRED_AVOID, _AI_MONSTER_REQUIRED_AVOID);
            if (path == 0)
                continue;
            const double cost =
                (double)(RANDOM_INT() % _AI_MONSTER_COST_DRAW) + (double)PathFindTurnsForPath(path, race, 1.0);
            PathListRemove(race, path);
            if (cost < best) {
                best = cost;
                *goal = at;
                found = 1;
            }
        }
    return found;
}

void AIMonsterSeek(AIAgent_t *agent, int16_t shipId)
{
    const TaskForce_t *force = AIUnitShipTaskForce(shipId);
    if (agent == NULL || force == NULL || AIUnitGetShipUnit(shipId) == NULL || !_AIMonsterOnGrid(force->sectorPos))
        return;
    const SectorPos_t at = force->sectorPos;
    const int32_t taskForceId = force->taskForceId;
    const int32_t behaviour = AIMonsterGetClass(agent);
    if (_AIMonsterInhabitedAt(at)) {
        if (behaviour == MONSTER_MOVES_SETTLE)
            return;
        if ((behaviour == MONSTER_MOVES_SEEK || behaviour == MONSTER_MOVES_PROWL) &&
            RANDOM_INT() % _AI_MONSTER_LEAVE_ODDS != 0)
            return;
    }
    SectorPos_t goal = AIUnitGetShipUnit(shipId)->goal;
    if (goal.row < 0 || goal.col < 0 || GalaxySectorPosEqual(goal, at)) {
        if (!_AIMonsterChooseGoal(agent, taskForceId, at, &goal))
            return;
        AIUnitGetShipUnit(shipId)->goal = goal;
    }
    AIMonsterMoveShip(agent, shipId, goal);
}

// ---------------------------------------------------------------------------
// The turn

// 1 when the galaxy's monster list holds a task force of the race.
static int32_t _AIMonsterListed(int32_t race)
{
    const GdlList_t *monsters = GGalaxy.monsters;
    for (const int16_t *id = monsters != NULL ? (const int16_t *)GdlListGetFirst(monsters) : NULL; id != NULL;
         id = (const int16_t *)GdlListGetNext(id)) {
        const TaskForce_t *force = ShipTaskForceFind(*id, 0);
        if (force != NULL && force->owner == race)
            return 1;
    }
    return 0;
}

void AIMonsterRunTurn(AIAgent_t *agent)
{
    const int32_t behaviour = AIMonsterGetClass(agent);
    if (behaviour < 0)
        return;
    AIMonsterAddNewShips(agent);
    AIMonsterDropLostShips(agent);
    if (!_AIMonsterListed(agent->raceId))
        return;
    AIIdSnapshot_t units = AIIdListSnapshot(agent->shipUnits);
    for (int32_t i = 0; i < units.count; i++) {
        if (behaviour == MONSTER_MOVES_WANDER)
            AIMonsterWander(agent, units.ids[i]);
        else if (behaviour == MONSTER_MOVES_SEEK || behaviour == MONSTER_MOVES_SETTLE ||
                 behaviour == MONSTER_MOVES_PROWL)
            AIMonsterSeek(agent, units.ids[i]);
    }
    AIIdSnapshotFree(&units);
}
