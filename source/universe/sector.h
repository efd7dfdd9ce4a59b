// The sector grid: one Sector_t per 5 x 5 block of map cells, the unit of
// movement, territory, exploration, scanning, battle and starbases.
//
// The records lie row after row in the galaxy's sector array (GGalaxyExt);
// a sector's index, row x columns + col, is also its id. A record is saved
// whole in the saved game's "sector.lst" block, so its 104-byte image is a
// file format: the two task-force list words stay 0 and the lists live in the
// side record SectorExt_t of the same index.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/containers/gdllist.h"
#include "source/game/raceset.h"
#include "source/universe/galaxy.h"

#define INVALID_SOLAR_SYSTEM_ID (-1)
#define SECTOR_NONE (-1)         // starBaseId, stellarIndex, systemId, minorRaceId: none
#define SECTOR_NAME_SIZE 8       // enough for "y18" and any 16-bit row number

#pragma pack(push, 4)
typedef struct Sector_t {
    SectorPos_t sectorPos;
    int16_t starBaseId;          // -1 none
    int16_t stellarIndex;        // stellar object covering the sector, -1 none
    int16_t systemId;            // star system in the sector, -1 none
    uint8_t territoryMask;       // bit e: empire e holds the sector
    uint8_t pad15;
    int32_t claim[5];            // e when empire e claims the sector, else -1
    int32_t minorRaceId;         // minor race whose system lies here, -1 none
    RaceSet explored;            // races that have explored the sector
    RaceSet scanned;             // races whose scanners cover it this turn
    uint32_t taskForces;         // pointer slots: always 0 (see SectorExt_t)
    uint32_t workingTaskForces;
    int32_t scanStrength[5];     // per empire: summed scanner strength
    int32_t passage[5];          // per empire: 1 when it may pass through
} Sector_t;
#pragma pack(pop)

static_assert(sizeof(Sector_t) == 104, "Sector_t is 104 bytes");
static_assert(offsetof(Sector_t, sectorPos) == 0);
static_assert(offsetof(Sector_t, sectorPos) + offsetof(SectorPos_t, col) == 4);
static_assert(offsetof(Sector_t, starBaseId) == 8);
static_assert(offsetof(Sector_t, stellarIndex) == 10);
static_assert(offsetof(Sector_t, systemId) == 12);
static_assert(offsetof(Sector_t, territoryMask) == 14);
static_assert(offsetof(Sector_t, pad15) == 15);
static_assert(offsetof(Sector_t, claim) == 16);
static_assert(offsetof(Sector_t, minorRaceId) == 36);
static_assert(offsetof(Sector_t, explored) == 40);
static_assert(offsetof(Sector_t, scanned) == 48);
static_assert(offsetof(Sector_t, taskForces) == 56);
static_assert(offsetof(Sector_t, workingTaskForces) == 60);
static_assert(offsetof(Sector_t, scanStrength) == 64);
static_assert(offsetof(Sector_t, passage) == 84);

// The lists of a sector: int16 task force ids, NULL when none.
typedef struct SectorExt_t {
    GdlList_t *taskForces;           // real task forces
    GdlList_t *workingTaskForces;    // planned (working-copy) task forces
} SectorExt_t;

struct TaskForce_t;

// The side record of the sector with that index (no bounds check).
SectorExt_t *SectorGetExt(int32_t index);

// Allocates rows x columns zeroed records for the galaxy's size, sets
// sectorCount and fills them (SectorTablesFill); returns the number of
// stellar objects. An existing grid is freed first.
int32_t SectorTablesCreate(void);
// Resets every record and writes the star systems' and stellar objects'
// indices into the sectors they lie in.
void SectorTablesFill(void);
// Destroys the sectors' task-force lists and frees the grid.
void SectorTablesFree(void);

int32_t SectorIndex(int32_t row, int32_t col);
void SectorPosOfIndex(int16_t index, SectorPos_t *out);
void SectorPosOfSystem(int16_t systemId, SectorPos_t *out);
int32_t SectorIndexOfSystem(int16_t systemId);
Sector_t *SectorOfSystem(int16_t systemId);
int16_t SectorSystem(int16_t index);
// "%c%d" with 'a' + col and row + 1 into text (at least SECTOR_NAME_SIZE
// bytes): the first sector is a1.
void SectorName(int32_t row, int32_t col, char *text);
// Compares two SectorPos_t, row first, then column: -1, 0 or 1. Usable as a
// list comparator.
int SectorPosCompare(const void *a, const void *b);
void SectorMaskAnd(RaceSet *out, const RaceSet *a, const RaceSet *b);
// Sum of the ship counts of the task forces in the sector whose owner is the
// given race.
int32_t SectorOwnerShipCount(SectorPos_t position, int32_t owner);
// Every sector held as territory by empire a becomes explored by race b.
void SectorShareExplored(int32_t empireA, int32_t raceB);
// Takes the task force's id out of the real list of the sector at its
// sectorPos (a list left empty is destroyed), then out of the working list
// when it is there (that list stays, even empty). An id that is not in the
// real list is fatal.
void SectorRemoveTaskForce(const TaskForce_t *taskForce);
// The same for an id, owner and sector given apart.
void SectorRemoveTaskForceId(int16_t taskForceId, int32_t owner, SectorPos_t sectorPos);
// Appends a task force id to a sector's real or working list (the list is
// created when missing).
void SectorAddTaskForceId(int32_t index, int16_t taskForceId);
void SectorAddWorkingTaskForceId(int32_t index, int16_t taskForceId);

// Generation: moves the star systems and stellar objects of every sector off
// its edge cells, two occupants onto a diagonal of the inner 3 x 3 cells.
void SectorSpreadObjects(void);

// Builds the set of races that received a home system into the game
// record's racesInGame, loads their race records and returns their number.
int32_t RaceLoadGameRaces(void);
