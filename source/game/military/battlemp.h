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

// The exchange during one battle phase. Each does nothing (or answers 1) in
// a single-player game.
// The per-phase slots: slotCount received order messages and one state
// entry per slot (the phase's start); freed at its end.
void BattleMpAllocate(int32_t slotCount);
void BattleMpFree(void);
// The records the phase still waits for from other machines (human empires
// - 1 at the phase's start).
void BattleMpSetExpectedRecords(int32_t count);
// The battle list check once the phase's battles are built: 1, or 0 when the
// machines' lists differ.
int32_t BattleCheckListCrc(void);
// One ship's or starbase's orders to the other machines (an entity index).
void BattleSendEntityOrders(int32_t entityIndex);
// The stored orders of the other machines' units applied to the current
// battle.
void BattleApplyReceivedOrders(void);
// After each combat turn: the combat state check with the other machines.
void BattleSendHeartBeat(void);
// After the player's orders of a combat turn: waits for the other humans'.
void BattleSendTurnMessage(void);
// After every battle of the phase: this machine's records out, the others'
// awaited.
void BattleExchangeRecords(void);
// Appends one queued record message to the phase's records; 1 while one was
// read, 0 when the queue is empty.
int32_t BattleReadRecordMessage(void);
