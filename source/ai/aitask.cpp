// The task tree: records, slots and their defaults, the parent/child links.
#include "source/ai/aitask.h"

#include <cstring>

#include "lib/detmath/detmath.h"
#include "platform/os/osassert.h"
#include "source/ai/ai.h"
#include "source/ai/aiagent.h"
#include "source/ai/aiunit.h"
#include "source/game/economy/economy.h"
#include "source/game/gameinfo.h"
#include "source/game/military/milheap.h"
#include "source/game/ship.h"
#include "source/game/turn/orders.h"
#include "source/system/memory.h"

// Keeps AI tasks as records in one hash table keyed by id, linked into trees by ids rather than
// pointers. A task is created with its type's methods copied in, and callers then go through thin
// wrappers that run the task's own method or, where the slot is empty, a default. The defaults
// keep three things in step: the task's id lists, the task word of each ship or system unit, and
// the assigned counts. Destruction unwinds all of this, children first, and hands the counted
// credits and Virellium back to the agent. The rest are helpers that ship-using types can share
// for state, strength, scoring and speed.
static const AITaskMethods_t _aiNoMethods = {};

// Rows are indexed by the AI_TASK_ type numbers, so their order must match those defines. The
// number in a row is the byte size of that type's data, which AITaskCreate uses when it allocates
// a zeroed block.
static AITaskTypeInfo_t _aiTaskTypes[AI_TASK_TYPES] = {
    {"explore", 20, &_aiNoMethods, NULL},
    {"raid", 24, &_aiNoMethods, NULL},
    {"colonize", 24, &_aiNoMethods, NULL},
    {"terraform", 28, &_aiNoMethods, NULL},
    {"system development", 12, &_aiNoMethods, NULL},
    {"build ship", 12, &_aiNoMethods, NULL},
    {"build base", 24, &_aiNoMethods, NULL},
    {"invade", 36, &_aiNoMethods, NULL},
    {"accept proposal", 120, &_aiNoMethods, NULL},
    {"offer proposal", 124, &_aiNoMethods, NULL},
    {"attack", 24, &_aiNoMethods, NULL},
    {"build wonder", 8, &_aiNoMethods, NULL},
    {"patrol", 36, &_aiNoMethods, NULL},
    {"train", 8, &_aiNoMethods, NULL},
    {"repair", 4, &_aiNoMethods, NULL},
    {"harass", 32, &_aiNoMethods, NULL},
};

#define AI_COUNT_MAX 32767
#define AI_COUNT_MIN (-32768)
#define AI_EVAL_SHIP_DEFAULT 100.0
// Lies below any score built from a non-negative priority, so it can't be mistaken for a low but
// valid one.
#define AI_EVAL_NOT_WANTED (-1.0)
#define AI_OWN_SHIP_BONUS 20.0
#define AI_STRENGTH_FACTOR_MIN 0.6
#define AI_STRENGTH_FACTOR_MAX 2.0

// The pointer leads into the live table, so a later AITaskSetTypeMethods or AITaskSetTypeLoadHook
// shows through it.
const AITaskTypeInfo_t *AITaskGetTypeInfo(int32_t type)
{
    if (type < 0 || type >= AI_TASK_TYPES)
        return NULL;
    return &_aiTaskTypes[type];
}

// Stores the pointer, not a copy, so the table passed in must outlive its use here. Tasks copy the
// methods when they are created, so a change reaches only tasks made afterwards. An out-of-range
// type is ignored.
void AITaskSetTypeMethods(int32_t type, const AITaskMethods_t *methods)
{
    if (type >= 0 && type < AI_TASK_TYPES)
        _aiTaskTypes[type].methods = methods != NULL ? methods : &_aiNoMethods;
}

void AITaskSetTypeLoadHook(int32_t type, void (*afterLoad)(AITask_t *task))
{
    if (type >= 0 && type < AI_TASK_TYPES)
        _aiTaskTypes[type].afterLoad = afterLoad;
}

// Parallel to _aiTaskTypes and indexed by the same type number. Static storage starts as NULL,
// which AITaskCheckTypeData takes as "no check".
static int32_t (*_aiTaskDataChecks[AI_TASK_TYPES])(const uint8_t *data, uint32_t size);

