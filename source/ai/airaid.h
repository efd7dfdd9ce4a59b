// The raid and harass tasks: the small war of a computer race against one
// target race. A raid task gathers up to three light warships (role 1) at a
// rally point near its bases and sends them into unguarded sectors of the
// target's territory, by the raid map; a harass task gathers warships of
// roles 2-4 and strikes at the target's populated systems or at hostile
// ships it can beat, attacking a system it is strong enough against.
//
// Beside the type data each task keeps two heaps of ship ids (its own ships
// and the hostile ships that reach its destination) and, for the raid, its
// raid map; none of them is part of the saved bytes and all are made anew
// when a saved game is loaded.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/containers/gheap.h"
#include "source/universe/galaxy.h"

struct AIAgent_t;
struct AIMap_t;
struct AITask_t;

#define AI_RAID_DATA_SIZE 24
#define AI_HARASS_DATA_SIZE 32
// Bytes a describe slot writes at most, the terminating zero included.
#define AI_RAID_DESCRIBE_SIZE 96

#pragma pack(push, 4)
// The raid task's type data, saved raw after the task record.
typedef struct AIRaidData_t {
    int32_t task;            // the owning task's id (set again at load)
    uint32_t raidMap;        // map and heap slots: always 0 (they live beside the data)
    int32_t targetRace;
    uint32_t ownShips;
    uint32_t hostileShips;
    int32_t strengthsStale;  // 1 after a ship joined or left
} AIRaidData_t;

// The harass task's type data, saved raw after the task record.
typedef struct AIHarassData_t {
    int32_t task;            // the owning task's id (set again at load)
    int32_t targetRace;
    uint32_t ownShips;       // heap slots: always 0
    uint32_t hostileShips;
    int32_t strengthsStale;
    double fleetStrength;    // the task's ships against the destination's system
    int32_t reserved28;      // -1 at creation
} AIHarassData_t;
#pragma pack(pop)

static_assert(sizeof(AIRaidData_t) == AI_RAID_DATA_SIZE, "AIRaidData_t is 24 bytes");
static_assert(offsetof(AIRaidData_t, raidMap) == 4);
static_assert(offsetof(AIRaidData_t, targetRace) == 8);
static_assert(offsetof(AIRaidData_t, ownShips) == 12);
static_assert(offsetof(AIRaidData_t, hostileShips) == 16);
static_assert(offsetof(AIRaidData_t, strengthsStale) == 20);
static_assert(sizeof(AIHarassData_t) == AI_HARASS_DATA_SIZE, "AIHarassData_t is 32 bytes");
static_assert(offsetof(AIHarassData_t, targetRace) == 4);
static_assert(offsetof(AIHarassData_t, ownShips) == 8);
static_assert(offsetof(AIHarassData_t, hostileShips) == 12);
static_assert(offsetof(AIHarassData_t, strengthsStale) == 16);
static_assert(offsetof(AIHarassData_t, fleetStrength) == 20);
static_assert(offsetof(AIHarassData_t, reserved28) == 28);

// Creation against a target empire (0-4; another target fails
// "targetRace < MAX_EMPIRES" and makes no task).
struct AITask_t *AIRaidTaskCreate(struct AIAgent_t *agent, int32_t targetRace);
struct AITask_t *AIHarassTaskCreate(struct AIAgent_t *agent, int32_t targetRace);
// The target race of a task of the type; 0xFF for another task.
uint8_t AIRaidGetTarget(const struct AITask_t *task);
uint8_t AIHarassGetTarget(const struct AITask_t *task);

// The methods of the raid task (slots 0, 1, 2, 3, 7, 8, 9, 12, 13).
void AIRaidFreeData(struct AITask_t *task);
void AIRaidExecute(struct AITask_t *task);
int32_t AIRaidIsFinished(struct AITask_t *task);
void AIRaidDescribe(struct AITask_t *task, char *text);
int32_t AIRaidAssignShip(struct AITask_t *task, int16_t shipId);
void AIRaidReleaseShip(struct AITask_t *task, int16_t shipId);
double AIRaidEvaluateShip(struct AITask_t *task, int16_t shipId);
void AIRaidPlan(struct AITask_t *task);
int32_t AIRaidIsReady(struct AITask_t *task);

// The methods of the harass task.
void AIHarassFreeData(struct AITask_t *task);
void AIHarassExecute(struct AITask_t *task);
int32_t AIHarassIsFinished(struct AITask_t *task);
void AIHarassDescribe(struct AITask_t *task, char *text);
int32_t AIHarassAssignShip(struct AITask_t *task, int16_t shipId);
void AIHarassReleaseShip(struct AITask_t *task, int16_t shipId);
double AIHarassEvaluateShip(struct AITask_t *task, int16_t shipId);
void AIHarassPlan(struct AITask_t *task);
int32_t AIHarassIsReady(struct AITask_t *task);

// The rally point: a minor race's home sector; else the agent race's base
// or shipyard system nearest, by the sum of inverse distances, to the
// target's systems in its short and medium range; {-1,-1} for none.
SectorPos_t AIRaidChooseRally(struct AITask_t *task);
SectorPos_t AIHarassChooseRally(struct AITask_t *task);
// The destination of the turn; {-1,-1} for none.
SectorPos_t AIRaidChooseTarget(struct AITask_t *task);
SectorPos_t AIHarassChooseTarget(struct AITask_t *task);
// The strength refresh: the own heap, the enemy strength of the hostile
// heap and of a hostile starbase at the destination, the own and effective
// strengths, the dirty flag cleared; the harass task's fleet strength.
void AIRaidUpdateStrength(struct AITask_t *task);
void AIHarassUpdateStrength(struct AITask_t *task);

// The heaps of a task of either type and the raid task's map (NULL for
// another task).
GHeap_t *AIRaidOwnShips(const struct AITask_t *task);
GHeap_t *AIRaidHostileShips(const struct AITask_t *task);
struct AIMap_t *AIRaidGetMap(const struct AITask_t *task);

// The blocks of the tasks (their record and 24 or 32 data bytes): 1, or 0
// when they could not be written.
int32_t AIRaidSave(const struct AITask_t *task, const char *name);
int32_t AIHarassSave(const struct AITask_t *task, const char *name);
// The after-load steps: the task word set again, new empty heaps (and raid
// map).
void AIRaidLoad(struct AITask_t *task);
void AIHarassLoad(struct AITask_t *task);
// The saved type data's checks: 0 unless of the type's size with a target
// race of 0-4 and a dirty flag of 0 or 1.
int32_t AIRaidCheckData(const uint8_t *data, uint32_t size);
int32_t AIHarassCheckData(const uint8_t *data, uint32_t size);

// The types' methods, after-load steps and data checks (AITaskInstallTypes).
void AIRaidInstallTypes(void);
