// A battle phase built by hand for the battle exchange's suite and fuzz
// target: the phase's battle list, its current battle (the first) with its
// sector, and the room for records.
#pragma once

#include <cstdint>

#include "source/game/gameinfo.h"
#include "source/game/military/battlestate.h"
#include "source/universe/galaxy.h"

// A battle in the sector between the empires of the mask; its human count
// from the game's human mask.
inline BattleEntry_t BattleTestEntry(SectorPos_t at, uint8_t empireMask)
{
    BattleEntry_t entry = {};
    entry.sectorRow = at.row;
    entry.sectorCol = at.col;
    entry.empireMask = empireMask;
    entry.empireMaskCopy = empireMask;
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        entry.humanCount += (empireMask & GCurrentGame.humanMask & (1u << e)) != 0;
    return entry;
}

// The phase: count battles, battle 0 current in the sector, no record yet
// in room records.
inline void BattleTestSetPhase(BattleEntry_t *battles, int32_t count, Sector_t *sector, BattleRecord_t *records,
                               int32_t room)
{
    BattlePhase_t *phase = BattleGetPhase();
    phase->battle = battles;
    phase->battleCapacity = count;
    phase->battleCount = count;
    phase->currentBattle = 0;
    phase->battleSector = sector;
    phase->record = records;
    phase->recordCapacity = room;
    phase->recordCount = 0;
}
