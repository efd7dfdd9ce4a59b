// The task tree: everything an agent does over more than one turn is a task
// (AITask_t) of one of 16 types, with a priority, the resources assigned to
// it (star systems, ships by role, credits, per-turn credits, Virellium), an
// optional parent and up to eight children, and a table of 14 methods copied
// from its type. An empty slot runs the default behaviour.
//
// A task is a native record; GAITaskTable is its 236-byte saved image
// (pointer slots, padding and reserved words 0). Every type has a fixed size
// of type data, saved after the record.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/containers/gheap.h"
#include "lib/containers/hashtab.h"
#include "source/util/fieldtab.h"
#include "source/universe/galaxy.h"

struct AIAgent_t;

#define AI_TASK_RECORD_SIZE 236
#define AI_MAX_CHILD_TASKS 8
#define AI_TASK_RESOURCES 12
#define AI_TASK_SLOTS 14
#define AI_TASK_LIST_BUCKETS 31
#define AI_TASK_TYPES 16

// Task types.
#define AI_TASK_EXPLORE 0
#define AI_TASK_RAID 1
#define AI_TASK_COLONIZE 2
#define AI_TASK_TERRAFORM 3
#define AI_TASK_SYSTEM_DEVELOPMENT 4
#define AI_TASK_BUILD_SHIP 5
#define AI_TASK_BUILD_BASE 6
#define AI_TASK_INVADE 7
#define AI_TASK_ACCEPT_PROPOSAL 8
#define AI_TASK_OFFER_PROPOSAL 9
#define AI_TASK_ATTACK 10
#define AI_TASK_BUILD_WONDER 11
#define AI_TASK_PATROL 12
#define AI_TASK_TRAIN 13
#define AI_TASK_REPAIR 14
#define AI_TASK_HARASS 15

// Resource indexes.
#define AI_RESOURCE_SYSTEM 0
#define AI_RESOURCE_CREDITS 8
#define AI_RESOURCE_PER_TURN 9
#define AI_RESOURCE_VIRELLIUM 10

// Expenditures.
#define AI_TASK_EXPENDITURE_MILITARY 1
#define AI_TASK_EXPENDITURE_PRODUCTION 2
#define AI_TASK_EXPENDITURE_DIPLOMACY 3

// States.
#define AI_TASK_STATE_NOT_READY 0
#define AI_TASK_STATE_GATHERING 1
#define AI_TASK_STATE_ASSEMBLED 2

typedef struct AITask_t AITask_t;

typedef struct AIResource_t {
    int16_t numWanted;
    int16_t numAssigned;
} AIResource_t;

// The 14 slots; NULL runs the default.
typedef struct AITaskMethods_t {
    void (*freeData)(AITask_t *task);                                        // 0
    void (*execute)(AITask_t *task);                                         // 1
    int32_t (*isFinished)(AITask_t *task);                                   // 2
    void (*describe)(AITask_t *task, char *text);                            // 3
    int32_t (*assignSystem)(AITask_t *task, int16_t systemId);               // 4
    void (*releaseSystem)(AITask_t *task, int16_t systemId);                 // 5
    double (*evaluateSystem)(AITask_t *task, int16_t systemId);              // 6
    int32_t (*assignShip)(AITask_t *task, int16_t shipId);                   // 7
    void (*releaseShip)(AITask_t *task, int16_t shipId);                     // 8
    double (*evaluateShip)(AITask_t *task, int16_t shipId);                  // 9
    int32_t (*allotCredits)(AITask_t *task, int32_t credits, int32_t perTurn);  // 10
    int32_t (*allotVirellium)(AITask_t *task, int32_t amount);               // 11
    void (*plan)(AITask_t *task);                                            // 12
    int32_t (*isReady)(AITask_t *task);                                      // 13
} AITaskMethods_t;

struct AITask_t {
    int16_t id;              // the table key: first
    int16_t parentId;        // -1 for a root
    int32_t type;
    int32_t expenditure;
    int16_t agentId;
    void *data;              // type data (owned)
    uint32_t dataSize;
    AITaskMethods_t methods;
    int16_t priority;
    HashTable_t *ships;      // ship ids
    HashTable_t *systems;    // system ids
    int16_t children[AI_MAX_CHILD_TASKS];  // the last is the active child
    int32_t numChildren;
    int32_t state;
    SectorPos_t location;    // -1, -1 none
    SectorPos_t destination;
    AIResource_t resources[AI_TASK_RESOURCES];
    uint32_t roleMask;       // bit per ship role 0-9
    double ownStrength;
    double ownAverage;
    double enemyStrength;
    double enemyAverage;
    double effectiveStrength;
    int32_t preemptible;
    int32_t createdTurn;
};

// The saved images: a task's, and one resource pair's within it. Decoding
// leaves the type data, the methods and the id tables alone.
extern const FieldTable_t GAITaskTable;
extern const FieldTable_t GAIResourceTable;

