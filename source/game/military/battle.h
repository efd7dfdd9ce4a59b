// Battles: finding the sectors where hostile task forces meet, deciding how
// each battle is fought (on the battle screen or abstractly), resolving it
// and writing its outcome back into the game.
//
// For now only the module's start-up is built: the battle state starts
// empty and the battle lock exists. Battles themselves come later.
//
// Main thread only (the lock guards the state that network messages reach).
#pragma once

#include <cstdint>

// Program start: no battle, record counters 0, the battle lock created.
void BattleStartup(void);
// Program exit: the battle lock deleted.
void BattleShutdown(void);
// 1 after BattleStartup.
int32_t BattleIsStarted(void);
