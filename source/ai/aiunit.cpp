// Ship and system units, and the task-force operations of the ship-using
// task types.
#include "source/ai/aiunit.h"

#include <cstring>

#include "lib/detmath/detmath.h"
#include "platform/os/osassert.h"
#include "source/ai/ai.h"
#include "source/ai/aiagent.h"
#include "source/ai/aidipeval.h"
#include "source/ai/aimileval.h"
#include "source/ai/aitask.h"
#include "source/game/alien.h"
#include "source/game/map/pathfind.h"
#include "source/game/map/pathlist.h"
#include "source/game/military/mileval.h"
#include "source/game/military/milheap.h"
#include "source/game/military/milorder.h"
#include "source/game/military/milresult.h"
#include "source/game/military/shipclass.h"
#include "source/game/ship.h"
#include "source/game/starbase.h"
#include "source/game/tech/techresult.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/universe/sector.h"
#include "source/universe/sysquery.h"

// Keeps one record for each ship and star system the AI can assign, in hash tables keyed by id,
// and handles the task forces of a task's ships. The first half creates, finds and destroys these
// units and follows the turn's military results, changing the agents' own unit lists alongside the
// shared table. The second half splits and merges working task forces, submits their move orders
// together with stored paths, and judges routes, threats and strengths for a task. Ships are held
// by id and looked up again at each use, so a ship that has gone gives NULL and is normally passed
// over.
static const FieldDesc_t _aiShipUnitFields[] = {
    FT_INT(AIShipUnit_t, shipId, 0),
    FT_INT(AIShipUnit_t, role, 2),
    FT_INT(AIShipUnit_t, previousTask, 4),
    FT_INT(AIShipUnit_t, taskId, 6),
    FT_INT(AIShipUnit_t, reserved8, 8),
    FT_PAD("pad10", 10, 2),
    FT_RECORD(AIShipUnit_t, goal, 12, GSectorPosTable),
    FT_INT(AIShipUnit_t, givenUp, 20),
};
// The offsets must match the struct's layout: five 16-bit fields fill bytes 0 to 9, two padding
// bytes bring the goal to 12, and the last 32-bit field at 20 ends the record at 24.
const FieldTable_t GAIShipUnitTable = FT_TABLE(AIShipUnit_t, "AIShipUnit_t", AI_SHIP_UNIT_SIZE, _aiShipUnitFields);

static const FieldDesc_t _aiSystemUnitFields[] = {
    FT_INT(AISystemUnit_t, systemId, 0),
    FT_INT(AISystemUnit_t, taskId, 2),
    FT_INT(AISystemUnit_t, ownerTaskId, 4),
    FT_PAD("pad6", 6, 2),
    FT_INT(AISystemUnit_t, shipyardWanted, 8),
};
// Three 16-bit ids end at byte 6, two padding bytes follow, and the 32-bit field at 8 closes the
// record at 12.
const FieldTable_t GAISystemUnitTable =
    FT_TABLE(AISystemUnit_t, "AISystemUnit_t", AI_SYSTEM_UNIT_SIZE, _aiSystemUnitFields);

// Does not look for an existing unit of the same ship, so callers check with AIUnitGetShipUnit
// first. The ship, role and table checks come before the allocation, so a failure there leaves
// nothing to free.
AIShipUnit_t *AIUnitCreateShipUnit(int16_t shipId)
{
    const Ship_t *ship = ShipGet(shipId);
    if (!GASSERT_MSG(ship != NULL, "ship != NULL"))
        return NULL;
    const int32_t role = ShipClassGetRole(ship->classId);
    if (!GASSERT_MSG(role >= 0, "retval != FALSE"))
        return NULL;
    HashTable_t *table = AIShipUnitTable();
    if (!GASSERT(table != NULL))
        return NULL;
    AIShipUnit_t *unit = (AIShipUnit_t *)HashTableAllocItem(table, sizeof(AIShipUnit_t));
    if (!GASSERT(unit != NULL))
        return NULL;
    // Clears the padding too, which belongs to the saved image, and leaves givenUp at 0; the links
    // that use -1 for "none" are set one by one below.
    std::memset(unit, 0, sizeof(*unit));
    unit->shipId = shipId;
    unit->role = (int16_t)role;
    unit->previousTask = -1;
    unit->taskId = -1;
    unit->reserved8 = -1;
    unit->goal.row = unit->goal.col = -1;
    // Inserted only after shipId is set, because the table finds the record by that key.
    HashTableInsert(table, unit);
    return unit;
}

