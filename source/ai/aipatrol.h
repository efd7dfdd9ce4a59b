// The patrol, attack, repair and train tasks: guarding a threatened sector,
// attacking a hostile starbase, going home for repair and training at a
// training structure.
//
// A patrol holds a post and chases intruders near it that it can beat; an
// attack gathers a force against a hostile starbase within range; a repair
// task brings ships to one of the race's shipyard systems or starbases; a
// train task sends warships to a system of the race's with a training
// structure. Patrol and attack tasks keep two heaps of ship ids beside their
// type data (their own ships and the hostile ships that concern them); the
// heaps are not part of the saved bytes and are made anew at load.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/containers/gheap.h"
#include "source/universe/galaxy.h"

struct AIAgent_t;
struct AITask_t;

#define AI_PATROL_DATA_SIZE 36
#define AI_ATTACK_DATA_SIZE 24
#define AI_REPAIR_DATA_SIZE 4
#define AI_TRAIN_DATA_SIZE 8
// Bytes a describe slot writes at most, the terminating zero included.
#define AI_PATROL_DESCRIBE_SIZE 96

// The patrol task's type data, saved raw after the task record.
typedef struct AIPatrolData_t {
    int32_t task;            // the owning task's id (set again at load)
    uint32_t ownShips;       // heap slots: always 0 (the heaps live beside the data)
    uint32_t hostileShips;
    int32_t strengthsStale;  // 1 after a ship joined or left
    int32_t intruder;        // 1 when the last plan found a hostile force near the post
    SectorPos_t intruderPos; // the intruder's sector; -1, -1 none or not chased
    int32_t intercept;       // 1: mission 4 at the target, 0: mission 6
    int32_t outmatched;      // 1 when weaker than the intruder at a post without a starbase
} AIPatrolData_t;
static_assert(sizeof(AIPatrolData_t) == AI_PATROL_DATA_SIZE, "AIPatrolData_t is 36 bytes");
static_assert(offsetof(AIPatrolData_t, ownShips) == 4);
static_assert(offsetof(AIPatrolData_t, hostileShips) == 8);
static_assert(offsetof(AIPatrolData_t, strengthsStale) == 12);
static_assert(offsetof(AIPatrolData_t, intruder) == 16);
static_assert(offsetof(AIPatrolData_t, intruderPos) == 20);
static_assert(offsetof(AIPatrolData_t, intercept) == 28);
static_assert(offsetof(AIPatrolData_t, outmatched) == 32);

// The attack task's type data.
typedef struct AIAttackData_t {
    int32_t task;
    uint32_t ownShips;       // heap slots: always 0
    uint32_t hostileShips;
    int32_t strengthsStale;
    int32_t unused16;
    int32_t unused20;
} AIAttackData_t;
static_assert(sizeof(AIAttackData_t) == AI_ATTACK_DATA_SIZE, "AIAttackData_t is 24 bytes");
static_assert(offsetof(AIAttackData_t, strengthsStale) == 12);

// The repair task's type data: its task alone.
typedef struct AIRepairData_t {
    int32_t task;
} AIRepairData_t;
static_assert(sizeof(AIRepairData_t) == AI_REPAIR_DATA_SIZE, "AIRepairData_t is 4 bytes");

// The train task's type data.
typedef struct AITrainData_t {
    int32_t task;
    int16_t systemId;        // the system with the training structure
    int16_t unused6;
} AITrainData_t;
static_assert(sizeof(AITrainData_t) == AI_TRAIN_DATA_SIZE, "AITrainData_t is 8 bytes");
static_assert(offsetof(AITrainData_t, systemId) == 4);

// Creation. A patrol guards the sector (its destination) with no intruder;
// an attack is bound for the sector and may be preempted; a repair task's
// location and destination are the site; a train task's are the system's
// sector (NULL when the system does not exist: "system != NULL").
struct AITask_t *AIPatrolTaskCreate(struct AIAgent_t *agent, SectorPos_t sector);
struct AITask_t *AIAttackTaskCreate(struct AIAgent_t *agent, SectorPos_t sector);
struct AITask_t *AIRepairTaskCreate(struct AIAgent_t *agent, SectorPos_t sector);
struct AITask_t *AITrainTaskCreate(struct AIAgent_t *agent, int16_t systemId);
// 1 when the patrol has an intruder in its area.
int32_t AIPatrolIsEngaged(struct AITask_t *task);
// The train task's system; -1 for another task.
int16_t AITrainGetSystem(const struct AITask_t *task);

