// The order of battle of one sector: who fights whom. The parties are
// grouped into sides of mutually friendly races, each side into race
// entries, each race entry into five ship groups by the ship role of the
// class, with at most one starbase per race entry. The battle phase builds
// one per engagement sector, the combat engine builds its entities and
// groups from it, the weapons code counts damage per side in it.
//
// The record lives in memory only (it points to ships, starbases and the
// sector); its ship arrays come from the tactical memory pool.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/game/empireids.h"

struct Sector_t;
struct Ship_t;
struct StarBase_t;
struct TaskForce_t;

#define MAX_SHIPGROUPS 5
#define SHIPGROUP_MONSTER 4
#define OOB_MAX_SIDES (MAX_EMPIRES + 2)
#define OOB_MAX_RACES (MAX_EMPIRES + 1)
// The race entry that holds every minor race of a side.
#define OOB_MINOR_RACE_ENTRY RACE_NONE
// A role without a ship group (the starbase roles 6 and 7).
#define OOB_NO_GROUP (-1)

typedef struct OobGroup_t {
    uint32_t kind;             // the group's own index, written when ships are added
    uint32_t numberOfShips;
    uint32_t capacity;         // room in ship
    uint32_t pad12;
    Ship_t **ship;             // NULL while empty
} OobGroup_t;

typedef struct OobRace_t {
    uint16_t id;               // 0-4 an empire, 35 the minor races, 36-44 a monster kind
    uint8_t pad2[6];
    OobGroup_t group[MAX_SHIPGROUPS];
    StarBase_t *starbase;      // the sector's starbase when it fights with this entry
} OobRace_t;

typedef struct OobSide_t {
    uint32_t numberOfRaces;    // 1-6 for every side in use
    int32_t damage;            // hits scored plus escape credits
    OobRace_t race[OOB_MAX_RACES];
} OobSide_t;

typedef struct OrderOfBattle_t {
    Sector_t *sector;
    uint32_t battleNumber;
    uint32_t numberOfSides;    // 0 (nobody aggressive) to 7
    OobSide_t side[OOB_MAX_SIDES];
} OrderOfBattle_t;

// Builds the order of battle of the sector (the record is zeroed first;
// the sector's task-force list is sorted by id). numberOfSides stays 0 when
// nobody in the sector is aggressive. Every side opened holds a race entry;
// no more than OOB_MAX_SIDES sides are opened: a monster task force that
// would open another stays out of the battle.
void OobBuild(Sector_t *sector, OrderOfBattle_t *orderOfBattle, uint32_t battleNumber);
// Frees every group's ship array; the record's counts are asserted.
void OobFree(OrderOfBattle_t *orderOfBattle);
// Adds amount to one side's damage counter.
void OobAddSideDamage(OrderOfBattle_t *orderOfBattle, int32_t side, int32_t amount);
// Adds amount to every side's damage counter but the given one's.
void OobAddDamageToOtherSides(OrderOfBattle_t *orderOfBattle, int32_t side, int32_t amount);
// The ship group of a class role 0-9; OOB_NO_GROUP for the starbase roles
// and a role outside 0-9.
int32_t OobGroupOfRole(int32_t role);

// The text of the order of battle, as the battle choice dialog and the
// battle screen show it: the heading with the battle's star system (or
// sector), then a line per side: a monster side's name alone; another
// side's race names joined as a list, the word for ships and a colon, then
// the count of each kind of group with ships (cruisers, ships of the line,
// pickets, transports) and the side's starbase. Written into buffer, cut at
// its size (always ended); the length written.
int32_t OobDescribe(const OrderOfBattle_t *orderOfBattle, char *buffer, size_t size);
// The buffer the battle choice dialog describes its battle in.
#define OOB_DESCRIBE_SIZE 1024

// The steps of OobBuild.
// Opens the next side with the task force's race entry: the side.
OobSide_t *OobAddSide(OrderOfBattle_t *orderOfBattle, const TaskForce_t *taskForce);
// Files the task force's ships under the owner's entry of the side (entry
// 35 for a minor race), looked for from the second entry on, or appends it.
OobRace_t *OobAddRace(OobSide_t *side, const TaskForce_t *taskForce);
// Appends every ship of the task force to the group of its class role; the
// ships take the task force's cloak.
void OobAddShips(OobRace_t *race, const TaskForce_t *taskForce);
// -1, 0 or 1 by the signed 16-bit task-force id of two list items.
int OobCompareTaskForceId(const void *a, const void *b);
