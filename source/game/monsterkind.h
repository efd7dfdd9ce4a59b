// The monster kinds: one entry per monster race 36-44 (empireids.h), in race
// order, with its ship class, the words that name it and what it does. The
// monsters, the race names, the battle screen's kind names, the combat
// engine and the strategic AI walk this one table.
#pragma once

#include <cstdint>

#include "source/game/empireids.h"

#define MONSTER_KIND_COUNT (RACE_MONSTER_LAST - RACE_MONSTER_FIRST + 1)

// A word a kind has none of.
#define MONSTER_KIND_NO_WORD (-1)
// The kind word of a kind that the battle screen calls by its race name.
#define MONSTER_KIND_RACE_NAME (-2)

// What a kind does (behaviour).
#define MONSTER_KIND_FEEDS 0x01u            // feeds on the people of the system it stands in
#define MONSTER_KIND_HOLDS_STILL 0x02u      // stands still in battle: a ram aims where it is
#define MONSTER_KIND_PLANNED_FIRST 0x04u    // its combat moves are planned before every ship's
#define MONSTER_KIND_PLANNED_LAST 0x08u     // after every ship's
#define MONSTER_KIND_LEADS_ASSAULT 0x10u    // a ship assaulting it close follows it
#define MONSTER_KIND_FIGHTS_CLOAKED 0x20u   // cloaked, it stays in the fight
#define MONSTER_KIND_PULSE 0x40u            // fires the living-ship pulse

// How the strategic AI moves a kind's monsters (moves).
#define MONSTER_MOVES_STILL 0    // the AI never moves it
#define MONSTER_MOVES_WANDER 1   // one sector at random now and then
#define MONSTER_MOVES_SEEK 2     // seeks systems, often stays in an inhabited one
#define MONSTER_MOVES_SETTLE 3   // seeks systems, stays in an inhabited one
#define MONSTER_MOVES_PROWL 4    // seeks systems as MONSTER_MOVES_SEEK

typedef struct MonsterKind_t {
    int16_t race;
    int16_t classId;         // its ship class (115-124)
    int32_t raceWord;        // its race name; MONSTER_KIND_NO_WORD: a fixed one
    int32_t nameWord;        // the word its monsters' names are made from
    int32_t kindWord;        // what the battle screen calls it: a word,
                             // MONSTER_KIND_RACE_NAME or MONSTER_KIND_NO_WORD (nothing)
    uint32_t behaviour;      // MONSTER_KIND_...
    int32_t moves;           // MONSTER_MOVES_...
} MonsterKind_t;

extern const MonsterKind_t GMonsterKinds[MONSTER_KIND_COUNT];

// The kind of a monster race, NULL for another race.
const MonsterKind_t *MonsterKindOfRace(int32_t race);
// The kind whose ship class this is, NULL for another class.
const MonsterKind_t *MonsterKindOfClass(int32_t classId);
// 1 when race is a monster kind that does all of behaviour, else 0.
int32_t MonsterKindDoes(int32_t race, uint32_t behaviour);
