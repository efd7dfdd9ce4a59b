// The build tasks: a ship of a role in a shipyard system, an outpost or
// starbase upgrade brought by a construction ship, and a one-per-empire
// structure (a wonder) in one system.
//
// Main thread only.
#pragma once

#include <cstdint>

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

struct AITask_t *AIBuildShipCreateTask(struct AIAgent_t *agent, int32_t role);
// The role of a build-ship task; -1 for an id that names none.
int32_t AIBuildShipGetRole(int16_t taskId);
struct AITask_t *AIBuildWonderCreateTask(struct AIAgent_t *agent, int16_t systemId, int16_t structureId);
// The types' methods and after-load steps (AITaskInstallTypes).
void AIBuildInstallTypes(void);
