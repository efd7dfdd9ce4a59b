// The battle phase's state: the battles found this turn, their orders of
// battle, the battle being resolved and the battle records, shared by the
// battle phase (battle.cpp, battlefight.cpp) and its multiplayer exchange
// (battlemp.cpp).
//
// BattleEntry_t and BattleRecord_t are hashed and sent between machines in
// their file images (GBattleEntryTable, GBattleRecordTable: little-endian,
// the zero bytes zero).
//
// Main thread only; the exchange's handlers take the battle lock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/game/empireids.h"
#include "source/util/fieldtab.h"

struct OrderOfBattle_t;
struct Sector_t;

#define BATTLE_MAX_COMBAT_TURNS 50

// Battle record kinds.
#define BATTLE_RECORD_SUMMARY 1
#define BATTLE_RECORD_SHIP 2
#define BATTLE_RECORD_STARBASE 3
#define BATTLE_RECORD_MONSTER 4

// Battle record flags.
#define BATTLE_RECORD_DESTROYED 0x01
#define BATTLE_RECORD_ESCAPED 0x02
#define BATTLE_RECORD_WITHDRAWN 0x08
#define BATTLE_RECORD_BONDED 0x10

// One battle of the phase (40 bytes).
typedef struct BattleEntry_t {
    int32_t sectorRow;
    int32_t sectorCol;
    int32_t humanCount;             // human empires among the battle's empires
    uint8_t empireMask;             // bit per empire 0-4 with a race entry
    uint8_t empireMaskCopy;         // the same value
    uint8_t pad14[2];               // zero
    int32_t strengthClass[MAX_EMPIRES];  // 0 none, 1 small, 2 middle, 3 large
    int32_t reported;               // 1 once the summary result is posted
} BattleEntry_t;

// One outcome record (60 bytes): a battle's summary or one unit.
typedef struct BattleRecord_t {
    int32_t kind;                   // BATTLE_RECORD_...
    int32_t hull;                   // remaining hull points of a unit
    int32_t experience;             // a surviving ship's experience points
    uint8_t empireMask;             // the battle's empires
    uint8_t zero13;
    uint16_t race;                  // the kill race; a bond record's bonded race
    uint8_t flags;                  // BATTLE_RECORD_DESTROYED ...
    uint8_t zero17[3];
    uint32_t survivorsMask[2];      // 64 race bits, low word first
    uint32_t lostMask[2];
    uint32_t destroyedMask[2];
    uint32_t retreatedMask[2];
    int32_t battleIndex;
    uint16_t unitId;                // ship, starbase or monster ship id
    uint16_t zero58;
} BattleRecord_t;

// The file images the battle exchange sends (battlemp.cpp).
extern const FieldTable_t GBattleEntryTable;    // 40 bytes
extern const FieldTable_t GBattleRecordTable;   // 60 bytes

// The state of one battle phase; the arrays exist from the start of the
// phase to its end (NULL and 0 outside it).
typedef struct BattlePhase_t {
    BattleEntry_t *battle;              // capacity: one per engaged sector
    int32_t battleCapacity;
    int32_t battleCount;
    struct OrderOfBattle_t *orderOfBattle;  // parallel to battle
    int32_t currentBattle;              // the battle being resolved
    struct Sector_t *battleSector;      // its sector
    BattleRecord_t *record;
    int32_t recordCapacity;             // records that fit in record
    int32_t recordCount;
    int32_t outcome;                    // 1-7, of the battle just resolved
    int32_t screenResident;             // a fought battle made the battle screen resident
    int32_t failed;                     // the multiplayer battle list check failed
} BattlePhase_t;

// The phase's state (one record for the program).
BattlePhase_t *BattleGetPhase(void);