AIShipUnit_t *AIUnitGetShipUnit(int16_t shipId)
{
    HashTable_t *table = AIShipUnitTable();
    return table != NULL ? (AIShipUnit_t *)HashTableFind(table, &shipId) : NULL;
}

// Does not touch the agents' lists: whoever destroys a listed unit has to take its id off the list
// as well. NULL is accepted, so a failed lookup can be passed straight in.
void AIUnitDestroyShipUnit(AIShipUnit_t *unit)
{
    if (unit == NULL)
        return;
    if (unit->taskId != -1) {
        AITask_t *task = AITaskGet(unit->taskId);
        if (task != NULL)
            AITaskReleaseShip(task, unit->shipId);
    }
    HashTable_t *table = AIShipUnitTable();
    // The memory is released only when the table really gave the unit up, so a unit that was not
    // in the table is not freed here.
    if (table != NULL && HashTableRemove(table, unit))
        HashTableFreeItem(table, unit);
}

// Must accept the same roles as AIUnitGetResourceType, which asserts on the rest; roles 6, 7 and 8
// answer 0.
int32_t AIUnitRoleHasResource(int32_t role) { return (role >= 0 && role <= 5) || role == AI_ROLE_TRANSPORT; }

// Goes by the role stored when the unit was made, not by the ship's present class. AI_ROLE_COLONY,
// 5, gives 6, and AI_ROLE_TRANSPORT, 9, takes the next index, 7, so the results run from 1 to 7
// without a gap.
int32_t AIUnitGetResourceType(int16_t shipId)
{
    const AIShipUnit_t *unit = AIUnitGetShipUnit(shipId);
    if (!GASSERT_MSG(unit != NULL, "shipUnit != NULL"))
        return 1;
    if (unit->role >= 0 && unit->role <= 5)
        return unit->role + 1;
    if (unit->role == AI_ROLE_TRANSPORT)
        return 7;
    GASSERT_MSG(0, "Invalid AI resource type encountered");
    return 1;
}

AISystemUnit_t *AIUnitCreateSystemUnit(int16_t systemId)
{
    HashTable_t *table = AISystemUnitTable();
    if (!GASSERT(table != NULL))
        return NULL;
    AISystemUnit_t *unit = (AISystemUnit_t *)HashTableAllocItem(table, sizeof(AISystemUnit_t));
    if (!GASSERT(unit != NULL))
        return NULL;
    std::memset(unit, 0, sizeof(*unit));
    unit->systemId = systemId;
    unit->taskId = -1;
    unit->ownerTaskId = -1;
    HashTableInsert(table, unit);
    return unit;
}

AISystemUnit_t *AIUnitGetSystemUnit(int16_t systemId)
{
    HashTable_t *table = AISystemUnitTable();
    return table != NULL ? (AISystemUnit_t *)HashTableFind(table, &systemId) : NULL;
}

void AIUnitDestroySystemUnit(AISystemUnit_t *unit)
{
    if (unit == NULL)
        return;
    if (unit->taskId != -1) {
        AITask_t *task = AITaskGet(unit->taskId);
        if (task != NULL)
            AITaskReleaseSystem(task, unit->systemId);
    }
    // The second link is independent of taskId: a system can be used by one task and have a
    // development task of its own, so each is looked up and released by itself.
    if (unit->ownerTaskId != -1) {
        AITask_t *task = AITaskGet(unit->ownerTaskId);
        if (task != NULL)
            AITaskReleaseSystem(task, unit->systemId);
    }
    HashTable_t *table = AISystemUnitTable();
    if (table != NULL && HashTableRemove(table, unit))
        HashTableFreeItem(table, unit);
}

// ---------------------------------------------------------------------------
// Units kept current from the turn's results

void AIUnitAddOwnedShips(AIAgent_t *agent)
{
    if (agent == NULL || GShipList == NULL)
        return;
    // The unit table is shared by all agents, so a ship that already has a unit is passed over
    // even if this agent does not list it. The id is added to the agent only after the unit was
    // created.
    for (const Ship_t *ship = (const Ship_t *)GHeapGetFirst(GShipList); ship != NULL;
         ship = (const Ship_t *)GHeapGetNext(GShipList, ship))
        if (ship->owner == agent->raceId && AIUnitGetShipUnit(ship->shipId) == NULL &&
            AIUnitCreateShipUnit(ship->shipId) != NULL)
            AIAgentAddShipUnit(agent->id, ship->shipId);
}