void AITaskSetTypeDataCheck(int32_t type, int32_t (*check)(const uint8_t *data, uint32_t size))
{
    if (type >= 0 && type < AI_TASK_TYPES)
        _aiTaskDataChecks[type] = check;
}

int32_t AITaskCheckTypeData(int32_t type, const uint8_t *data, uint32_t size)
{
    if (type < 0 || type >= AI_TASK_TYPES)
        return 0;
    // The NULL test comes first and short-circuits, so a type without a check accepts its data and
    // no null pointer is called.
    return _aiTaskDataChecks[type] == NULL || _aiTaskDataChecks[type](data, size);
}

// A 16-bit count moved by delta, held within its range.
static int16_t _AICount(int32_t value, int32_t delta)
{
    // The sum is formed in 32 bits and clamped before it is narrowed: 32760 + 10 gives 32770,
    // stored as 32767. Narrowing first would wrap it to a negative count.
    const int32_t sum = value + delta;
    return (int16_t)(sum > AI_COUNT_MAX ? AI_COUNT_MAX : sum < AI_COUNT_MIN ? AI_COUNT_MIN : sum);
}

// ---------------------------------------------------------------------------
// The saved image

#define AI_RESOURCE_FILE_SIZE 4

static const FieldDesc_t _aiResourceFields[] = {
    FT_INT(AIResource_t, numWanted, 0),
    FT_INT(AIResource_t, numAssigned, 2),
};
// One pair takes 4 bytes, so the 12 pairs of a task fill bytes 128 to 175 of its image, and
// roleMask follows at 176.
const FieldTable_t GAIResourceTable = FT_TABLE(AIResource_t, "AIResource_t", AI_RESOURCE_FILE_SIZE, _aiResourceFields);

// The slots beyond numChildren hold 0 (the tree keeps them so), which the
// image shows.
static const FieldDesc_t _aiTaskFields[] = {
    FT_INT(AITask_t, id, 0),
    FT_INT(AITask_t, parentId, 2),
    FT_INT(AITask_t, type, 4),
    FT_INT(AITask_t, expenditure, 8),
    FT_INT(AITask_t, agentId, 12),
    FT_PAD("pad14", 14, 2),
    FT_POINTER("data", 16, 0),
    FT_POINTER("freeData", 20, 0),
    FT_POINTER("execute", 24, 0),
    FT_POINTER("isFinished", 28, 0),
    FT_POINTER("describe", 32, 0),
    FT_POINTER("assignSystem", 36, 0),
    FT_POINTER("releaseSystem", 40, 0),
    FT_POINTER("evaluateSystem", 44, 0),
    FT_POINTER("assignShip", 48, 0),
    FT_POINTER("releaseShip", 52, 0),
    FT_POINTER("evaluateShip", 56, 0),
    FT_POINTER("allotCredits", 60, 0),
    FT_POINTER("allotVirellium", 64, 0),
    FT_POINTER("plan", 68, 0),
    FT_POINTER("isReady", 72, 0),
    FT_INT(AITask_t, priority, 76),
    FT_PAD("pad78", 78, 2),
    FT_POINTER("ships", 80, 0),
    FT_POINTER("systems", 84, 0),
    FT_INTS(AITask_t, children, 88),
    FT_INT(AITask_t, numChildren, 104),
    FT_INT(AITask_t, state, 108),
    FT_RECORD(AITask_t, location, 112, GSectorPosTable),
    FT_RECORD(AITask_t, destination, 120, GSectorPosTable),
    FT_RECORD(AITask_t, resources, 128, GAIResourceTable),
    FT_INT(AITask_t, roleMask, 176),
    FT_DOUBLE(AITask_t, ownStrength, 180),
    FT_DOUBLE(AITask_t, ownAverage, 188),
    FT_DOUBLE(AITask_t, enemyStrength, 196),
    FT_DOUBLE(AITask_t, enemyAverage, 204),
    FT_DOUBLE(AITask_t, effectiveStrength, 212),
    FT_INT(AITask_t, preemptible, 220),
    FT_INT(AITask_t, createdTurn, 224),
    FT_PAD("reserved228", 228, 2),
    FT_PAD("pad230", 230, 2),
    FT_PAD("reserved232", 232, 4),
};
// The offsets describe the file layout, not the native struct. The data pointer and the 14 method
// slots take 4 bytes each from offset 16, which puts priority at 16 + 15 * 4 = 76 whatever the
// native pointer size. dataSize has no field here, so it is not part of the image.
const FieldTable_t GAITaskTable = FT_TABLE(AITask_t, "AITask_t", AI_TASK_RECORD_SIZE, _aiTaskFields);

