// Units: the AI's handles on the ships and star systems it may assign to
// tasks. Both records are saved whole (24 and 12 bytes) in the unit hash
// blocks; which agent a unit belongs to is recorded by the agent.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/containers/gheap.h"
#include "source/universe/galaxy.h"
#include "source/util/fieldtab.h"

#define AI_SHIP_UNIT_SIZE 24
#define AI_SYSTEM_UNIT_SIZE 12

// Ship roles as the AI names them.
#define AI_ROLE_SCOUT 0
#define AI_ROLE_RAIDER 1
#define AI_ROLE_WAR 2
#define AI_ROLE_ARTILLERY 3
#define AI_ROLE_COMMAND 4
#define AI_ROLE_COLONY 5
#define AI_ROLE_OUTPOST 6
#define AI_ROLE_STARBASE 7
#define AI_ROLE_WARSHIP8 8
#define AI_ROLE_TRANSPORT 9
#define AI_ROLES 10

typedef struct AIShipUnit_t {
    int16_t shipId;        // the table key
    int16_t role;          // the class's role when the unit was made
    int16_t previousTask;  // the task held when the free-ship list was last built; -1 at creation
    int16_t taskId;        // -1 none
    int16_t reserved8;     // -1
    SectorPos_t goal;      // -1, -1 at creation
    int32_t givenUp;       // non-zero keeps the ship out of the allocation
} AIShipUnit_t;

typedef struct AISystemUnit_t {
    int16_t systemId;      // the table key
    int16_t taskId;        // the task that uses the system, -1 none
    int16_t ownerTaskId;   // the system's own development task, -1 none
    int32_t shipyardWanted;
} AISystemUnit_t;

// The saved images of the units (padding 0).
extern const FieldTable_t GAIShipUnitTable;
extern const FieldTable_t GAISystemUnitTable;

// A new unit for an existing ship of a readable class ("ship != NULL",
// "retval != FALSE"), in the ship-unit table; the caller adds it to an agent.
AIShipUnit_t *AIUnitCreateShipUnit(int16_t shipId);
AIShipUnit_t *AIUnitGetShipUnit(int16_t shipId);
// Releases the ship from its task, then removes and frees the unit.
void AIUnitDestroyShipUnit(AIShipUnit_t *unit);
// The task resource index of the ship's role: roles 0-5 -> 1-6, role 9 -> 7;
// another role fails "Invalid AI resource type encountered", a missing
// unit "shipUnit != NULL" (both answer 1).
int32_t AIUnitGetResourceType(int16_t shipId);
// 1 for the roles that have a resource index (0-5 and 9).
int32_t AIUnitRoleHasResource(int32_t role);

AISystemUnit_t *AIUnitCreateSystemUnit(int16_t systemId);
AISystemUnit_t *AIUnitGetSystemUnit(int16_t systemId);
// Releases the system from the task that uses it and from its own task,
// then removes and frees the unit.
void AIUnitDestroySystemUnit(AISystemUnit_t *unit);

// ---------------------------------------------------------------------------
// Units kept current by an agent

struct AIAgent_t;

// A unit for every ship of GShipList the agent's race owns that has none,
// added to the agent.
void AIUnitAddOwnedShips(struct AIAgent_t *agent);
// Last turn's new-ship results about the race (RESULT_RACE_ANY: any race),
// in order until the first naming ship -1: a ship that exists, belongs to
// the owner (-1: anyone) and has no unit gets one, added to the agent.
void AIUnitAddNewShips(struct AIAgent_t *agent, int32_t resultRace, int32_t owner);
// Last turn's military results of the detail about the race (RESULT_RACE_ANY:
// any race) whose payload's actor byte is actor (-1: any): the named ship's
// unit, when there is one, is removed from the agent and destroyed.
void AIUnitDropLostShips(struct AIAgent_t *agent, int32_t resultRace, int32_t detail, int32_t actor);
// The agent's units whose ship is gone or belongs to another race, removed
// from the agent and destroyed.
void AIUnitDropStrayShips(struct AIAgent_t *agent);