// The ship a military result names, -1 when its payload is missing or short.
static int32_t _AIUnitResultShip(const Result_t *result)
{
    // The size is tested before the cast, so a shorter payload is not read as a MilitaryResult_t.
    if (result->data == NULL || result->size < sizeof(MilitaryResult_t))
        return -1;
    return ((const MilitaryResult_t *)result->data)->shipId;
}

void AIUnitAddNewShips(AIAgent_t *agent, int32_t resultRace, int32_t owner)
{
    if (agent == NULL)
        return;
    GdlList_t *results = ResultsQuery(RESULTS_KEY(resultRace, MIL_RESULT_SHIP_GAINED, RESULT_MILITARY, 0));
    for (const Result_t *r = (const Result_t *)GdlListGetFirst(results); r != NULL;
         r = (const Result_t *)GdlListGetNext(r)) {
        // Repeats the helper's test on purpose of the two outcomes: a missing or short payload is
        // only skipped, while a full payload that names ship -1 ends the walk.
        if (r->data == NULL || r->size < sizeof(MilitaryResult_t))
            continue;
        const int16_t shipId = (int16_t)_AIUnitResultShip(r);
        if (shipId == -1)
            break;
        const Ship_t *ship = ShipGet(shipId);
        // A negative owner admits any ship. The unit test also covers two results naming the same
        // ship, as the second finds the unit made for the first.
        if (ship != NULL && (owner < 0 || ship->owner == owner) && AIUnitGetShipUnit(shipId) == NULL &&
            AIUnitCreateShipUnit(shipId) != NULL)
            AIAgentAddShipUnit(agent->id, shipId);
    }
    ResultsFreeQuery(results);
}

// The ship leaves the unit list of every agent that holds it. A loss is
// reported to the race of the side it fought for, so an empire's agent may
// drop the unit of a minor race's ship that fought beside it, which the
// minor race's agent lists.
static void _AIUnitUnlistShip(int16_t shipId)
{
    HashTable_t *agents = AIAgentTable();
    for (AIAgent_t *holder = agents != NULL ? (AIAgent_t *)HashTableGetFirst(agents) : NULL; holder != NULL;
         holder = (AIAgent_t *)HashTableGetNext(agents, holder))
        if (holder->shipUnits != NULL && AIIdListHas(holder->shipUnits, shipId))
            AIAgentRemoveShipUnit(holder->id, shipId);
}

void AIUnitDropLostShips(AIAgent_t *agent, int32_t resultRace, int32_t detail, int32_t actor)
{
    if (agent == NULL)
        return;
    GdlList_t *results = ResultsQuery(RESULTS_KEY(resultRace, detail, RESULT_MILITARY, 0));
    for (const Result_t *r = (const Result_t *)GdlListGetFirst(results); r != NULL;
         r = (const Result_t *)GdlListGetNext(r)) {
        const int32_t shipId = _AIUnitResultShip(r);
        // The helper answers -1 for a missing or short payload, so the actor is read only from a
        // complete one. A negative actor switches that filter off.
        if (shipId == -1 || (actor >= 0 && ((const MilitaryResult_t *)r->data)->actor != actor))
            continue;
        // A second result about the same ship finds no unit any more and is skipped here.
        AIShipUnit_t *unit = AIUnitGetShipUnit((int16_t)shipId);
        if (unit == NULL)
            continue;
        // The id leaves every agent's list before the unit is freed, so no list is left naming a
        // destroyed unit.
        _AIUnitUnlistShip((int16_t)shipId);
        AIUnitDestroyShipUnit(unit);
    }
    ResultsFreeQuery(results);
}

void AIUnitDropStrayShips(AIAgent_t *agent)
{
    if (agent == NULL)
        return;
    // Walks a copy of the ids because the loop removes entries from the agent's list itself.
    AIIdSnapshot_t units = AIIdListSnapshot(agent->shipUnits);
    for (int32_t i = 0; i < units.count; i++) {
        const Ship_t *ship = ShipGet(units.ids[i]);
        if (ship != NULL && ship->owner == agent->raceId)
            continue;
        // The unit may be NULL here. The id is still taken off the agent's list, and
        // AIUnitDestroyShipUnit ignores the NULL.
        AIShipUnit_t *unit = AIUnitGetShipUnit(units.ids[i]);
        AIAgentRemoveShipUnit(agent->id, units.ids[i]);
        AIUnitDestroyShipUnit(unit);
    }
    AIIdSnapshotFree(&units);
}