// ---------------------------------------------------------------------------
// Creation and destruction

AITask_t *AITaskMakeEmpty(int16_t id)
{
    HashTable_t *tasks = AITaskTable();
    if (!GASSERT(tasks != NULL))
        return NULL;
    // The item comes from the table's own allocator but is not inserted; that step is left to the
    // caller. AITaskDestroy gives it back with HashTableFreeItem.
    AITask_t *task = (AITask_t *)HashTableAllocItem(tasks, sizeof(AITask_t));
    if (!GASSERT(task != NULL))
        return NULL;
    // Zeroing also empties the method slots, the child slots and the resource counts. The fields
    // below are those for which 0 would be wrong.
    std::memset(task, 0, sizeof(*task));
    task->id = id;
    // 0 passes as an id in AITaskGet, so "no parent" has to be -1.
    task->parentId = -1;
    task->location.row = task->location.col = -1;
    task->destination.row = task->destination.col = -1;
    task->ships = AIIdTableCreate(AI_TASK_LIST_BUCKETS);
    task->systems = AIIdTableCreate(AI_TASK_LIST_BUCKETS);
    return task;
}

// The new task is a root; linking it under a parent is a separate AITaskAddChild call. The data
// passed in becomes the task's and is released in AITaskDestroy, but on a NULL return it has not
// been taken over and stays with the caller.
AITask_t *AITaskCreate(AIAgent_t *agent, int32_t type, int32_t expenditure, const AITaskMethods_t *methods,
                       void *data)
{
    // Type and agent are checked before an id is requested, so a bad call returns without reaching
    // AINextTaskId.
    const AITaskTypeInfo_t *info = AITaskGetTypeInfo(type);
    if (!GASSERT_MSG(info != NULL, "Invalid task type encountered") || !GASSERT(agent != NULL))
        return NULL;
    const int16_t id = AINextTaskId();
    if (!GASSERT(id >= 0))
        return NULL;
    AITask_t *task = AITaskMakeEmpty(id);
    if (task == NULL)
        return NULL;
    // The id is the table key and was set by AITaskMakeEmpty, so the record can be inserted now.
    // It must not change while the task is in the table.
    HashTableInsert(AITaskTable(), task);
    task->type = type;
    task->expenditure = expenditure;
    task->agentId = agent->id;
    if (data == NULL) {
        data = MemoryAllocAI(info->dataSize);
        if (GASSERT(data != NULL))
            std::memset(data, 0, info->dataSize);
    }
    task->data = data;
    task->dataSize = info->dataSize;
    // Copied by value, so each task has its own slots. Methods given by the caller replace the
    // type's whole table rather than merging with it.
    task->methods = methods != NULL ? *methods : *info->methods;
    task->createdTurn = GCurrentGame.turn;
    AIAgentAddTask(agent->id, id);
    return task;
}

// Every unit of the id list whose task word names the task loses it.
static void _AITaskDropShips(AITask_t *task)
{
    // Only the units are changed. The ids stay in the list, so the walk is not disturbed, and
    // AITaskDestroy frees the whole list afterwards.
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(task->ships); id != NULL;
         id = (const int16_t *)HashTableGetNext(task->ships, id)) {
        AIShipUnit_t *unit = AIUnitGetShipUnit(*id);
        if (unit != NULL)
            unit->taskId = -1;
    }
}

static void _AITaskDropSystems(AITask_t *task)
{
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(task->systems); id != NULL;
         id = (const int16_t *)HashTableGetNext(task->systems, id)) {
        AISystemUnit_t *unit = AIUnitGetSystemUnit(*id);
        if (unit != NULL)
            unit->taskId = -1;
    }
}

