// Ships and task forces: the ship and task-force records and every operation
// on them: creating and destroying ships and task forces, adding and removing
// ships, changing owners, refitting to another class, relocating and
// withdrawing task forces, the derived values of a task force and the check
// of its mission, the players' working copies with their planned ids, and
// the task-force lists of the sectors. The records live in the fleet heaps
// (milheap.h) and are saved and sent through their field tables.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/game/military/shipname.h"
#include "source/universe/sectorpos.h"
#include "source/util/fieldtab.h"

#define MAX_SHIPS_PER_TASKFORCE 9
#define INVALID_TASKFORCE_ID (-1)

// ownerKind of a task force.
#define TASKFORCE_OWNER_EMPIRE 1
#define TASKFORCE_OWNER_MINOR 2
#define TASKFORCE_OWNER_MONSTER 3

// The file image of a ship in the ship heap's block (GShipTable).
#define SHIP_FILE_SIZE 116
// The file image of a task force in the task-force heaps' blocks and in a
// ship-update order (GTaskForceTable).
#define TASKFORCE_FILE_SIZE 108

typedef struct Ship_t {
    char name[SHIP_NAME_SIZE];
    int16_t owner;             // race id; -1 in a fresh record
    int16_t shipId;            // -1 in a fresh record
    int32_t experienceBonus[3];
    int32_t classValue;        // shield points
    int32_t hull;
    int32_t experience;
    int32_t experienceLevel;   // 0-4
    int32_t order;             // in battle: the order code 1-13 the ship follows; 0 outside
    int32_t target;            // in battle: an entity or group index, -1 none; 0 outside
    int16_t taskForce;         // -1 none
    int16_t classId;           // 0-124; -1 in a fresh record
    uint8_t flags;             // 1 cloaked, 4 processed
    int32_t techValue;
    int32_t combatValue;
    int32_t combatValue2;
    int32_t bondValue;
    int32_t supportValue;
    int32_t cargoValue;
} Ship_t;

