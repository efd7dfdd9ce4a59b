// Territory borders: one grid map per race group that records whose
// territory each sector is, recomputed as a turn step, and the owner the
// galaxy map shows for a sector.
//
// For now the grid maps are not built: creating them only marks them as
// existing, the turn step computes nothing.
//
// Main thread only.
#pragma once

#include <cstdint>

// Creates the six border grid maps (new game, load) and frees them (game end).
void borderCreateGridMaps(void);
void borderFreeGridMaps(void);
// The turn step "borderCalculate".
void borderCalculate(void);
// 1 while the grid maps exist.
int32_t borderGridMapsExist(void);