// ---------------------------------------------------------------------------
// Task-force operations

#define AI_MERGE_GROUP_SIZE MAX_SHIPS_PER_TASKFORCE
#define AI_SPLIT_PREFERRED_AVOID 19u
#define AI_SPLIT_REQUIRED_AVOID 4u
#define AI_THREAT_AVOID 7u
#define AI_THREAT_STAGING_DISTANCE 4
#define AI_THREAT_STAGING_DISTANCE_OWN 2
#define AI_EXPERIENCE_STEP 0.05

// The second argument 1 selects the working task force, the planned state that splits, merges and
// moves change; 0 selects the real one, as AITaskMoveTaskForce does for the old path.
TaskForce_t *AIUnitShipTaskForce(int16_t shipId)
{
    const Ship_t *ship = ShipGet(shipId);
    if (ship == NULL || ship->taskForce == INVALID_TASKFORCE_ID)
        return NULL;
    return ShipTaskForceFind(ship->taskForce, 1);
}

// A position counts as unset as soon as either coordinate is -1.
static int32_t _AIUnitPosSet(SectorPos_t pos) { return pos.row != -1 && pos.col != -1; }

// Gives -1 for a NULL task, which callers can test as a negative race.
static int32_t _AIUnitTaskRace(const AITask_t *task)
{
    return task != NULL ? AIAgentGetRace(task->agentId) : -1;
}

// The class strength the AI weighs ships and starbases by: the summed base
// combat values of the class's weapon groups.
static int32_t _AIUnitClassStrength(int32_t classId) { return MilEvalClassCombatValue(classId); }

// 1 when the ship's class makes it armed or a combat ship.
static int32_t _AIUnitShipFights(const Ship_t *ship)
{
    ShipClassRecord_t record;
    // An unreadable class counts as not fighting, so such a ship adds nothing to the strength
    // sums.
    if (ship == NULL || ShipClassGet(ship->classId, &record) == 0)
        return 0;
    return (AIMilEvalShipFlags(ship->owner, &record) & (AI_SHIP_ARMED | AI_SHIP_COMBAT)) != 0;
}

// Splits the ship off its working task force into a new one of its own (a
// copy of the old one's values with a new planned id); the new id, or the
// old one when the ship already stands alone.
static int32_t _AIUnitSplitShip(Ship_t *ship)
{
    TaskForce_t *old = ShipTaskForceFind(ship->taskForce, 1);
    if (old == NULL)
        return INVALID_TASKFORCE_ID;
    // A ship that is already alone keeps its task force, so repeated splits use up no further
    // planned ids.
    if (old->shipCount <= 1)
        return old->taskForceId;
    TaskForce_t single;
    ShipTaskForceInit(&single);
    ShipTaskForceCopyState(old, &single);
    // The copied state still describes the whole old group, so the id, the count and the ship list
    // are overwritten before the new force is used.
    single.taskForceId = (int16_t)ShipNewWorkingTaskForceId(old->owner);
    single.shipCount = 1;
    single.ships[0] = ship->shipId;
    ShipTaskForceDropShipId(old, ship->shipId);
    // Both forces are recalculated only after the ship has changed sides, since their totals
    // depend on which ships they hold.
    ShipTaskForceRecalculate(old);
    ShipTaskForceRecalculate(&single);
    ShipWorkingTaskForceAdd(&single);
    // The ship's own link is changed last; the force's ship list and this field have to name each
    // other, as lookups start from the ship.
    ship->taskForce = single.taskForceId;
    return single.taskForceId;
}

int32_t AIUnitSplitShipOff(int16_t shipId)
{
    Ship_t *ship = ShipGet(shipId);
    return ship != NULL ? _AIUnitSplitShip(ship) : INVALID_TASKFORCE_ID;
}