// The order of steps matters: the record must stay in the task table until the end, because
// destroying a child looks its parent up by id to unlink itself.
void AITaskDestroy(int16_t taskId)
{
    AITask_t *task = AITaskGet(taskId);
    if (task == NULL)
        return;
    // Each pass takes one entry off the front, so the loop ends. A child that names this task as
    // its parent is destroyed and unlinks itself through AITaskRemoveChild. An id whose task is
    // gone, or which names another parent, is only unlinked, so another task's child survives.
    while (task->numChildren > 0) {
        const int16_t child = task->children[0];
        if (AITaskGet(child) != NULL && AITaskGet(child)->parentId == task->id)
            AITaskDestroy(child);
        else
            AITaskRemoveChild(task->id, child);
    }
    if (task->parentId != -1)
        AITaskRemoveChild(task->parentId, task->id);
    AIAgentRemoveTask(task->agentId, task->id);
    // The units must be cleared before the id tables are destroyed, since these walks read the ids
    // from them.
    _AITaskDropShips(task);
    _AITaskDropSystems(task);
    AITableDestroy(task->ships);
    AITableDestroy(task->systems);
    task->ships = task->systems = NULL;
    // What goes back is the amount counted as assigned, not the amount wanted.
    AIAgentReleaseCredits(task->agentId, task->resources[AI_RESOURCE_CREDITS].numAssigned,
                          task->resources[AI_RESOURCE_PER_TURN].numAssigned);
    AIAgentReleaseVirellium(task->agentId, task->resources[AI_RESOURCE_VIRELLIUM].numAssigned);
    // A freeData method takes over the release of the data completely; MemoryFree runs only
    // without one. By now ships and systems are NULL and the units are cleared, so such a method
    // can't use the lists.
    if (task->methods.freeData != NULL)
        task->methods.freeData(task);
    else if (task->data != NULL)
        MemoryFree(task->data);
    task->data = NULL;
    HashTable_t *tasks = AITaskTable();
    // The record is freed only if the table really gave it up, so the table is not left pointing
    // at freed memory.
    if (HashTableRemove(tasks, task))
        HashTableFreeItem(tasks, task);
}

// ---------------------------------------------------------------------------
// The tree

int32_t AITaskAddChild(int16_t parentId, int16_t childId)
{
    AITask_t *task = AITaskGet(parentId);
    AITask_t *child = AITaskGet(childId);
    // Failure shows only as an unchanged count: 0 when the parent is unknown, otherwise the number
    // of children it already had.
    if (task == NULL || child == NULL)
        return task != NULL ? task->numChildren : 0;
    if (!GASSERT_MSG(task->numChildren < AI_MAX_CHILD_TASKS, "task->numChildren < AI_MAX_CHILD_TASKS"))
        return task->numChildren;
    // Both directions of the link are set here. The new child goes last, which makes it the one
    // AITaskActive picks.
    child->parentId = parentId;
    task->children[task->numChildren++] = childId;
    return task->numChildren;
}

void AITaskRemoveChild(int16_t parentId, int16_t childId)
{
    AITask_t *task = AITaskGet(parentId);
    if (task == NULL)
        return;
    for (int32_t i = 0; i < task->numChildren; i++) {
        if (task->children[i] != childId)
            continue;
        // Closing the gap keeps the order of the others, and so which child is last. With children
        // 5, 7, 9, removing 7 leaves 5, 9 and a cleared third slot.
        for (int32_t j = i + 1; j < task->numChildren; j++)
            task->children[j - 1] = task->children[j];
        task->numChildren--;
        task->children[task->numChildren] = 0;
        // Only the first match is removed. The child's own parentId is not touched.
        return;
    }
}

// ---------------------------------------------------------------------------
// Lookups and fields

AITask_t *AITaskGet(int16_t taskId)
{
    HashTable_t *tasks = AITaskTable();
    // Negative ids mean "none", so a parentId or a unit's taskId of -1 can be passed straight in
    // and yields NULL.
    if (tasks == NULL || taskId < 0)
        return NULL;
    return (AITask_t *)HashTableFind(tasks, &taskId);
}

int32_t AITaskGetType(int16_t taskId)
{
    const AITask_t *task = AITaskGet(taskId);
    return task != NULL ? task->type : -1;
}

