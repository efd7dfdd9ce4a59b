// Monsters: the roaming monster task forces, the index of the galaxy's
// monsters and the turn step in which they move and act.
//
// For now the monsters are not built: the index only marks itself as
// existing, and the turn step does nothing.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/universe/galaxy.h"

// Creates the monster index from the galaxy's monster list (new game and
// load), and frees it (game end).
void MonsterIndexCreate(void);
void MonsterIndexFree(void);
// The turn step.
void MonsterProcessTurn(void);
// 1 while the index exists.
int32_t MonsterIndexExists(void);
// 1 when a task force of the galaxy's monster list stands in the sector.
int32_t MonsterAtSectorPos(SectorPos_t position);