// One pass of the merge over the ships whose class can cloak (cloaking 1) or
// the others.
static void _AIUnitMergePass(AITask_t *task, int32_t cloaking)
{
    // Counts the ships that pass the filters, not those that actually joined, so group borders
    // depend on position in the list alone.
    int32_t n = 0;
    int32_t group = INVALID_TASKFORCE_ID;
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(task->ships); id != NULL;
         id = (const int16_t *)HashTableGetNext(task->ships, id)) {
        Ship_t *ship = ShipGet(*id);
        ShipClassRecord_t record;
        if (ship == NULL || ShipClassGet(ship->classId, &record) == 0)
            continue;
        // Both sides are reduced to 0 or 1 before they are compared, so the raw flag bit can be
        // matched against the pass number.
        if (((record.abilityFlags & SHIP_CLASS_ABILITY_CLOAK) != 0) != (cloaking != 0))
            continue;
        if (ShipTaskForceFind(ship->taskForce, 1) == NULL)
            continue;
        // With 11 matching ships and groups of 9, n values 0 and 9 start a group: the first takes
        // ships 0 to 8, the second ships 9 and 10. The starting ship is split off first, so the
        // group begins with it alone.
        if (n++ % AI_MERGE_GROUP_SIZE == 0) {
            group = _AIUnitSplitShip(ship);
            continue;
        }
        TaskForce_t *target = ShipTaskForceFind(group, 1);
        TaskForce_t *old = ShipTaskForceFind(ship->taskForce, 1);
        if (target == NULL || old == NULL)
            continue;
        if (!GASSERT_MSG(GalaxySectorPosEqual(target->sectorPos, old->sectorPos),
                         "Can't merge task forces in different sectors!\n"))
            continue;
        // A ship already in the group's force would otherwise be listed twice, and the count test
        // keeps the write below inside the ships array.
        if (target->taskForceId == old->taskForceId || target->shipCount >= MAX_SHIPS_PER_TASKFORCE)
            continue;
        target->ships[target->shipCount++] = ship->shipId;
        for (int32_t slot = 0; slot < old->shipCount && slot < MAX_SHIPS_PER_TASKFORCE; slot++) {
            if (old->ships[slot] == ship->shipId) {
                ShipTaskForceDropShipAt(old, slot);
                // Stops at once, because the drop has changed the array being scanned.
                break;
            }
        }
        // A force that has just lost its last ship is not recalculated; it stays behind with a
        // count of 0.
        if (old->shipCount > 0)
            ShipTaskForceRecalculate(old);
        ShipTaskForceRecalculate(target);
        ship->taskForce = target->taskForceId;
    }
}

void AITaskMergeTaskForces(AITask_t *task)
{
    if (task == NULL || task->state != AI_TASK_STATE_ASSEMBLED)
        return;
    // Separate passes keep each gathered group to one kind, so cloaking ships are not joined with
    // ships that cannot cloak.
    _AIUnitMergePass(task, 1);
    _AIUnitMergePass(task, 0);
}

void AITaskSplitAndMove(AITask_t *task, SectorPos_t position)
{
    if (task == NULL)
        return;
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(task->ships); id != NULL;
         id = (const int16_t *)HashTableGetNext(task->ships, id)) {
        Ship_t *ship = ShipGet(*id);
        if (ship == NULL)
            continue;
        // The split comes before the position test, so ships that already stand at the position
        // also end up in a force of their own and merely get no order.
        const int32_t taskForceId = _AIUnitSplitShip(ship);
        const TaskForce_t *force = ShipTaskForceFind(taskForceId, 1);
        if (force != NULL && !GalaxySectorPosEqual(force->sectorPos, position))
            AITaskMoveTaskForce(task, taskForceId, task->location, 0, -1, AI_SPLIT_PREFERRED_AVOID,
                                AI_SPLIT_REQUIRED_AVOID);
    }
}

