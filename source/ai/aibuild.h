// The build tasks: a ship of a role in a shipyard system, an outpost or
// starbase upgrade brought by a construction ship, and a one-per-empire
// structure (a wonder) in one system.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/universe/galaxy.h"

struct AIAgent_t;
struct AITask_t;

// The build-ship task's type data, saved raw (12 bytes).
typedef struct AIBuildShipData_t {
    int32_t task;      // the owning task's id (set again at load)
    int16_t role;      // the ship role 0-9
    int16_t unused6;
    int32_t built;     // 1 once the ship is finished
} AIBuildShipData_t;
static_assert(sizeof(AIBuildShipData_t) == 12, "AIBuildShipData_t is 12 bytes");

// The build-wonder task's type data, saved raw (8 bytes).
typedef struct AIBuildWonderData_t {
    int32_t task;      // the owning task's id (set again at load)
    int16_t systemId;
    int16_t structureId;
} AIBuildWonderData_t;
static_assert(sizeof(AIBuildWonderData_t) == 8, "AIBuildWonderData_t is 8 bytes");

// The build-base task's type data, saved raw (24 bytes). The heap words
// are 0 in the saved bytes: the heaps (2-byte ship ids) live beside the
// task, made anew after a load.
typedef struct AIBuildBaseData_t {
    int32_t task;                // the owning task's id (set again at load)
    int32_t baseRole;            // 6 outpost, 7 starbase upgrade
    int32_t strengthsOutOfDate;
    int32_t threatened;
    uint32_t ownHeap;
    uint32_t hostileHeap;
} AIBuildBaseData_t;
static_assert(sizeof(AIBuildBaseData_t) == 24, "AIBuildBaseData_t is 24 bytes");

// A build-ship task for the role: it wants a shipyard system, one unit of
// Virellium and the class's upkeep per turn.
struct AITask_t *AIBuildShipCreateTask(struct AIAgent_t *agent, int32_t role);
// The role of a build-ship task; -1 for an id that names none.
int32_t AIBuildShipGetRole(int16_t taskId);
// The race's class for the role; without one, roles 3 and 4 try 2, 1, 0,
// role 2 tries 1, 0 and every other role 0. -1 when none is found.
int32_t AIBuildShipClass(int32_t race, int32_t role);
// The task's per-turn credits wanted: its class's upkeep, none assigned
// ("shipClassId != INVALID_SHIP_CLASS_ID" for a role without any class).
void AIBuildShipSetCredits(struct AITask_t *task);
// The role's name in a task description ("Invalid" for none).
const char *AIBuildRoleName(int32_t role);
// A build-base task that brings a construction ship to the sector and
// builds an outpost (role 6) or upgrades it to a starbase (role 7).
struct AITask_t *AIBuildBaseTaskCreate(struct AIAgent_t *agent, int32_t baseRole, SectorPos_t sector);
// 1 when the agent's starbase at the destination is at least 85 percent
// built, the task is assembled and holds a construction ship.
int32_t AIBuildBaseNearlyDone(struct AITask_t *task);
// A build-wonder task for the structure in the system.
struct AITask_t *AIBuildWonderCreateTask(struct AIAgent_t *agent, int16_t systemId, int16_t structureId);
// The types' methods and after-load steps (AITaskInstallTypes).
void AIBuildInstallTypes(void);
