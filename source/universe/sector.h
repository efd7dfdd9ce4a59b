// The sector grid: one Sector_t per 5 x 5 block of map cells, the unit of
// movement, territory, exploration, scanning, battle and starbases.
//
// The records lie row after row in the galaxy's sector array (GGalaxy); a
// sector's index, row x columns + col, is also its id. A record is saved in
// the saved game's "sector.lst" block as the 104-byte image GSectorTable
// describes (the two task-force list words are written as 0).
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/containers/gdllist.h"
#include "source/game/raceset.h"
#include "source/universe/galaxy.h"

#define INVALID_SOLAR_SYSTEM_ID (-1)
#define SECTOR_NONE (-1)         // starBaseId, stellarIndex, systemId, minorRaceId: none
#define SECTOR_NAME_SIZE 8       // enough for "y18" and any 16-bit row number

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
    GdlList_t *taskForces;       // int16 ids of the real task forces, NULL when none
    GdlList_t *workingTaskForces;  // int16 ids of the planned (working-copy) ones
    int32_t scanStrength[5];     // per empire: summed scanner strength
    int32_t passage[5];          // per empire: 1 when it may pass through
} Sector_t;

#define SECTOR_FILE_SIZE 104
extern const FieldTable_t GSectorTable;

struct TaskForce_t;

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
