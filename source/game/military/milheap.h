// The fleet heaps: the ships, the task forces, the players' working task
// forces, the task forces in stasis and the military step's scratch sets,
// with the ship and task-force id counters, their saved-game blocks and the
// engaged-sector checksum.
//
// Ids are 16-bit in the records while the counters are 32-bit: the counters
// hand out ids 0 to 32767 only (MILITARY_MAX_ID), so no real id ever wraps
// into the negative ids of planned task forces. A long game uses more ids
// than that (the computer players split and merge task forces all the
// time): past the last id a counter starts again from 0 and passes over
// every id a ship, task force, working copy or task force in stasis still
// holds, so the ids freed longest ago come back first. The highest ids
// handed out since the game was made or loaded are kept for the soak runs'
// reports.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "lib/containers/gheap.h"
#include "source/universe/galaxy.h"

#define MILITARY_HEAP_CAPACITY 32
#define MILITARY_MAX_ID 32767

// Block names of the saved game.
#define MILITARY_SHIP_NODES "GShipList"
#define MILITARY_TFORCE_NODES "GTForceList"
#define MILITARY_WORKING_NODES "GWTForce"
#define MILITARY_STASIS_NODES "GTFStasis"
#define MILITARY_SHIP_HEAD "GShipHead"
#define MILITARY_TFORCE_HEAD "GTForceHd"
#define MILITARY_WORKING_HEAD "GWTForceHd"
#define MILITARY_STASIS_HEAD "GTFStasisHd"
#define MILITARY_SHIP_COUNTER "ShipCntr"
#define MILITARY_TFORCE_COUNTER "TForceCntr"

extern GHeap_t *GShipList;     // Ship_t by ship id
extern GHeap_t *GTForceList;   // TaskForce_t by task force id
extern GHeap_t *GWTForce;      // the working copies, by task force id
extern GHeap_t *GTFStasis;     // TaskForce_t by task force id
extern int32_t ShipCntr;       // the next ship id
extern int32_t TForceCntr;     // the next task force id

// New game: creates the seven heaps with capacity 32, both counters 0.
void MilitaryInitHeaps(void);
// The same with the given capacities for the first four (the load).
void MilitaryCreateHeaps(uint32_t shipCapacity, uint32_t taskForceCapacity, uint32_t workingCapacity,
                         uint32_t stasisCapacity);
// Game end: frees the sectors' task-force lists, then every heap.
void MilitaryFreeHeaps(void);
// Sorts the task-force heap, the engaged-sector set and the ship heap by
// their own order.
void MilitarySortHeaps(void);
// 1 while the heaps exist.
int32_t MilitaryHeapsExist(void);

// The next ship id no ship holds (ShipCntr, which then moves on, from
// MILITARY_MAX_ID back to 0), or -1 after the assertion "ship id counter
// exhausted" when every id is held.
int32_t MilitaryTakeShipId(void);
// The same for task forces (TForceCntr, "task force id counter exhausted").
int32_t MilitaryTakeTaskForceId(void);
// The highest id handed out since the heaps were made or loaded (after a
// load: the counter's value less one); -1 when none.
int32_t MilitaryPeakShipId(void);
int32_t MilitaryPeakTaskForceId(void);

// The saved blocks, into the archive open for writing: the four node blocks
// (each heap's element storage, capacity x the file image's size, each
// element in its file image and the unused slots written as 0; an empty
// heap gives an empty block), the four header blocks (GHeapEncodeHeader)
// and the two 4-byte counters. 1, or 0 when a block could not be written.
int32_t MilitarySave(void);
// Reads them back from the archive open for reading. Every block is checked
// before any heap changes: a node block that is not a whole number of nodes,
// a header that is not a 40-byte header of the file image's size, whose
// count is negative or above its node block's nodes, or a counter block that
// is not 4 bytes or outside 0..MILITARY_MAX_ID + 1 is damage: 0 then, with
// the heaps and counters as they were. In a multiplayer game the working
// heap is read from the real task-force blocks and every ship of every real
// task force gets that task force's id. Then the task-force heap, the
// engaged sectors and the ship heap are sorted. 1 when read.
int32_t MilitaryLoad(void);

// The set of sectors with a battle this turn (filled by the military turn).
GHeap_t *MilitaryEngagedSectors(void);
// The military step's other two sets: copies of the task forces on the
// intercept mission, and the sectors whose systems are attacked.
GHeap_t *MilitaryInterceptors(void);
GHeap_t *MilitaryAttackSectors(void);
// CRC-16 of the engaged sectors in array order, 8 bytes each (row then
// column, little-endian); 0 for none.
uint32_t MilitaryEngagedSectorsCrc(void);