// ---------------------------------------------------------------------------
// Task-force operations of the ship-using task types. A ship's task force is
// always its working task force (GWTForce). Where an operation needs an
// answer of the military or diplomatic evaluation it asks through one small
// private query in aiunit.cpp; each answers "none" (nothing found, no path,
// no flags, no strength, no staging position) until the evaluation is wired.

struct TaskForce_t;
struct AITask_t;

// The ship's working task force, NULL when it has none.
TaskForce_t *AIUnitShipTaskForce(int16_t shipId);

// Splits the ship off its working task force into a new one of its own
// (a new planned id, the old one's state copied); the ship's working task
// force id afterwards (the old one when it stood alone), INVALID_TASKFORCE_ID
// for a ship without one.
int32_t AIUnitSplitShipOff(int16_t shipId);
// Only in state 2: the ships whose class can cloak, then the others, are
// gathered into task forces of at most 9 ships in the order of the task's
// ship list; the 1st, 10th, 19th, ... ship of each pass keeps a task force
// of its own (split off into a new working task force when it shares one)
// and the next ones join it. Ships of a group must stand in one sector
// ("Can't merge task forces in different sectors!\n").
void AITaskMergeTaskForces(struct AITask_t *task);
// Every ship in a working task force of its own; those not at the position
// are sent to the task's location (mission flag 0, their own speed,
// avoidance flags 19 preferred and 4 required).
void AITaskSplitAndMove(struct AITask_t *task, SectorPos_t position);
// The move of a working task force to the target: the empire's move order
// for it this turn is kept when it has the same target ("count < 2": at
// most one), else replaced; with a path the task force takes mission 6
// (mission flag 1) or 5, the target's sector index and the path, and a
// move order is submitted at the speed (its own speed for -1).
void AITaskMoveTaskForce(struct AITask_t *task, int32_t taskForceId, SectorPos_t target, int32_t missionFlag,
                         int32_t speed, uint32_t preferredAvoid, uint32_t requiredAvoid);
// The target while some ship stands elsewhere; else (no ships, or all at the
// target) the staging position of the agent's race towards it.
SectorPos_t AITaskChooseRallyPoint(struct AITask_t *task, SectorPos_t target, int32_t zoneLimit);
// 1 when a ship's task force stands at the target; else 0 when one cannot
// reach it (through sectors the object mask leaves open when it is
// non-zero); else 1.
int32_t AITaskShipsCanReach(struct AITask_t *task, SectorPos_t target, uint32_t objectMask);
// Turns the ship needs to the location (0 when there, or without a path:
// then the answer is 0); then 1 when its task force stands at the
// destination or the location is the destination, else 1 when the
// destination lies in a range zone of the race within the class's range.
int32_t AITaskCheckRoute(struct AITask_t *task, int16_t shipId, int32_t *turns);
// 1 when the target is dangerous for the task's ships: no path there
// avoiding territory, task forces and starbases, hostile strength at the
// target, or (an empire agent) a met threatening race staging within 4
// sectors of it (2 in the agent's territory).
int32_t AITaskTargetThreatened(struct AITask_t *task, int32_t role, SectorPos_t target);
// 0 when the location is unset, holds a hostile presence or another race's
// complete starbase; else 1.
int32_t AITaskLocationUsable(const struct AITask_t *task);
// The smallest range class of the ships' classes; -1 without ships.
double AITaskMinShipRange(const struct AITask_t *task);
// The role when the race can build a class of it; else roles 0, 5 and 9
// unchanged, 1 -> 0, 2 -> 1, 3 and 4 -> 2, any other -> 0.
int32_t AITaskFallbackRole(const struct AITask_t *task, int32_t role);
// ownStrength and ownAverage over the armed or combat ships.
void AITaskComputeOwnStrength(struct AITask_t *task);
// enemyStrength and enemyAverage of a heap of hostile ship ids and a
// starbase (-1 none; only a complete one counts).
void AITaskComputeEnemyStrength(struct AITask_t *task, GHeap_t *hostileShips, int32_t starBaseId);