// The heaps of a patrol or attack task (NULL for another task).
GHeap_t *AIPatrolOwnShips(const struct AITask_t *task);
GHeap_t *AIPatrolHostileShips(const struct AITask_t *task);

// The patrol's methods (slots 0, 1, 2, 3, 7, 8, 9, 12, 13).
void AIPatrolFreeData(struct AITask_t *task);
void AIPatrolExecute(struct AITask_t *task);
int32_t AIPatrolIsFinished(struct AITask_t *task);
void AIPatrolDescribe(struct AITask_t *task, char *text);
int32_t AIPatrolAssignShip(struct AITask_t *task, int16_t shipId);
void AIPatrolReleaseShip(struct AITask_t *task, int16_t shipId);
double AIPatrolEvaluateShip(struct AITask_t *task, int16_t shipId);
void AIPatrolPlan(struct AITask_t *task);
int32_t AIPatrolIsReady(struct AITask_t *task);
// The steps of the plan: the intruder near the post (within 2 sectors, in
// the race's territory or, unclaimed, where its influence leads); the
// strength refresh; the choice to chase, hold or guard.
void AIPatrolFindIntruder(struct AITask_t *task);
void AIPatrolUpdateStrength(struct AITask_t *task);
void AIPatrolComputeOwnStrength(struct AITask_t *task);
void AIPatrolDecide(struct AITask_t *task);

// The attack's methods.
void AIAttackFreeData(struct AITask_t *task);
void AIAttackExecute(struct AITask_t *task);
int32_t AIAttackIsFinished(struct AITask_t *task);
void AIAttackDescribe(struct AITask_t *task, char *text);
int32_t AIAttackAssignShip(struct AITask_t *task, int16_t shipId);
void AIAttackReleaseShip(struct AITask_t *task, int16_t shipId);
double AIAttackEvaluateShip(struct AITask_t *task, int16_t shipId);
void AIAttackPlan(struct AITask_t *task);
int32_t AIAttackIsReady(struct AITask_t *task);
// The race the attack is against at its destination; -1 none.
int32_t AIAttackTargetRace(struct AITask_t *task);
void AIAttackUpdateStrength(struct AITask_t *task);
// 1 while the destination is set, in short or medium range, reachable by
// every ship and holds a starbase of a hostile race.
int32_t AIAttackTargetValid(struct AITask_t *task);

// The repair task's methods (slots 0, 1, 2, 3, 9, 12, 13).
void AIRepairFreeData(struct AITask_t *task);
void AIRepairExecute(struct AITask_t *task);
int32_t AIRepairIsFinished(struct AITask_t *task);
void AIRepairDescribe(struct AITask_t *task, char *text);
double AIRepairEvaluateShip(struct AITask_t *task, int16_t shipId);
void AIRepairPlan(struct AITask_t *task);
int32_t AIRepairIsReady(struct AITask_t *task);
// 1 while the destination holds a system of the race with a shipyard or a
// starbase of the race.
int32_t AIRepairSiteUsable(struct AITask_t *task);

// The train task's methods.
void AITrainFreeData(struct AITask_t *task);
void AITrainExecute(struct AITask_t *task);
int32_t AITrainIsFinished(struct AITask_t *task);
void AITrainDescribe(struct AITask_t *task, char *text);
double AITrainEvaluateShip(struct AITask_t *task, int16_t shipId);
void AITrainPlan(struct AITask_t *task);
int32_t AITrainIsReady(struct AITask_t *task);

// The after-load steps: the data's task word set again, new empty heaps for
// patrol and attack.
void AIPatrolLoad(struct AITask_t *task);
void AIAttackLoad(struct AITask_t *task);
void AIRepairLoad(struct AITask_t *task);
void AITrainLoad(struct AITask_t *task);
// The saved type data's checks (0 refuses): flags other than 0 and 1, an
// intruder sector outside the galaxy that is not -1, -1, or a train
// system that names no system of the galaxy.
int32_t AIPatrolCheckData(const uint8_t *data, uint32_t size);
int32_t AIAttackCheckData(const uint8_t *data, uint32_t size);
int32_t AIRepairCheckData(const uint8_t *data, uint32_t size);
int32_t AITrainCheckData(const uint8_t *data, uint32_t size);

// The types' methods, after-load steps and data checks (AITaskInstallTypes).
void AIPatrolInstallTypes(void);