void AITaskMoveTaskForce(AITask_t *task, int32_t taskForceId, SectorPos_t target, int32_t missionFlag,
                         int32_t speed, uint32_t preferredAvoid, uint32_t requiredAvoid)
{
    const int32_t race = _AIUnitTaskRace(task);
    if (race < 0 || ShipTaskForceFind(taskForceId, 1) == NULL)
        return;
    // This first order is never submitted. It serves as a pattern: its race, type and task force
    // id pick out the move already given to this force.
    Order_t *query = OrdersNew(ORDER_MILITARY, race);
    MilitaryOrder_t *templ = query != NULL ? MilitaryOrderGetData(query) : NULL;
    if (!GASSERT(templ != NULL)) {
        OrdersFree(query);
        return;
    }
    templ->typeId = MILITARY_ORDER_MOVE;
    templ->taskForceId = (int16_t)taskForceId;
    GdlList_t *given = OrdersQuery(query);
    GASSERT_MSG(GdlListGetCount(given) < 2, "count < 2");
    int32_t oldPath = 0;
    const Order_t *previous = (const Order_t *)GdlListGetFirst(given);
    const int32_t replaced = previous != NULL;
    if (previous != NULL) {
        const MilitaryOrder_t *move = MilitaryOrderGetData(previous);
        // Asking again for the same target changes nothing: the earlier order and its path stay,
        // and only the query objects are freed.
        if (move != NULL && GalaxySectorPosEqual(move->sectorPos, target)) {
            OrdersFreeQuery(given);
            OrdersFree(query);
            return;
        }
        if (move != NULL) {
            // The replaced order's own path leaves the race's path list with it, while its old
            // path is carried over, so the new order still names the path from before the first
            // move.
            oldPath = move->oldPathList;
            if (move->pathList != 0)
                PathListRemove(race, move->pathList);
        }
        // Uses the same pattern to delete the earlier order, so it has to run before the query is
        // freed.
        OrdersKill(query, 1);
    }
    OrdersFreeQuery(given);
    OrdersFree(query);

    const int32_t path = AIMilEvalFindTaskForcePath(AIAgentGet(task->agentId), taskForceId, target, preferredAvoid,
                                                  requiredAvoid);
    TaskForce_t *force = ShipTaskForceFind(taskForceId, 1);
    if (path == 0 || force == NULL)
        return;
    if (!replaced) {
        // The real task force's path before the move, as the transfers name it.
        const TaskForce_t *real = ShipTaskForceFind(taskForceId, 0);
        // An id equal to the new path is not passed on as an old path; 0 stands for "none".
        oldPath = real != NULL && real->path != path ? real->path : 0;
    }
    Order_t *order = OrdersNew(ORDER_MILITARY, race);
    MilitaryOrder_t *data = order != NULL ? MilitaryOrderGetData(order) : NULL;
    int32_t submitted = 0;
    if (GASSERT(data != NULL)) {
        MilitaryOrderSetMove(order, taskForceId, target.row, target.col, force->sectorPos.row, force->sectorPos.col,
                             (int32_t)force->range, path, oldPath);
        // Set after MilitaryOrderSetMove and before the submission, so the chosen speed is part of
        // the submitted order.
        data->speed = speed != -1 ? speed : (int32_t)force->speed;
        submitted = OrdersSubmit(order);
    }
    OrdersFree(order);
    // A refused order keeps no path: the race's stored paths are those of
    // its move orders.
    if (!submitted) {
        PathListRemove(race, path);
        return;
    }
    // The working force changes only once the order is accepted, so a refused order leaves its
    // mission and path as they were.
    force->mission = missionFlag == 1 ? TF_MISSION_ENGAGE : TF_MISSION_STANDBY;
    force->missionData = SectorIndex(target.row, target.col);
    force->path = path;
    if ((AIMilEvalTaskForceFlags(taskForceId, 1) & AI_SHIP_SPECIAL) != 0)
        force->cloaked = 1;
}

SectorPos_t AITaskChooseRallyPoint(AITask_t *task, SectorPos_t target, int32_t zoneLimit)
{
    (void)zoneLimit;
    if (task != NULL) {
        // One ship standing elsewhere is enough to answer the target. Ships without a task force
        // are ignored, so a task that has only such ships falls through to the staging position.
        for (const int16_t *id = (const int16_t *)HashTableGetFirst(task->ships); id != NULL;
             id = (const int16_t *)HashTableGetNext(task->ships, id)) {
            const TaskForce_t *force = AIUnitShipTaskForce(*id);
            if (force != NULL && !GalaxySectorPosEqual(force->sectorPos, target))
                return target;
        }
    }
    return AIMilEvalStagingPos(_AIUnitTaskRace(task), target);
}

int32_t AITaskShipsCanReach(AITask_t *task, SectorPos_t target, uint32_t objectMask)
{
    if (task == NULL)
        return 1;
    // This walk must finish before any reachability is tested: one ship already at the target
    // settles the answer, even if another ship has no way there.
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(task->ships); id != NULL;
         id = (const int16_t *)HashTableGetNext(task->ships, id)) {
        const TaskForce_t *force = AIUnitShipTaskForce(*id);
        if (force != NULL && GalaxySectorPosEqual(force->sectorPos, target))
            return 1;
    }
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(task->ships); id != NULL;
         id = (const int16_t *)HashTableGetNext(task->ships, id)) {
        const TaskForce_t *force = AIUnitShipTaskForce(*id);
        if (force == NULL)
            continue;
        // A mask of 0 means no restriction and takes the separate unmasked search.
        const int32_t reaches = objectMask != 0 ? PathFindWorkingPathExists(force->taskForceId, target, objectMask)
                                                : PathFindWorkingPathExistsUnmasked(force->taskForceId, target);
        if (!reaches)
            return 0;
    }
    return 1;
}