void *AITaskGetData(const AITask_t *task) { return task != NULL ? task->data : NULL; }

void AITaskSetPriority(int16_t taskId, int16_t priority)
{
    AITask_t *task = AITaskGet(taskId);
    if (task != NULL)
        task->priority = priority;
}

// Climbs the parent links and returns the priority of the topmost task found, so a child's own
// priority has no effect on the result. An unknown id gives 0.
int16_t AITaskGetRootPriority(int16_t taskId)
{
    const AITask_t *task = AITaskGet(taskId);
    // A tree is at most as deep as there are tasks; the bound keeps a damaged
    // loop of parents from hanging.
    for (int32_t depth = 0; task != NULL && task->parentId != -1 && depth < AI_ID_LIMIT; depth++) {
        const AITask_t *parent = AITaskGet(task->parentId);
        // A parent id that names no task ends the climb, and the last task reached counts as the
        // root.
        if (parent == NULL)
            break;
        task = parent;
    }
    return task != NULL ? task->priority : (int16_t)0;
}

SectorPos_t AITaskGetDestination(const AITask_t *task)
{
    SectorPos_t none = {-1, -1};
    return task != NULL ? task->destination : none;
}

uint32_t AITaskGetResource(int16_t taskId, int32_t index)
{
    const AITask_t *task = AITaskGet(taskId);
    if (task == NULL || index < 0 || index >= AI_TASK_RESOURCES)
        return 0;
    // The cast through uint16_t stops a negative count from sign-extending into the other half.
    // Wanted 3 and assigned 2 give 0x00020003; wanted -1 and assigned 0 give 0x0000FFFF.
    return (uint32_t)(uint16_t)task->resources[index].numWanted |
           ((uint32_t)(uint16_t)task->resources[index].numAssigned << 16);
}

int32_t AITaskGetNumShips(const AITask_t *task) { return task != NULL ? HashTableGetSize(task->ships) : 0; }
int32_t AITaskGetNumSystems(const AITask_t *task) { return task != NULL ? HashTableGetSize(task->systems) : 0; }

void AITaskReleaseAllShips(int16_t taskId)
{
    AITask_t *task = AITaskGet(taskId);
    if (task == NULL)
        return;
    // Release one at a time: a release removes the id from the table.
    int32_t guard = HashTableGetSize(task->ships);
    // The guard bounds the loop in case a type's releaseShip method leaves the id in the list. It
    // starts at the list size and allows one pass more: 3 ships permit at most 4 passes. The id is
    // passed by value, so it stays valid when its table entry goes.
    while (HashTableGetSize(task->ships) > 0 && guard-- >= 0)
        AITaskReleaseShip(task, *(const int16_t *)HashTableGetFirst(task->ships));
}

AITask_t *AITaskActive(AITask_t *task)
{
    if (task == NULL || task->numChildren <= 0)
        return task;
    // Goes down one level only; the child's own children are not looked at. If the last id names
    // no task, the parent itself is returned.
    AITask_t *child = AITaskGet(task->children[task->numChildren - 1]);
    return child != NULL ? child : task;
}

// ---------------------------------------------------------------------------
// Slot wrappers

void AITaskExecute(AITask_t *task)
{
    if (task != NULL && task->methods.execute != NULL)
        task->methods.execute(task);
}

int32_t AITaskIsFinished(AITask_t *task)
{
    if (task == NULL)
        return 1;
    // An empty slot counts as finished, as does a NULL task, so a type whose tasks should last
    // must supply isFinished.
    return task->methods.isFinished != NULL ? task->methods.isFinished(task) : 1;
}

void AITaskDescribe(AITask_t *task, char *text)
{
    if (task != NULL && task->methods.describe != NULL)
        task->methods.describe(task, text);
}

int32_t AITaskAssignSystem(AITask_t *task, int16_t systemId)
{
    if (task == NULL)
        return 0;
    if (task->methods.assignSystem != NULL)
        return task->methods.assignSystem(task, systemId);
    return AITaskDefaultAssignSystem(task, systemId);
}

