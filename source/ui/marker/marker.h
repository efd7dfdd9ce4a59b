// The galaxy map's marker pop-up: the menu that opens on a marked sector.
//
// For now the pop-up is not built: it is never shown and hiding it does
// nothing. Blocking works: while turn processing blocks it, it may not open.
//
// Main thread only.
#pragma once

#include <cstdint>

// 1 while the pop-up is shown.
int32_t MarkerIsShown(void);
// Hides it.
void MarkerHide(void);
// Blocks the pop-up from opening (turn processing) and allows it again.
void MarkerBlock(void);
void MarkerUnblock(void);
// 1 while blocked.
int32_t MarkerIsBlocked(void);
