// The explore task: one scout sent towards the nearest unexplored system or
// stellar object it can reach, wandering between known systems when none is
// in range. Every empire agent keeps one, and so does a minor race of the
// explorer habit.
//
// The target and wander lists live beside the type data, by task id. The
// target list is rebuilt by every plan; the wander list lasts from turn to
// turn and is saved in a block of its own beside the task's (the AI's save).
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "source/universe/galaxy.h"

struct AIAgent_t;
struct AITask_t;

#define AI_EXPLORE_DATA_SIZE 20
#define AI_EXPLORE_MODE_WANDERING 0
#define AI_EXPLORE_MODE_EXPLORING 1
// Bytes the describe slot writes at most, the terminating zero included.
#define AI_EXPLORE_DESCRIBE_SIZE 16

// The explore task's type data, saved raw after the task record.
typedef struct AIExploreData_t {
    int32_t task;       // the owning task's id (set again at load)
    uint32_t reserved;  // always 0
    uint32_t targets;   // list slots: always 0 (the lists live beside the data)
    uint32_t wander;
    int32_t mode;       // AI_EXPLORE_MODE_...
} AIExploreData_t;
static_assert(sizeof(AIExploreData_t) == AI_EXPLORE_DATA_SIZE, "AIExploreData_t is 20 bytes");
static_assert(offsetof(AIExploreData_t, reserved) == 4);
static_assert(offsetof(AIExploreData_t, targets) == 8);
static_assert(offsetof(AIExploreData_t, wander) == 12);
static_assert(offsetof(AIExploreData_t, mode) == 16);

struct AITask_t *AIExploreTaskCreate(struct AIAgent_t *agent);
// The ship role a task resource index stands for: 1-6 roles 0-5, 7 role 9,
// else -1.
int32_t AIResourceTypeToRole(int32_t resourceIndex);

// The methods (slots 0, 1, 2, 3, 7, 9, 12, 13).
void AIExploreFreeData(struct AITask_t *task);
void AIExploreExecute(struct AITask_t *task);
int32_t AIExploreIsFinished(struct AITask_t *task);
void AIExploreDescribe(struct AITask_t *task, char *text);
int32_t AIExploreAssignShip(struct AITask_t *task, int16_t shipId);
double AIExploreEvaluateShip(struct AITask_t *task, int16_t shipId);
void AIExplorePlan(struct AITask_t *task);
int32_t AIExploreIsReady(struct AITask_t *task);

// The plan's steps. SetHome: the location of an agent whose own is not
// usable (a minor race or an empire holding its home system: the home's
// sector; another empire: its first province's; a monster keeps its own).
// UpdateTargets: the unexplored system and object sectors, the mode, and
// while wandering the wander list. ChooseTarget / ChooseWander: the nearest
// reachable entry from the position, taken off its list; {-1,-1} for none.
void AIExploreSetHome(struct AITask_t *task);
void AIExploreUpdateTargets(struct AITask_t *task);
SectorPos_t AIExploreChooseTarget(struct AITask_t *task, SectorPos_t from);
SectorPos_t AIExploreChooseWander(struct AITask_t *task, SectorPos_t from);

// The lists of an explore task (NULL for another task).
std::vector<SectorPos_t> *AIExploreTargets(const struct AITask_t *task);
std::vector<SectorPos_t> *AIExploreWanderList(const struct AITask_t *task);

// The block of the task (its record and the 20 data bytes): 1, or 0 when it
// could not be written.
int32_t AIExploreSave(const struct AITask_t *task, const char *name);
// The after-load step: the task word set again, empty lists (the load then
// puts the saved wander list back).
void AIExploreLoad(struct AITask_t *task);
// The saved type data's check: 0 unless 20 bytes with a mode of 0 or 1.
int32_t AIExploreCheckData(const uint8_t *data, uint32_t size);

// The type's methods, after-load step and data check (AITaskInstallTypes).
void AIExploreInstallType(void);
