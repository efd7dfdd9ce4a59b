// The colonize and terraform tasks: each takes a colony ship, with escorts
// while the target is threatened, to one star system. A colonize task gives
// the colony ship the colonize mission there; a terraform task gives it the
// terraform mission on one planet, to make an uncolonized system
// colonizable or to improve a system the empire holds.
//
// Both keep two heaps of ship ids beside their type data (their own ships,
// and the hostile ships that can reach the target); the heaps are not part
// of the saved bytes and are made anew when a saved game is loaded.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/containers/gheap.h"

struct AIAgent_t;
struct AITask_t;

#define AI_COLONIZE_DATA_SIZE 24
#define AI_TERRAFORM_DATA_SIZE 28
// AITerraformChoosePlanet when no planet of the system needs terraforming.
#define AI_TERRAFORM_NO_PLANET 32768
// Bytes a describe slot writes at most, the terminating zero included.
#define AI_COLONIZE_DESCRIBE_SIZE 96

// The colonize task's type data, saved raw after the task record.
typedef struct AIColonizeData_t {
    int32_t task;           // the owning task's id (set again at load)
    int16_t systemId;       // the target system
    int16_t unused6;
    int32_t threatened;     // 1 while the target sector is dangerous
    int32_t strengthsStale; // 1 after a ship joined or left
    uint32_t ownShips;      // heap slots: always 0 (the heaps live beside the data)
    uint32_t hostileShips;
} AIColonizeData_t;
static_assert(sizeof(AIColonizeData_t) == AI_COLONIZE_DATA_SIZE, "AIColonizeData_t is 24 bytes");
static_assert(offsetof(AIColonizeData_t, systemId) == 4);
static_assert(offsetof(AIColonizeData_t, threatened) == 8);
static_assert(offsetof(AIColonizeData_t, strengthsStale) == 12);
static_assert(offsetof(AIColonizeData_t, ownShips) == 16);
static_assert(offsetof(AIColonizeData_t, hostileShips) == 20);

// The terraform task's type data, saved raw after the task record.
typedef struct AITerraformData_t {
    int32_t task;           // the owning task's id (set again at load)
    int32_t improve;        // 1 improve a system the empire holds, 0 make one colonizable
    int16_t systemId;       // the target system
    int16_t unused10;
    int32_t threatened;
    int32_t strengthsStale;
    uint32_t ownShips;      // heap slots: always 0
    uint32_t hostileShips;
} AITerraformData_t;
static_assert(sizeof(AITerraformData_t) == AI_TERRAFORM_DATA_SIZE, "AITerraformData_t is 28 bytes");
static_assert(offsetof(AITerraformData_t, improve) == 4);
static_assert(offsetof(AITerraformData_t, systemId) == 8);
static_assert(offsetof(AITerraformData_t, threatened) == 12);
static_assert(offsetof(AITerraformData_t, strengthsStale) == 16);
static_assert(offsetof(AITerraformData_t, ownShips) == 20);
static_assert(offsetof(AITerraformData_t, hostileShips) == 24);

// Creation: a new task of the agent for the system (its sector the
// destination); NULL when the system does not exist ("system != NULL").
struct AITask_t *AIColonizeTaskCreate(struct AIAgent_t *agent, int16_t systemId);
struct AITask_t *AITerraformTaskCreate(struct AIAgent_t *agent, int16_t systemId, int32_t improve);
// The terraform task's system; -1 for an id that names no terraform task.
int16_t AITerraformGetSystem(int16_t taskId);

// The methods of the colonize task (slots 0, 1, 2, 3, 7, 8, 9, 12, 13).
void AIColonizeFreeData(struct AITask_t *task);
void AIColonizeExecute(struct AITask_t *task);
int32_t AIColonizeIsFinished(struct AITask_t *task);
void AIColonizeDescribe(struct AITask_t *task, char *text);
int32_t AIColonizeAssignShip(struct AITask_t *task, int16_t shipId);
void AIColonizeReleaseShip(struct AITask_t *task, int16_t shipId);
double AIColonizeEvaluateShip(struct AITask_t *task, int16_t shipId);
void AIColonizePlan(struct AITask_t *task);
int32_t AIColonizeIsReady(struct AITask_t *task);

// The methods of the terraform task.
void AITerraformFreeData(struct AITask_t *task);
void AITerraformExecute(struct AITask_t *task);
int32_t AITerraformIsFinished(struct AITask_t *task);
void AITerraformDescribe(struct AITask_t *task, char *text);
int32_t AITerraformAssignShip(struct AITask_t *task, int16_t shipId);
void AITerraformReleaseShip(struct AITask_t *task, int16_t shipId);
double AITerraformEvaluateShip(struct AITask_t *task, int16_t shipId);
void AITerraformPlan(struct AITask_t *task);
int32_t AITerraformIsReady(struct AITask_t *task);

// The strength update: the task's ships into the own heap; the enemy
// strength of the hostile heap and of the destination's starbase unless its
// owner is friendly to the agent's race; the own and effective strength;
// the out-of-date mark cleared.
void AIColonizeUpdateStrengths(struct AITask_t *task);
void AITerraformUpdateStrengths(struct AITask_t *task);

// The arrival: every task force of the task at the destination gets its
// mission (colonize 2 for a task force that can colonize, else 6; terraform
// 1 on the chosen planet, else 6).
void AIColonizeArrive(struct AITask_t *task);
void AITerraformArrive(struct AITask_t *task);
// Among the planets that still need terraforming, the first one already in
// progress; else the smallest (threatened) or the largest by capacity, the
// first on ties; AI_TERRAFORM_NO_PLANET when none needs it.
int32_t AITerraformChoosePlanet(struct AITask_t *task);

// The after-load steps: the data's task word set again, two new empty heaps.
void AIColonizeLoad(struct AITask_t *task);
void AITerraformLoad(struct AITask_t *task);
// The saved type data's checks: 0 when its system names no system of the
// galaxy (or, for terraforming, the improve word is neither 0 nor 1).
int32_t AIColonizeCheckData(const uint8_t *data, uint32_t size);
int32_t AITerraformCheckData(const uint8_t *data, uint32_t size);

// The heaps of a task of either type (NULL for another task).
GHeap_t *AIColonizeOwnShips(const struct AITask_t *task);
GHeap_t *AIColonizeHostileShips(const struct AITask_t *task);

// Both types' methods, after-load steps and data checks (AITaskInstallTypes).
void AIColonizeInstallTypes(void);
