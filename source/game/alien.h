// The race records of the empires and minor races (ids 0-34): whether the
// race is in the game, its home system, its treaty states, the races it has
// met and the list of its task forces.
//
// For now the race records are not built: no race has a task-force list, so
// freeing one does nothing.
//
// Main thread only.
#pragma once

#include <cstdint>

// Destroys the race's task-force id list and sets it to none (game end and
// elimination).
void AlienFreeTaskForceList(int32_t raceId);
