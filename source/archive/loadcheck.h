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
// whose stored check values are verified.
int32_t LoadCheckFile(const char *path, char *reason, size_t size);