// Answers in two steps: first the way to the task's location, with its turns, then the range to
// the destination. The turns stay set even when the second step answers 0.
int32_t AITaskCheckRoute(AITask_t *task, int16_t shipId, int32_t *turns)
{
    int32_t unused = 0;
    // Gives the code below a valid pointer even when the caller does not want the turns.
    int32_t *out = turns != NULL ? turns : &unused;
    *out = 0;
    const int32_t race = _AIUnitTaskRace(task);
    const Ship_t *ship = ShipGet(shipId);
    const TaskForce_t *force = AIUnitShipTaskForce(shipId);
    ShipClassRecord_t record;
    if (race < 0 || ship == NULL || force == NULL || ShipClassGet(ship->classId, &record) == 0)
        return 0;
    if (!GalaxySectorPosEqual(force->sectorPos, task->location)) {
        const int32_t path = AIMilEvalFindPath(AIAgentGet(task->agentId), force->sectorPos, task->location,
                                             (int32_t)record.rangeClass, 0, 0);
        if (path == 0)
            return 0;
        *out = PathFindTurnsForPath(path, race, record.move);
        // The path was needed only to count turns. No order will own it, so it is taken out of the
        // race's list again.
        PathListRemove(race, path);
    }
    if (GalaxySectorPosEqual(force->sectorPos, task->destination) ||
        GalaxySectorPosEqual(task->location, task->destination))
        return 1;
    const int32_t zone = PathFindGetRangeZone(race, task->destination);
    // The zone number is compared with the class's range: zone 2 passes for a range class of 2.0
    // and fails for 1.0. A destination in no zone fails at once.
    return zone != PATHFIND_ZONE_NONE && (double)zone <= record.rangeClass;
}

int32_t AITaskTargetThreatened(AITask_t *task, int32_t role, SectorPos_t target)
{
    (void)role;
    if (task == NULL)
        return 0;
    AIAgent_t *agent = AIAgentGet(task->agentId);
    // The task's location and the long range are only defaults; the first ship's task force
    // replaces both when it exists, and it stands for the whole task in the path test.
    SectorPos_t start = task->location;
    int32_t rangeClass = PATHFIND_ZONE_LONG;
    const int16_t *first = (const int16_t *)HashTableGetFirst(task->ships);
    if (first != NULL) {
        const TaskForce_t *force = AIUnitShipTaskForce(*first);
        if (force != NULL) {
            start = force->sectorPos;
            rangeClass = (int32_t)force->range;
        }
    }
    if (!_AIUnitPosSet(start))
        return 0;
    // No path is looked for when the ships are already at the target, so only the tests below can
    // then report a threat.
    if (!GalaxySectorPosEqual(start, target) && !AIMilEvalPathExists(agent, start, target, rangeClass, AI_THREAT_AVOID))
        return 1;
    int32_t strength = 0;
    if (AIMilEvalHostileStrengthAt(agent, target, &strength))
        return 1;
    // The staging test is for empires only; for other agents the answer is settled by the path and
    // the hostile strength.
    if (agent == NULL || agent->kind != AI_KIND_EMPIRE)
        return 0;
    RaceSet met;
    AlienGetRacesMet(agent->raceId, &met);
    const Sector_t *sector = GalaxyGetSector(target);
    // The race is checked against MAX_EMPIRES before the shift, because the territory mask has
    // bits for empires only.
    const int32_t own = sector != NULL && agent->raceId < MAX_EMPIRES &&
                        (sector->territoryMask & (1u << agent->raceId)) != 0;
    const int32_t limit = own ? AI_THREAT_STAGING_DISTANCE_OWN : AI_THREAT_STAGING_DISTANCE;
    for (int32_t race = 0; race < RACE_MAX; race++) {
        if (race == (int32_t)agent->raceId || !RaceSetHas(&met, race) || !AIDipEvalIsThreat(agent, race))
            continue;
        const SectorPos_t staging = AIMilEvalStagingPos(race, target);
        // The distance test includes the limit: a threatening race staging 2 sectors away counts
        // everywhere, one staging 3 away only outside the agent's own territory.
        if (_AIUnitPosSet(staging) && SolarSectorDistance(staging.row, staging.col, target.row, target.col) <= limit)
            return 1;
    }
    return 0;
}

