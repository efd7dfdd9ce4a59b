// Battles: finding the sectors where hostile task forces meet, deciding how
// each battle is fought (on the battle screen or abstractly), resolving it
// and writing its outcome back into the game.
//
// For now only the module's start-up is built: the battle state starts
// empty and the battle lock exists. Battles themselves come later; the
// military step already calls the battle phase, which does nothing yet.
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
// The battle phase of the military step, over its engaged sectors: 1, or 0
// when the multiplayer battle list check failed. For now no battle is found
// and the result is 1.
int32_t BattleProcessTurn(void);