void AITaskReleaseSystem(AITask_t *task, int16_t systemId)
{
    if (task == NULL)
        return;
    if (task->methods.releaseSystem != NULL)
        task->methods.releaseSystem(task, systemId);
    else
        AITaskDefaultReleaseSystem(task, systemId);
}

double AITaskEvaluateSystem(AITask_t *task, int16_t systemId)
{
    // Systems and ships differ here: without a method a system is not wanted, while
    // AITaskEvaluateShip gives a ship 100.
    if (task == NULL || task->methods.evaluateSystem == NULL)
        return AI_EVAL_NOT_WANTED;
    return task->methods.evaluateSystem(task, systemId);
}

int32_t AITaskAssignShip(AITask_t *task, int16_t shipId)
{
    if (task == NULL)
        return 0;
    if (task->methods.assignShip != NULL)
        return task->methods.assignShip(task, shipId);
    return AITaskDefaultAssignShip(task, shipId);
}

void AITaskReleaseShip(AITask_t *task, int16_t shipId)
{
    if (task == NULL)
        return;
    if (task->methods.releaseShip != NULL)
        task->methods.releaseShip(task, shipId);
    else
        AITaskDefaultReleaseShip(task, shipId);
}

double AITaskEvaluateShip(AITask_t *task, int16_t shipId)
{
    if (task == NULL)
        return AI_EVAL_NOT_WANTED;
    if (task->methods.evaluateShip == NULL)
        return AI_EVAL_SHIP_DEFAULT;
    return task->methods.evaluateShip(task, shipId);
}

int32_t AITaskAllotCredits(AITask_t *task, int32_t credits, int32_t perTurn)
{
    if (task == NULL)
        return 0;
    if (task->methods.allotCredits != NULL)
        return task->methods.allotCredits(task, credits, perTurn);
    return AITaskDefaultAllotCredits(task, credits, perTurn);
}

int32_t AITaskAllotVirellium(AITask_t *task, int32_t amount)
{
    if (task == NULL)
        return 0;
    if (task->methods.allotVirellium != NULL)
        return task->methods.allotVirellium(task, amount);
    return AITaskDefaultAllotVirellium(task, amount);
}

void AITaskPlan(AITask_t *task)
{
    if (task != NULL && task->methods.plan != NULL)
        task->methods.plan(task);
}

int32_t AITaskIsReady(AITask_t *task)
{
    if (task == NULL)
        return 0;
    // A task without the method is ready at once. AITaskEvaluateShipByPriority then turns down
    // ships the task doesn't already hold.
    return task->methods.isReady != NULL ? task->methods.isReady(task) : 1;
}

// ---------------------------------------------------------------------------
// Defaults

int32_t AITaskDefaultAssignShip(AITask_t *task, int16_t shipId)
{
    AIShipUnit_t *unit = AIUnitGetShipUnit(shipId);
    if (!GASSERT_MSG(unit != NULL, "shipUnit != NULL"))
        return 0;
    // Bases and role 8 have no resource index: no task takes them.
    if (!AIUnitRoleHasResource(unit->role))
        return 0;
    // The former owner lets go first, through the wrapper, so its own releaseShip method runs if
    // it has one. This also covers a ship already held by this task: with the default release a
    // count of 3 drops to 2 and returns to 3 below instead of reaching 4. The role test comes
    // earlier, so a refused ship keeps its present task.
    if (unit->taskId != -1)
        AITaskReleaseShip(AITaskGet(unit->taskId), shipId);
    const int32_t index = AIUnitGetResourceType(shipId);
    AIIdListAdd(task->ships, shipId);
    unit->taskId = task->id;
    task->resources[index].numAssigned = _AICount(task->resources[index].numAssigned, 1);
    return 1;
}

void AITaskDefaultReleaseShip(AITask_t *task, int16_t shipId)
{
    // Makes a repeated release harmless: the second call finds no id and leaves the count alone.
    if (!AIIdListHas(task->ships, shipId))
        return;
    AIShipUnit_t *unit = AIUnitGetShipUnit(shipId);
    if (unit != NULL && AIUnitRoleHasResource(unit->role)) {
        // The index is looked up again rather than remembered, so the right count drops only if
        // AIUnitGetResourceType still gives the index it gave at assignment.
        const int32_t index = AIUnitGetResourceType(shipId);
        if (GASSERT_MSG(task->resources[index].numAssigned > 0, "task->resources[resourceType].numAssigned > 0"))
            task->resources[index].numAssigned--;
    }
    // A unit that already names another task keeps that link.
    if (unit != NULL && unit->taskId == task->id)
        unit->taskId = -1;
    AIIdListRemove(task->ships, shipId);
}