int32_t AITaskLocationUsable(const AITask_t *task)
{
    if (task == NULL || !_AIUnitPosSet(task->location))
        return 0;
    if (AIMilEvalHostilePresenceAt(AIAgentGet(task->agentId), task->location))
        return 0;
    const Sector_t *sector = GalaxyGetSector(task->location);
    if (sector == NULL || sector->starBaseId == -1)
        return 1;
    const StarBase_t *starBase = ShipStarbaseGet(sector->starBaseId);
    // An unfinished starbase, or one of the task's own race, does not rule the location out.
    if (starBase != NULL && (int32_t)starBase->owner != _AIUnitTaskRace(task) && ShipStarbaseIsComplete(starBase))
        return 0;
    return 1;
}

double AITaskMinShipRange(const AITask_t *task)
{
    double best = -1.0;
    if (task == NULL)
        return best;
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(task->ships); id != NULL;
         id = (const int16_t *)HashTableGetNext(task->ships, id)) {
        const Ship_t *ship = ShipGet(*id);
        ShipClassRecord_t record;
        // The negative start value marks that no class has been read yet, so the first readable
        // one is always taken. Range classes 3, 1 and 2 give 1.
        if (ship != NULL && ShipClassGet(ship->classId, &record) != 0 && (best < 0.0 || record.rangeClass < best))
            best = record.rangeClass;
    }
    return best;
}

int32_t AITaskFallbackRole(const AITask_t *task, int32_t role)
{
    const int32_t race = _AIUnitTaskRace(task);
    if (race >= 0 && TechResultShipOfRole(race, role) >= 0)
        return role;
    // Goes one step down and does not check the result: AI_ROLE_COMMAND gives AI_ROLE_WAR even
    // when the race can build neither.
    switch (role) {
    case AI_ROLE_SCOUT:
    case AI_ROLE_COLONY:
    case AI_ROLE_TRANSPORT:
        return role;
    case AI_ROLE_RAIDER:
        return AI_ROLE_SCOUT;
    case AI_ROLE_WAR:
        return AI_ROLE_RAIDER;
    case AI_ROLE_ARTILLERY:
    case AI_ROLE_COMMAND:
        return AI_ROLE_WAR;
    default:
        return AI_ROLE_SCOUT;
    }
}

void AITaskComputeOwnStrength(AITask_t *task)
{
    if (task == NULL)
        return;
    double sum = 0.0;
    int32_t count = 0;
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(task->ships); id != NULL;
         id = (const int16_t *)HashTableGetNext(task->ships, id)) {
        const Ship_t *ship = ShipGet(*id);
        // Ships that do not fight are left out of the sum and of the count, so an escorted colony
        // ship does not lower the average.
        if (!_AIUnitShipFights(ship))
            continue;
        sum += _AIUnitClassStrength(ship->classId);
        count++;
    }
    task->ownStrength = sum;
    // Two fighting ships of strength 10 and 20 give a sum of 30 and an average of 15; without any,
    // the test avoids dividing by zero.
    task->ownAverage = count > 0 ? sum / count : 0.0;
}

void AITaskComputeEnemyStrength(AITask_t *task, GHeap_t *hostileShips, int32_t starBaseId)
{
    if (task == NULL)
        return;
    double sum = 0.0;
    int32_t units = 0;
    if (hostileShips != NULL) {
        for (const int16_t *id = (const int16_t *)GHeapGetFirst(hostileShips); id != NULL;
             id = (const int16_t *)GHeapGetNext(hostileShips, id)) {
            units++;
            const Ship_t *ship = ShipGet(*id);
            if (!_AIUnitShipFights(ship))
                continue;
            sum += _AIUnitClassStrength(ship->classId);
            sum = (double)DetDoubleToInt32Trunc(sum + AI_EXPERIENCE_STEP * ship->experienceLevel * sum);
        }
    }
    const StarBase_t *starBase = starBaseId != -1 ? ShipStarbaseGet(starBaseId) : NULL;
    // A starbase still being built adds neither strength nor a unit to the average.
    if (starBase != NULL && ShipStarbaseIsComplete(starBase)) {
        sum += _AIUnitClassStrength(starBase->classId);
        units++;
    }
    task->enemyStrength = sum;
    // With no hostile ship and no complete starbase both results are 0, and the test prevents a
    // division by zero.
    task->enemyAverage = units > 0 ? sum / units : 0.0;
}
