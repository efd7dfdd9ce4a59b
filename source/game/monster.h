// Monsters: the roaming monster task forces, the index of the galaxy's
// monsters and the turn step in which they move and act.
//
// For now the monsters are not built: the index only marks itself as
// existing, and the turn step does nothing.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/universe/galaxy.h"

// Creates the monster index from the galaxy's monster list (new game and
// load), and frees it (game end).
void MonsterIndexCreate(void);
void MonsterIndexFree(void);
// The turn step.
void MonsterProcessTurn(void);
// 1 while the index exists.
int32_t MonsterIndexExists(void);
// 1 when a task force of the galaxy's monster list stands in the sector.
int32_t MonsterAtSectorPos(SectorPos_t position);

// Monster race 42, the guardians of a home system: its record, present
// while the race is not in the game record's dead races. Its treaty state
// toward a race is MONSTER_RACE42_HOSTILE when the guardians fight it.
#define MONSTER_RACE_42 42
#define MONSTER_RACE42_HOSTILE 4
#define MONSTER_RACE42_RACES 45   // treaty states for race ids 0-44

typedef struct MonsterRace42_t {
    int16_t homeSystem;           // the system it guards, -1 none
    uint8_t pad2[2];
    int32_t treatyState[MONSTER_RACE42_RACES];
} MonsterRace42_t;

extern MonsterRace42_t GMonsterRace42;

// 1 while the race-42 record is present (race 42 not dead).
int32_t MonsterRace42Present(void);
// 1 when race 42 is hostile toward the race in battle: always without its
// record; else, when an empire owns its home system, when that empire is at
// war with the race; when none does, when its treaty state toward the race
// is MONSTER_RACE42_HOSTILE. A record without a home system is an
// assertion ("system != 0").
int32_t MonsterRace42IsHostileTo(int32_t race);
