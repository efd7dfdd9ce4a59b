// The invade task: a fleet with troop transports gathered at a rally point
// and sent, once it can beat the defenders in space and the population on
// the ground, to take one inhabited system; and how much a task of a
// computer race cares about a battle its ships are in.
//
// The task keeps two heaps of ship ids beside its type data (its own ships,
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
struct Sector_t;

#define AI_INVADE_DATA_SIZE 36
// Bytes a describe slot writes at most, the terminating zero included.
#define AI_INVADE_DESCRIBE_SIZE 96

// The invade task's type data, saved raw after the task record.
#pragma pack(push, 4)
typedef struct AIInvadeData_t {
    int32_t task;            // the owning task's id (set again at load)
    int32_t systemId;        // the target system (its low 16 bits)
    uint32_t ownShips;       // heap slots: always 0 (the heaps live beside the data)
    uint32_t hostileShips;
    double fleetStrength;    // the task's ships against the system's defences, 0..1
    double troopStrength;    // its troops against the system's population, 0..1
    int32_t strengthsStale;  // 1 after a ship joined or left
} AIInvadeData_t;
#pragma pack(pop)
static_assert(sizeof(AIInvadeData_t) == AI_INVADE_DATA_SIZE, "AIInvadeData_t is 36 bytes");
static_assert(offsetof(AIInvadeData_t, systemId) == 4);
static_assert(offsetof(AIInvadeData_t, ownShips) == 8);
static_assert(offsetof(AIInvadeData_t, hostileShips) == 12);
static_assert(offsetof(AIInvadeData_t, fleetStrength) == 16);
static_assert(offsetof(AIInvadeData_t, troopStrength) == 24);
static_assert(offsetof(AIInvadeData_t, strengthsStale) == 32);

// Creation: a new task of the agent for the system (its sector the
// destination); NULL when the system does not exist ("system != NULL").
struct AITask_t *AIInvadeTaskCreate(struct AIAgent_t *agent, int16_t systemId);
// The target system of an invade task; -1 for any other task.
int16_t AIInvadeGetSystem(const struct AITask_t *task);

// The methods (slots 0, 1, 2, 3, 7, 8, 9, 12, 13).
void AIInvadeFreeData(struct AITask_t *task);
void AIInvadeExecute(struct AITask_t *task);
int32_t AIInvadeIsFinished(struct AITask_t *task);
void AIInvadeDescribe(struct AITask_t *task, char *text);
int32_t AIInvadeAssignShip(struct AITask_t *task, int16_t shipId);
void AIInvadeReleaseShip(struct AITask_t *task, int16_t shipId);
double AIInvadeEvaluateShip(struct AITask_t *task, int16_t shipId);
void AIInvadePlan(struct AITask_t *task);
int32_t AIInvadeIsReady(struct AITask_t *task);

// The race the task fights at the target: the system's owner, or its
// inhabitants when no empire owns it (-1 for an uninhabited system).
int32_t AIInvadeOpponent(const struct AITask_t *task);
// The strength update: the task's ships into the own heap; the enemy
// strength of the hostile heap and of the target's starbase unless its
// owner is friendly to the agent's race; the own and effective strength;
// the fleet and troop strengths against the system; the stale mark cleared.
void AIInvadeUpdateStrength(struct AITask_t *task);
// Whether a ship of the role, the turns away, would still add to the task:
// a transport while the troops fall short of 0.85, any other ship while the
// fleet has not reached 1.25 (which its capped strength never does).
int32_t AIInvadeShipHelps(struct AITask_t *task, int32_t role, int32_t turns);
// The strike at the target: nothing unless the agent may attack the system
// (its owner an empire at war with the agent's, or no owner and inhabitants
// none or at war with the agent's race); then every fighting task force of
// the task gets the attack mission and the others the engage mission.
// Returns 1 when the missions were given.
int32_t AIInvadeStrike(struct AITask_t *task);

// The after-load step: the data's task word set again, two new empty heaps.
void AIInvadeLoad(struct AITask_t *task);
// The saved type data's check: 0 when its system names no system of the
// galaxy, its stale mark is neither 0 nor 1 or a strength lies outside 0..1.
int32_t AIInvadeCheckData(const uint8_t *data, uint32_t size);

// The heaps of an invade task (NULL for another task).
GHeap_t *AIInvadeOwnShips(const struct AITask_t *task);
GHeap_t *AIInvadeHostileShips(const struct AITask_t *task);

// The interest 0-4 of a task of the race in a battle at the sector.
int32_t AIBattleEvaluateTask(int32_t raceId, int16_t taskId, const struct Sector_t *sector);
// The same for a task record (0 for NULL).
int32_t AIBattleEvaluateTaskRecord(int32_t raceId, const struct AITask_t *task, const struct Sector_t *sector);

// The type's methods, after-load step and data check (AITaskInstallTypes).
void AIInvadeInstallType(void);
