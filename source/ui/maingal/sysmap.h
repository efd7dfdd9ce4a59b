// The galaxy screen's system mini-map: the panel that shows the selected
// star system with its planets.
//
// For now the panel is not built: hiding it for a turn and showing it again
// only keep the flag that it was closed for the turn.
//
// Main thread only.
#pragma once

#include <cstdint>

// Closes the panel before a turn is processed.
void SysMapHideForTurn(void);
// Re-creates it after the turn (when it was closed for the turn).
void SysMapShowAfterTurn(void);
// 1 between SysMapHideForTurn and SysMapShowAfterTurn.
int32_t SysMapIsHiddenForTurn(void);