int32_t AITaskDefaultAssignSystem(AITask_t *task, int16_t systemId)
{
    AISystemUnit_t *unit = AIUnitGetSystemUnit(systemId);
    if (!GASSERT_MSG(unit != NULL, "systemUnit != NULL"))
        return 0;
    // As with ships, release comes before the new link is written. Done later, it would find this
    // task's id in the unit, or undo a reassignment to the same task.
    if (unit->taskId != -1)
        AITaskReleaseSystem(AITaskGet(unit->taskId), systemId);
    unit->taskId = task->id;
    AIIdListAdd(task->systems, systemId);
    task->resources[AI_RESOURCE_SYSTEM].numAssigned = _AICount(task->resources[AI_RESOURCE_SYSTEM].numAssigned, 1);
    return 1;
}

void AITaskDefaultReleaseSystem(AITask_t *task, int16_t systemId)
{
    if (!AIIdListHas(task->systems, systemId))
        return;
    AISystemUnit_t *unit = AIUnitGetSystemUnit(systemId);
    if (unit != NULL && unit->taskId == task->id)
        unit->taskId = -1;
    // The id is removed and the count lowered even when the system no longer has a unit.
    AIIdListRemove(task->systems, systemId);
    if (GASSERT_MSG(task->resources[AI_RESOURCE_SYSTEM].numAssigned > 0,
                    "task->resources[AI_RESOURCE_SYSTEM].numAssigned > 0"))
        task->resources[AI_RESOURCE_SYSTEM].numAssigned--;
}

int32_t AITaskDefaultAllotCredits(AITask_t *task, int32_t credits, int32_t perTurn)
{
    // The agent's books and the task's counts move together, since AITaskDestroy releases credits
    // by those counts. Amounts add to earlier ones: 500 and then 200 make 700.
    AIAgentCommitCredits(task->agentId, credits, perTurn);
    task->resources[AI_RESOURCE_CREDITS].numAssigned = _AICount(task->resources[AI_RESOURCE_CREDITS].numAssigned, credits);
    task->resources[AI_RESOURCE_PER_TURN].numAssigned =
        _AICount(task->resources[AI_RESOURCE_PER_TURN].numAssigned, perTurn);
    return 1;
}

int32_t AITaskDefaultAllotVirellium(AITask_t *task, int32_t amount)
{
    AIAgentCommitVirellium(task->agentId, amount);
    task->resources[AI_RESOURCE_VIRELLIUM].numAssigned =
        _AICount(task->resources[AI_RESOURCE_VIRELLIUM].numAssigned, amount);
    return 1;
}

// ---------------------------------------------------------------------------
// Shared operations of the ship-using types

// The working task force of a ship, NULL when it has none.
static const TaskForce_t *_AITaskForceOf(int16_t shipId)
{
    const Ship_t *ship = ShipGet(shipId);
    // A ship outside any task force gives NULL, and both callers skip it.
    if (ship == NULL || ship->taskForce == INVALID_TASKFORCE_ID)
        return NULL;
    return ShipTaskForceFind(ship->taskForce, 1);
}

void AITaskUpdateState(AITask_t *task)
{
    if (task == NULL)
        return;
    // Calls the slot directly, and an empty one counts as ready, as in AITaskIsReady.
    if (task->methods.isReady != NULL && !task->methods.isReady(task)) {
        task->state = AI_TASK_STATE_NOT_READY;
        return;
    }
    int32_t spread = 0;
    int32_t away = 0;
    int32_t first = 1;
    SectorPos_t at = {-1, -1};
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(task->ships); id != NULL;
         id = (const int16_t *)HashTableGetNext(task->ships, id)) {
        const TaskForce_t *force = _AITaskForceOf(*id);
        if (force == NULL)
            continue;
        // The first task force found sets the reference sector, and later ones are compared with
        // it. Ships without a force are skipped, so they don't hold the state back.
        if (first)
            at = force->sectorPos;
        else if (!GalaxySectorPosEqual(at, force->sectorPos))
            spread = 1;
        first = 0;
        if (!GalaxySectorPosEqual(force->sectorPos, task->location))
            away = 1;
    }
    // Forces in sectors A and B with the location at A are still gathering. Forces all in sector C
    // count as assembled even if the location is A, because they are not spread.
    task->state = spread && away ? AI_TASK_STATE_GATHERING : AI_TASK_STATE_ASSEMBLED;
}