typedef struct TaskForce_t {
    int16_t taskForceId;       // negative for a planned working task force; -1 fresh
    int32_t shipCount;         // 0-9
    int32_t ships[MAX_SHIPS_PER_TASKFORCE];  // ship ids, -1 unused
    int32_t mission;           // 1-14; 0 fresh
    int32_t missionData;       // -1 none
    uint16_t owner;            // race id
    SectorPos_t sectorPos;     // -1, -1 fresh
    uint16_t abilityMask;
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

extern const FieldTable_t GShipTable;
extern const FieldTable_t GTaskForceTable;

// Ability mask bits of a task force.
#define TF_ABILITY_COLONIZE 0x0001
#define TF_ABILITY_RAID 0x0002
#define TF_ABILITY_CARGO 0x0004
#define TF_ABILITY_INTERCEPT 0x0010
#define TF_ABILITY_COLONY 0x0040
#define TF_ABILITY_CLOAK 0x0080
#define TF_ABILITY_SPECIAL 0x0100
#define TF_ABILITY_SPECIAL2 0x0200
#define TF_ABILITY_ALWAYS 0x0400
#define TF_ABILITY_COMBAT2 0x0800

// Missions.
#define TF_MISSION_RAID 3
#define TF_MISSION_INTERCEPT 4
#define TF_MISSION_STANDBY 5
#define TF_MISSION_ENGAGE 6
#define TF_MISSION_LAST 14

// Ship flags.
#define SHIP_FLAG_CLOAKED 1
#define SHIP_FLAG_PROCESSED 4

// Military result sub-kinds of the fleet records.
#define SHIP_RESULT_TF_CREATED 8
#define SHIP_RESULT_TF_DELETED 9
#define SHIP_RESULT_SHIP_GAINED 10
#define SHIP_RESULT_SHIP_LOST 11

// Planned task-force id ranges: each owner counts down from its start; the
// end is never handed out.
#define SHIP_WORKING_RANGES 6

// A fresh ship: all 0; owner, shipId, taskForce and classId -1.
void ShipInit(Ship_t *ship);
// Sets classId and fills the class-derived values: shield points and hull
// from the class; techValue, combatValue, combatValue2, supportValue and
// cargoValue from its required tech levels, its role and its values.
void ShipInitFromClass(Ship_t *ship, int32_t classId);
// Gives the ship the next ship id, posts a ship-gained result to nobody and
// copies it into the ship heap. Returns the id, or -1 when no id is left
// (nothing is made then).
int32_t ShipCreate(Ship_t *ship);
// The ship must exist ("ship != NULL"): the owner's first military order
// naming it is killed, a ship-lost result goes to the owner (when an empire)
// and the record leaves the ship heap.
void ShipDestroy(int32_t shipId);
// Refit: every ship of the owner of the old class takes the new one, a ship
// at full hull the new class's hull, a damaged one keeping its hull points;
// for a human owner the production queues and pending ship builds of its
// systems change class too.
void ShipChangeClass(int32_t owner, int32_t oldClass, int32_t newClass);
// The ship goes over to the new empire in a task force of its own, moved to
// the nearest of the empire's systems and starbases. 1, or 0 when it already
// belongs to the empire (or does not exist).
int32_t ShipChangeOwner(int32_t shipId, int32_t newEmpire);

// A fresh task force: id -1, no ships (every slot -1), mission 0, no mission
// data, position -1, -1, no capacity ship, reserved -1, an empire's, range
// 10.0, speed 5.0.
void ShipTaskForceInit(TaskForce_t *taskForce);
// Gives the task force the next task-force id, copies it into the task-force
// heap, posts a task-force-created result and (unless a monster's) adds the
// id to the owner's list. Returns the id, or -1 when no id is left.
int32_t ShipTaskForceCreate(TaskForce_t *taskForce);
// Kills the owner's military orders naming it, destroys every ship still in
// it, posts a task-force-deleted result, takes the id out of the owner's
// list and of its sector's lists and removes the record. Nothing when it
// does not exist.
void ShipTaskForceDelete(int32_t taskForceId);
// A full task force is an internal error ("Tried to add a ship to a full
// task force"); else the ship takes the next slot and the task force is
// recalculated.
void ShipTaskForceAddShip(int32_t taskForceId, int32_t shipId);
// NULL when the task force does not exist; an empty one is an internal
// error. The id leaves the slots (later ones move up); the only ship's
// removal deletes the task force (not the ship), else it is recalculated.
// The ship's taskForce becomes -1. Returns the ship, NULL when it is not in
// the ship heap.
Ship_t *ShipTaskForceRemoveShip(int32_t taskForceId, int32_t shipId);
// ShipTaskForceRemoveShip, then ShipDestroy.
void ShipTaskForceDestroyShip(int32_t taskForceId, int32_t shipId);
// 1, or 0 when it does not exist or already belongs to the race: every ship
// and the task force go over to the new race, with mission 5.
int32_t ShipTaskForceChangeOwner(int32_t taskForceId, int32_t newRace);
// Recomputes the ability mask, capacity ship, capacity, scanner range, range
// and speed from the ships' classes.
void ShipTaskForceRecalculate(TaskForce_t *taskForce);
// Non-zero when the mission is allowed; otherwise the task force takes its
// default mission and the result is 0.
int32_t ShipTaskForceValidateMission(TaskForce_t *taskForce);
// 5 when a ship's class has role 5 or 9, else 6.
int32_t ShipTaskForceDefaultMission(const TaskForce_t *taskForce);
// 1 when any ship's class has the role.
int32_t ShipTaskForceHasRole(const TaskForce_t *taskForce, int32_t role);
// The display text of the mission into text (size bytes).
void ShipTaskForceMissionText(const TaskForce_t *taskForce, char *text, size_t size);
void ShipTaskForceSetMissionData(TaskForce_t *taskForce, int32_t value);
// The whole record.
void ShipTaskForceCopy(const TaskForce_t *source, TaskForce_t *destination);
// Everything except the id, the ship count and the ships.
void ShipTaskForceCopyState(const TaskForce_t *source, TaskForce_t *destination);
// Takes the id in the slot out of the record alone (later ids move up, the
// last slot becomes -1); no ship changes and the task force stays.
void ShipTaskForceDropShipAt(TaskForce_t *taskForce, int32_t slot);
// The same for the slot holding the ship id (nothing when none does).
void ShipTaskForceDropShipId(TaskForce_t *taskForce, int32_t shipId);
// Moves the task force to the sector: it leaves its old sector's lists, the
// new sector (and a stellar object covering it, for an empire) becomes
// explored by the owner, and the owner's pending military orders naming it
// are killed. Returns the number of orders killed (0 when it does not
// exist). The caller enters it in the new sector's lists.
int32_t ShipTaskForceRelocate(int32_t taskForceId, SectorPos_t position);
// Treaty effect: every task force of the empire in territory of the other
// party alone goes to the nearest of the empire's systems and starbases.
void ShipTaskForcesWithdraw(int32_t empire, int32_t otherParty);

// -1, 0 or 1 by the signed 16-bit id (the fleet heaps' orders).
int ShipIdCompare(const void *a, const void *b);
int ShipTaskForceIdCompare(const void *a, const void *b);
// The same for two int16 id items of a list.
int ShipTaskForceIdListCompare(const void *a, const void *b);
// The ship in the ship heap, NULL when none.
Ship_t *ShipGet(int32_t shipId);
// The task force in the task-force heap (working 0) or the working heap
// (working 1). Every caller names an existing one: a missing one is an
// internal error ("taskForce != NULL"), NULL once the assertion returns.
TaskForce_t *ShipTaskForceGet(int32_t taskForceId, int32_t working);
// The same lookup for the operations that answer "none" for a missing task
// force: NULL, and no assertion.
TaskForce_t *ShipTaskForceFind(int32_t taskForceId, int32_t working);

// Every id in the galaxy's monster list must name an existing task force
// ("taskForce!=NULL").
void ShipCheckMonsterTaskForces(void);

// The working task forces become a copy of the task forces (turn step).
void EmpireWorkingTaskForceHeapUpdate(void);
// The next planned id of the owner's range (empires 0-4 their own, every
// other owner the last).
int32_t ShipNewWorkingTaskForceId(int32_t owner);
// 1 when the id lies in the owner's range of planned ids (the ids that
// ShipNewWorkingTaskForceId hands out to it).
int32_t ShipWorkingTaskForceIdInRange(int32_t owner, int32_t taskForceId);
// Every owner's counter of planned task-force ids back to its start.
void ShipWorkingTaskForceIdsReset(void);
// Its id joins its sector's working list and a copy enters the working heap.
void ShipWorkingTaskForceAdd(const TaskForce_t *taskForce);
// Its id leaves its sector's working list, the military orders naming it
// are killed (in a multiplayer game for a human owner a kill order is sent
// first) and it leaves the working heap. Nothing when it does not exist.
void ShipWorkingTaskForceDelete(int32_t taskForceId);

// Its id is appended to both lists of the sector at its position.
void ShipTaskForceAddToSector(const TaskForce_t *taskForce);
// ShipTaskForceAddToSector for every real task force.
void ShipSectorTaskForceListsRebuild(void);
// After a load: the sectors' task-force lists from the fleet heaps.
void ShipSectorTaskForceListsRestore(void);
// Both task-force lists of every sector destroyed.
void ShipSectorTaskForceListsFree(void);