// A type's fixed facts: its name, the bytes of its type data and its method
// table. NULL for a type outside 0-15.
typedef struct AITaskTypeInfo_t {
    const char *name;
    uint32_t dataSize;
    const AITaskMethods_t *methods;
    // Run on every task of the type a load rebuilt (its type data read back
    // raw): points the data at its task and makes what is not saved; NULL
    // for none.
    void (*afterLoad)(AITask_t *task);
} AITaskTypeInfo_t;
const AITaskTypeInfo_t *AITaskGetTypeInfo(int32_t type);
// Installs a type's method table (the type's module at start-up; NULL
// restores the empty table).
void AITaskSetTypeMethods(int32_t type, const AITaskMethods_t *methods);
// Installs a type's after-load step (NULL: none).
void AITaskSetTypeLoadHook(int32_t type, void (*afterLoad)(AITask_t *task));
// Installs a type's check of saved type data (size bytes as read back; 0
// refuses the file); NULL: none.
void AITaskSetTypeDataCheck(int32_t type, int32_t (*check)(const uint8_t *data, uint32_t size));
// The type's check of saved type data; 1 for a type without one, 0 for a
// type outside 0-15.
int32_t AITaskCheckTypeData(int32_t type, const uint8_t *data, uint32_t size);

// The task's block: its image followed by dataSize bytes of type data;
// 1, or 0 when the block could not be written.
int32_t AITaskSaveBlock(const AITask_t *task, const char *name, uint32_t dataSize);

// Creation and destruction.
// A new task with the next task id, in the task table and the agent's;
// data (owned) may be NULL for a type whose data is all zero, which is then
// allocated zeroed.
AITask_t *AITaskCreate(AIAgent_t *agent, int32_t type, int32_t expenditure, const AITaskMethods_t *methods,
                       void *data);
// The record alone with the given id and empty lists, not in the table.
AITask_t *AITaskMakeEmpty(int16_t id);
// Destroys the children first, leaves the parent, releases every ship and
// system, returns the credits, per-turn credits and Virellium to the agent,
// runs slot 0 and frees the record. Nothing for an id that names no task.
void AITaskDestroy(int16_t taskId);

// The tree.
int32_t AITaskAddChild(int16_t parentId, int16_t childId);
void AITaskRemoveChild(int16_t parentId, int16_t childId);

// Lookups and fields.
AITask_t *AITaskGet(int16_t taskId);
int32_t AITaskGetType(int16_t taskId);      // -1 when none
void *AITaskGetData(const AITask_t *task);
void AITaskSetPriority(int16_t taskId, int16_t priority);
int16_t AITaskGetRootPriority(int16_t taskId);
SectorPos_t AITaskGetDestination(const AITask_t *task);
// numWanted in the low half, numAssigned in the high half.
uint32_t AITaskGetResource(int16_t taskId, int32_t index);
int32_t AITaskGetNumShips(const AITask_t *task);
int32_t AITaskGetNumSystems(const AITask_t *task);
void AITaskReleaseAllShips(int16_t taskId);
// The active leaf the allocation works on: the last child, else the task.
AITask_t *AITaskActive(AITask_t *task);

// The slot wrappers.
void AITaskExecute(AITask_t *task);
int32_t AITaskIsFinished(AITask_t *task);
void AITaskDescribe(AITask_t *task, char *text);
int32_t AITaskAssignSystem(AITask_t *task, int16_t systemId);
void AITaskReleaseSystem(AITask_t *task, int16_t systemId);
double AITaskEvaluateSystem(AITask_t *task, int16_t systemId);
int32_t AITaskAssignShip(AITask_t *task, int16_t shipId);
void AITaskReleaseShip(AITask_t *task, int16_t shipId);
double AITaskEvaluateShip(AITask_t *task, int16_t shipId);
int32_t AITaskAllotCredits(AITask_t *task, int32_t credits, int32_t perTurn);
int32_t AITaskAllotVirellium(AITask_t *task, int32_t amount);
void AITaskPlan(AITask_t *task);
int32_t AITaskIsReady(AITask_t *task);

// The defaults.
int32_t AITaskDefaultAssignShip(AITask_t *task, int16_t shipId);
void AITaskDefaultReleaseShip(AITask_t *task, int16_t shipId);
int32_t AITaskDefaultAssignSystem(AITask_t *task, int16_t systemId);
void AITaskDefaultReleaseSystem(AITask_t *task, int16_t systemId);
int32_t AITaskDefaultAllotCredits(AITask_t *task, int32_t credits, int32_t perTurn);
int32_t AITaskDefaultAllotVirellium(AITask_t *task, int32_t amount);

// Shared operations of the ship-using types.
// State 0 when not ready; else 2 when every ship's task force stands in one
// sector (or there is none), 1 when they are spread and one is away from
// the location, else 2.
void AITaskUpdateState(AITask_t *task);
// The own strength corrected by the ratio of the averages (square root,
// within 0.6 and 2.0) when enemy strength and both averages are non-zero.
void AITaskComputeEffectiveStrength(AITask_t *task);
void AITaskCopyShipsToHeap(const AITask_t *task, GHeap_t *heap);
// -1.0 when the task is ready and the ship not its own; else the root
// priority rescaled from 0-10 to 0-100, + 20.0 when the ship's unit holds or
// held this task.
double AITaskEvaluateShipByPriority(AITask_t *task, int16_t shipId);
// The smallest speed of the task forces of its ships; -1 without ships.
double AITaskMinTaskForceSpeed(const AITask_t *task);
// Removes every build order of the agent's empire for the system from the
// order list.
void AITaskStopBuilding(const AITask_t *task, int16_t systemId);