void AITaskComputeEffectiveStrength(AITask_t *task)
{
    if (task == NULL)
        return;
    // The enemyAverage test also protects the division below. If one of the three values is 0, the
    // own strength is used uncorrected.
    if (task->enemyStrength != 0.0 && task->enemyAverage != 0.0 && task->ownAverage != 0.0) {
        // With own strength 50, averages of 9 against 1 give a root of 3, held to 2.0, so the
        // result is 100. Averages of 1 against 4 give 0.5, raised to 0.6, so the result is 30.
        double f = DetSqrt(task->ownAverage / task->enemyAverage);
        if (f < AI_STRENGTH_FACTOR_MIN)
            f = AI_STRENGTH_FACTOR_MIN;
        if (f > AI_STRENGTH_FACTOR_MAX)
            f = AI_STRENGTH_FACTOR_MAX;
        task->effectiveStrength = task->ownStrength * f;
    } else {
        task->effectiveStrength = task->ownStrength;
    }
}

void AITaskCopyShipsToHeap(const AITask_t *task, GHeap_t *heap)
{
    if (heap == NULL)
        return;
    // Cleared before the task is tested, so a NULL task leaves an empty heap and not the ids of an
    // earlier call.
    GHeapClear(heap);
    if (task == NULL)
        return;
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(task->ships); id != NULL;
         id = (const int16_t *)HashTableGetNext(task->ships, id))
        GHeapInsert(heap, id);
}

double AITaskEvaluateShipByPriority(AITask_t *task, int16_t shipId)
{
    if (task == NULL)
        return AI_EVAL_NOT_WANTED;
    const AIShipUnit_t *unit = AIUnitGetShipUnit(shipId);
    const int32_t own = unit != NULL && unit->taskId == task->id;
    if (AITaskIsReady(task) && !own)
        return AI_EVAL_NOT_WANTED;
    // The root priority 0-10 rescaled to 0-100.
    double value = (double)AITaskGetRootPriority(task->id) * 10.0;
    // A root priority of 7 gives 70, or 90 with the bonus. The previousTask half matters only
    // while the task is not ready, since a ready task has already turned such a ship away. A ship
    // without a unit can still get the plain priority value.
    if (unit != NULL && (unit->taskId == task->id || unit->previousTask == task->id))
        value += AI_OWN_SHIP_BONUS;
    return value;
}

double AITaskMinTaskForceSpeed(const AITask_t *task)
{
    double best = -1.0;
    if (task == NULL)
        return best;
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(task->ships); id != NULL;
         id = (const int16_t *)HashTableGetNext(task->ships, id)) {
        const TaskForce_t *force = _AITaskForceOf(*id);
        // The negative start value means "none yet", so the first force sets the speed whatever it
        // is. Speeds 3, 2 and 5 give 2. The result stays -1 when no ship has a working task force.
        if (force != NULL && (best < 0.0 || force->speed < best))
            best = force->speed;
    }
    return best;
}

void AITaskStopBuilding(const AITask_t *task, int16_t systemId)
{
    // A NULL task and an agent without a race both end up as -1 here and return before an order is
    // made.
    const int32_t race = task != NULL ? AIAgentGetRace(task->agentId) : -1;
    if (race < 0)
        return;
    Order_t *query = OrdersNew(ORDER_ECONOMY, race);
    if (!GASSERT(query != NULL))
        return;
    // The order serves only as a pattern for OrdersKill to match against and is not issued itself.
    // It is freed below whether or not the query could be set up.
    if (EconomySetBuildQuery(query, systemId) != NULL)
        OrdersKill(query, 1);
    OrdersFree(query);
}
