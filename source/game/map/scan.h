// Scan coverage: which sectors each race sees, and how strongly, from its
// systems, starbases and task forces.
//
// For now the sectors' scan fields are not built: the update computes
// nothing.
//
// Main thread only.
#pragma once

// Recomputes every race's scan coverage (new game, turn step).
void ScanCoverageTurnUpdate(void);
