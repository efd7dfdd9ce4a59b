// Ships and task forces: the ship and task-force records, their lookups in
// the fleet heaps, the players' working copies of the task forces, and the
// task-force lists of the sectors.
//
// Built so far: the two records, their fresh forms, the id comparisons, the
// lookups and freeing the sectors' lists. Creating, destroying, moving and
// copying ships and task forces come later; until then the heaps stay empty
// and the other checks and list operations below have nothing to do.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/universe/galaxy.h"

#define MAX_SHIPS_PER_TASKFORCE 9
#define INVALID_TASKFORCE_ID (-1)
#define SHIP_NAME_SIZE 40

// ownerKind of a task force.
#define TASKFORCE_OWNER_EMPIRE 1
#define TASKFORCE_OWNER_MINOR 2
#define TASKFORCE_OWNER_MONSTER 3

#pragma pack(push, 4)
typedef struct Ship_t {
    char name[SHIP_NAME_SIZE];
    int16_t owner;             // race id; -1 in a fresh record
    int16_t shipId;            // -1 in a fresh record
    int32_t experienceBonus[3];
    int32_t classValue;        // shield points
    int32_t hull;
    int32_t experience;
    int32_t experienceLevel;   // 0-4
    uint8_t reserved72[8];
    int16_t taskForce;         // -1 none
    int16_t classId;           // 0-124; -1 in a fresh record
    uint8_t reserved84[4];
    uint8_t flags;             // 1 cloaked, 4 processed
    uint8_t pad89[3];
    int32_t techValue;
    int32_t combatValue;
    int32_t combatValue2;
    int32_t bondValue;
    int32_t supportValue;
    int32_t cargoValue;
} Ship_t;

typedef struct TaskForce_t {
    int16_t taskForceId;       // negative for a planned working task force; -1 fresh
    uint8_t pad2[2];
    int32_t shipCount;         // 0-9
    int32_t ships[MAX_SHIPS_PER_TASKFORCE];  // ship ids, -1 unused
    int32_t mission;           // 1-14; 0 fresh
    int32_t missionData;       // -1 none
    uint16_t owner;            // race id
    uint8_t pad54[2];
    SectorPos_t sectorPos;     // -1, -1 fresh
    uint16_t abilityMask;
    uint8_t pad66[2];
    int32_t capacityShip;      // -1 none
    int32_t reserved72;        // -1
    int32_t ownerKind;         // TASKFORCE_OWNER_...
    uint16_t maxCapacity;
    uint16_t scanRange;
    int32_t path;              // stored path of a planned move (machine-local)
    double range;              // 10.0 without ships
    double speed;              // 5.0 without ships
    int32_t cloaked;
} TaskForce_t;
#pragma pack(pop)
static_assert(sizeof(Ship_t) == 116, "Ship_t is 116 bytes");
static_assert(offsetof(Ship_t, owner) == 40);
static_assert(offsetof(Ship_t, shipId) == 42);
static_assert(offsetof(Ship_t, experienceBonus) == 44);
static_assert(offsetof(Ship_t, classValue) == 56);
static_assert(offsetof(Ship_t, hull) == 60);
static_assert(offsetof(Ship_t, experienceLevel) == 68);
static_assert(offsetof(Ship_t, taskForce) == 80);
static_assert(offsetof(Ship_t, classId) == 82);
static_assert(offsetof(Ship_t, flags) == 88);
static_assert(offsetof(Ship_t, techValue) == 92);
static_assert(offsetof(Ship_t, combatValue) == 96);
static_assert(offsetof(Ship_t, combatValue2) == 100);
static_assert(offsetof(Ship_t, bondValue) == 104);
static_assert(offsetof(Ship_t, supportValue) == 108);
static_assert(offsetof(Ship_t, cargoValue) == 112);
static_assert(sizeof(TaskForce_t) == 108, "TaskForce_t is 108 bytes");
static_assert(offsetof(TaskForce_t, shipCount) == 4);
static_assert(offsetof(TaskForce_t, ships) == 8);
static_assert(offsetof(TaskForce_t, mission) == 44);
static_assert(offsetof(TaskForce_t, missionData) == 48);
static_assert(offsetof(TaskForce_t, owner) == 52);
static_assert(offsetof(TaskForce_t, sectorPos) == 56);
static_assert(offsetof(TaskForce_t, abilityMask) == 64);
static_assert(offsetof(TaskForce_t, capacityShip) == 68);
static_assert(offsetof(TaskForce_t, reserved72) == 72);
static_assert(offsetof(TaskForce_t, ownerKind) == 76);
static_assert(offsetof(TaskForce_t, maxCapacity) == 80);
static_assert(offsetof(TaskForce_t, scanRange) == 82);
static_assert(offsetof(TaskForce_t, path) == 84);
static_assert(offsetof(TaskForce_t, range) == 88);
static_assert(offsetof(TaskForce_t, speed) == 96);
static_assert(offsetof(TaskForce_t, cloaked) == 104);

// A fresh ship: all 0; owner, shipId, taskForce and classId -1.
void ShipInit(Ship_t *ship);
// A fresh task force: id -1, no ships (every slot -1), mission 0, no mission
// data, position -1, -1, no capacity ship, reserved -1, an empire's, range
// 10.0, speed 5.0.
void ShipTaskForceInit(TaskForce_t *taskForce);
// -1, 0 or 1 by the signed 16-bit id (the fleet heaps' orders).
int ShipIdCompare(const void *a, const void *b);
int ShipTaskForceIdCompare(const void *a, const void *b);
// The ship in the ship heap, NULL when none.
Ship_t *ShipGet(int32_t shipId);
// The task force in the task-force heap (working 0) or the working heap
// (working 1); a missing one is an internal error ("taskForce != NULL").
TaskForce_t *ShipTaskForceGet(int32_t taskForceId, int32_t working);

// Every id in the galaxy's monster list must name an existing task force.
void ShipCheckMonsterTaskForces(void);
// The working task forces become a copy of the task forces (turn step).
void EmpireWorkingTaskForceHeapUpdate(void);
// Every owner's counter of planned task-force ids back to its start.
void ShipWorkingTaskForceIdsReset(void);
// After a load: the sectors' task-force lists from the fleet heaps.
void ShipSectorTaskForceListsRestore(void);
// Both task-force lists of every sector destroyed.
void ShipSectorTaskForceListsFree(void);
// Deletes a task force with its ships. Creating and destroying task forces
// come later: for now there is none to delete and nothing happens.
void ShipTaskForceDelete(int32_t taskForceId);
