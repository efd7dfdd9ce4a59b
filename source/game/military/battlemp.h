// Battles in a multiplayer game: the battle lock, and the exchange that keeps
// the machines' battles in step: the battle list check, each human's combat
// orders, the per-combat-turn check of the combat state and the battle
// records of the battles only some machines fought.
//
// Every machine runs the battle phase itself; the messages below go to all
// other players through the multiplayer layer, and the receivers run from
// the message dispatcher inside the battle code's waits. A message that is
// wrong in any way (size, an empire other than its sender's, a battle or a
// unit that does not exist or is not the sender's, a second one where one is
// expected, no room) is dropped with a line on the standard error, and the
// game goes on. Only a check value that differs from this machine's (the
// battle list's CRC, a heartbeat's combat turn, seed or event CRCs) ends the
// program, through the assertion path, naming the peer.
//
// The waits run the shell's idle pass (ViewMainModalIdle); without one they
// do not wait. Outside a multiplayer game with an open session every entry
// point of the exchange does nothing (or answers 1).
//
// The battle phase calls, in this order: BattleMpAllocate (before any
// message of the phase can come: messages of battles it has no state for are
// dropped) and BattleMpSetExpectedRecords, then BattleCheckListCrc; during each fought
// battle BattleSendEntityOrders, BattleSendTurnMessage and
// BattleSendHeartBeat; after the battles BattleExchangeRecords, then
// BattleReadRecordMessage until it answers 0, and BattleMpFree.
//
// Main thread; the receivers take the battle lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include "source/game/empireids.h"
#include "source/util/fieldtab.h"

// Message types.
#define BATTLE_MSG_ORDERS 110
#define BATTLE_MSG_RECORDS 111
#define BATTLE_MSG_LIST_CRC 112
#define BATTLE_MSG_HEARTBEAT 134
#define BATTLE_MSG_TURN 135

// Each message travels as the file image of its table (battlemp.cpp);
// the pad members are 0 and not sent.
// Message 110: one unit's orders. Fields that do not apply to the unit are 0.
typedef struct BattleOrdersMessage_t {
    int32_t turn;            // the game turn; -1 marks a free slot
    int32_t battleNumber;
    int32_t sectorRow;       // of the battle
    int32_t sectorCol;
    int32_t group;           // the unit's combat group (-1 a starbase)
    int32_t entity;          // the unit's entity index
    uint16_t unitId;         // ship id or starbase id
    uint16_t targetShipId;   // the target's ship or starbase id when it is a locked unit, else 0
    int32_t order;           // ship: tactic 1-13
    int32_t target;          // entity (locked or a starbase's) or group index, -1 none
    int32_t baseFlags;       // starbase: bit 0 hold fire
    int32_t targetLocked;    // ship: bit 0 the target is an entity
    int32_t commanded;       // ship: bit 0 commanded by its player this turn
} BattleOrdersMessage_t;

// Message 112: a machine's battle list CRC.
typedef struct BattleListCrcMessage_t {
    uint8_t empire;          // the sender's, 0-4
    uint8_t zero1;
    uint16_t crc;            // CRC-16 of the battle list
} BattleListCrcMessage_t;

// Message 134: the combat state after a combat turn.
typedef struct BattleHeartBeatMessage_t {
    uint8_t empireId;        // the sender's, 0-4
    uint8_t pad1[3];         // zero
    int32_t battleNumber;
    int32_t combatTurn;
    int32_t seed;            // the combat generator's
    uint16_t crc[2];         // CRC-16 of the event payloads, of the event headers
} BattleHeartBeatMessage_t;

// Message 135: a human's orders of the combat turn are complete.
typedef struct BattleTurnMessage_t {
    uint32_t battleNumber;
    uint32_t empireMask;     // the sender's empire bit alone
} BattleTurnMessage_t;
extern const FieldTable_t GBattleOrdersMessageTable;     // 48 bytes
extern const FieldTable_t GBattleListCrcMessageTable;    // 4 bytes
extern const FieldTable_t GBattleHeartBeatMessageTable;  // 20 bytes
extern const FieldTable_t GBattleTurnMessageTable;       // 8 bytes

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
// The per-phase slots: slotCount received order messages and the per-battle
// state of slotCount battles (the phase's start, at least one per battle);
// freed at its end with every record message not read.
void BattleMpAllocate(int32_t slotCount);
void BattleMpFree(void);
// The records the phase waits for from other machines (human empires - 1
// at the phase's start), less those that came already and those of players
// who left. BattleMpAllocate empties the record queue.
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
// Appends one queued record message to the phase's records (a record equal
// to one held already is not added again: two machines that fought one
// battle send the same records); 1 while one was read, 0 when the queue is
// empty.
int32_t BattleReadRecordMessage(void);

// The receivers, called by the message dispatcher with the message id of the
// receive queue and the sending player.
void BattleReceiveEntityOrders(int32_t messageId, uint32_t sender);  // 110
void BattleReceiveRecords(int32_t messageId, uint32_t sender);       // 111
void BattleReceiveListCrc(int32_t messageId, uint32_t sender);       // 112
void BattleReceiveHeartBeat(int32_t messageId, uint32_t sender);     // 134
void BattleReceiveTurnMessage(int32_t messageId, uint32_t sender);   // 135
// The player of the empire left the game: its records, turn messages and
// heartbeats are no longer awaited (until the next reset).
void BattleRecordSenderLeft(int32_t empire);

// What the exchange holds (diagnostics and tests).
// Order slots in use.
int32_t BattleMpPendingOrders(void);
// A battle's turn mask and heartbeat mask (0 for a battle without state).
uint8_t BattleMpGetTurnMask(int32_t battleNumber);
uint8_t BattleMpGetHeartBeatMask(int32_t battleNumber);
// Record messages still awaited, and those queued and not read.
int32_t BattleMpGetExpectedRecords(void);
int32_t BattleMpQueuedRecordMessages(void);
// The human empires still awaited (the game's human mask without the
// empires whose player left).
uint8_t BattleMpHumanMask(void);
