// The per-turn synchronisation check of a multiplayer game: after each
// processed turn every machine sends its turn number, its game generator's
// state and four checksums of its game state, and compares the heartbeats of
// the others with its own; a difference ends the game with a report.
//
// For now the checksums of the game state are not computed (they stay 0) and
// no received heartbeat is taken in: the heartbeat goes to the session's
// players when one is open, and the check finds nothing to compare.
// Clearing is complete.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/util/fieldtab.h"
#include "source/util/random.h"


// The payload of the heartbeat message, sent as the 304-byte image of
// GHeartBeatTable.
typedef struct HeartBeat_t {
    int32_t turn;             // the turn just processed; -1 in an empty slot
    SeedInfo_t generator;     // the game generator's state, the other seeds 0
    uint8_t senderEmpire;
    uint16_t crcTF;
    uint16_t crcShip;
    uint16_t crcMilSector;
    uint16_t crcSolarBld;
} HeartBeat_t;

#define HEARTBEAT_SIZE 304
extern const FieldTable_t GHeartBeatTable;

// Sets the four local checksums to 0 and empties the five stored heartbeats
// (all bytes 0xFF).
void HeartBeatClear(void);
// Builds this machine's heartbeat and sends it to all, then compares every
// stored heartbeat with this machine.
void HeartBeatSendAndCheck(void);
// The stored heartbeat of an empire (read-only), NULL for an id out of range.
const HeartBeat_t *HeartBeatGetStored(int32_t empireId);
