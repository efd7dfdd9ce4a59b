// The check of a saved game before it is loaded.
//
// LoadCheckFile reads every block of the archive open for reading and
// checks it against the others, changing nothing of the running game: the
// check value of every stored block; the presence of every required block;
// every count against its block's size (the heaps' counts against their
// nodes); every id against its table (star systems, structures 0-317, ship
// classes 0-124, the ships and task forces that other records name, sectors
// inside the saved grid, task forces of 0 to 9 ships); every enumerated
// value in its range (owners, morale 1-200, missions, controller kinds); and
// the blocks of the modules that check their own (research, ship names, the
// AI, the generator state, the orders). Only a file that passes is loaded.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#define LOADCHECK_REASON_SIZE 160

// 1 when the open archive holds a whole, sound saved game; else 0 with what
// is wrong in reason (size bytes, NUL-terminated). path: the archive's file,
// whose stored check values are verified first; then the groups of blocks
// are checked in the saved game's order (GLoadSaveBlocks, loadsave.h).
int32_t LoadCheckFile(const char *path, char *reason, size_t size);

// What the check has learnt of the file so far.
struct LoadCheck_t;

// The checks of the groups, as GLoadSaveBlocks names them: 1, or 0 with the
// reason in c. Each learns what the later ones check against.
int32_t LoadCheckRecord(LoadCheck_t *c);      // the generator state and the game record
int32_t LoadCheckGalaxy(LoadCheck_t *c);      // the galaxy's blocks
int32_t LoadCheckEmpires(LoadCheck_t *c);     // the races' records and the empires
int32_t LoadCheckStructures(LoadCheck_t *c);
int32_t LoadCheckOrders(LoadCheck_t *c);
int32_t LoadCheckResults(LoadCheck_t *c);
int32_t LoadCheckResearch(LoadCheck_t *c);
int32_t LoadCheckIncidents(LoadCheck_t *c);   // the pending events
int32_t LoadCheckTreaties(LoadCheck_t *c);
int32_t LoadCheckFleets(LoadCheck_t *c);      // the fleet heaps and the races' task forces
int32_t LoadCheckShipNames(LoadCheck_t *c);
int32_t LoadCheckIntel(LoadCheck_t *c);
int32_t LoadCheckAI(LoadCheck_t *c);
