// Units: the AI's handles on the ships and star systems it may assign to
// tasks. Both records are saved whole (24 and 12 bytes) in the unit hash
// blocks; which agent a unit belongs to is recorded by the agent.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/universe/galaxy.h"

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

#pragma pack(push, 4)

typedef struct AIShipUnit_t {
    int16_t shipId;        // the table key
    int16_t role;          // the class's role when the unit was made
    int16_t previousTask;  // the task held when the free-ship list was last built; -1 at creation
    int16_t taskId;        // -1 none
    int16_t reserved8;     // -1
    uint8_t pad10[2];
    SectorPos_t goal;      // -1, -1 at creation
    int32_t givenUp;       // non-zero keeps the ship out of the allocation
} AIShipUnit_t;

typedef struct AISystemUnit_t {
    int16_t systemId;      // the table key
    int16_t taskId;        // the task that uses the system, -1 none
    int16_t ownerTaskId;   // the system's own development task, -1 none
    uint8_t pad6[2];
    int32_t shipyardWanted;
} AISystemUnit_t;

#pragma pack(pop)

static_assert(sizeof(AIShipUnit_t) == AI_SHIP_UNIT_SIZE, "AIShipUnit_t is 24 bytes");
static_assert(offsetof(AIShipUnit_t, previousTask) == 4);
static_assert(offsetof(AIShipUnit_t, taskId) == 6);
static_assert(offsetof(AIShipUnit_t, reserved8) == 8);
static_assert(offsetof(AIShipUnit_t, goal) == 12);
static_assert(offsetof(AIShipUnit_t, givenUp) == 20);
static_assert(sizeof(AISystemUnit_t) == AI_SYSTEM_UNIT_SIZE, "AISystemUnit_t is 12 bytes");
static_assert(offsetof(AISystemUnit_t, ownerTaskId) == 4);
static_assert(offsetof(AISystemUnit_t, shipyardWanted) == 8);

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
