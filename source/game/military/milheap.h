// The fleet heaps: the ships, the task forces, the players' working task
// forces, the task forces in stasis and the military step's scratch sets,
// with the ship and task-force id counters.
//
// The heaps and the counters are complete; their saved-game blocks and the
// engaged-sector checksum come later.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "lib/containers/gheap.h"

#define MILITARY_HEAP_CAPACITY 32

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
