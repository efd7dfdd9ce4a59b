// Battles in a multiplayer game: the battle lock, and the exchange that keeps
// the machines' battles in step (the battle list check, the entities' orders,
// the battle records).
//
// For now the lock and the reset of the per-battle exchange state are built;
// the exchange itself comes with the multiplayer session.
//
// Main thread, and the network receive path under the lock.
#pragma once

#include <cstdint>
#include "source/game/empireids.h"

#define BATTLE_MP_NO_EMPIRE 255

// Creates and deletes the battle lock (program start and exit).
void BattleLockCreate(void);
void BattleLockDelete(void);
// Enter and leave the lock; nothing while it does not exist.
void BattleLockEnter(void);
void BattleLockLeave(void);

// Under the lock: the CRC slots zeroed with empire byte 255, the received
// CRC mask set to the bit of this machine's empire. At a new game, a load and
// after each multiplayer turn's orders are complete.
void BattleResetMultiplayerState(void);
// The received CRC mask (bit = empire whose battle list check arrived).
uint8_t BattleGetReceivedCrcMask(void);
