// Monsters: single-ship task forces of the monster races 36 to 44, made by
// the random events, the new-game set-up and a monster that breeds. In the
// turn step three kinds of monster feed on the people of the system they
// stand in; the blight (race 36) can wipe a system out and breed. The module
// keeps an index of every monster by race, rebuilt each turn, and the state
// that names the new monsters and times the ones sent against a dominant
// empire (MonsterIncidentDue).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/game/empireids.h"
#include "source/universe/galaxy.h"

// The economy result of a monster's feeding: detail code 64, flags 4.
#define MONSTER_RESULT_ATTACK 64
#define MONSTER_RESULT_FLAGS 4

// The most blights that breed at all.
#define MONSTER_BLIGHT_BREED_LIMIT 16
// The first serial number of the blight's names and the first number of the
// drone's names.
#define MONSTER_BLIGHT_SERIAL_START 233
#define MONSTER_DRONE_COUNTER_START 1

// The animation strips of a world the blight has eaten, by the planet's size
// class 0, 1 and 2 (the archive's members; the builder refuses an archive
// that lacks one).
inline constexpr const char *MonsterAshAnimations[3] = {"brgs.ani", "brgm.ani", "brgl.ani"};

// One entry of the monster index.
#pragma pack(push, 4)
typedef struct MonsterEntry_t {
    int16_t race;
    int16_t taskForceId;
} MonsterEntry_t;
#pragma pack(pop)
static_assert(sizeof(MonsterEntry_t) == 4, "MonsterEntry_t is 4 bytes");

// The state that steers the draws of monsters: kept with the saved game
// (the tail of the generator's block) so that a loaded game draws as the
// uninterrupted one.
typedef struct MonsterDrawState_t {
    int32_t lastSentTurn;   // the turn MonsterIncidentDue last said yes, 0 never
    int32_t blightSerial;   // the next blight's serial number
    int32_t droneCounter;   // the next drone's number
} MonsterDrawState_t;

// Makes a monster of the race (36-44) in the sector and returns its task
// force id, -1 when no ship or task force could be made. The task force
// stands in its sector's lists and in the working heap; the caller enters it
// in the galaxy's monster list.
int32_t MonsterCreate(int32_t row, int32_t col, int32_t race);
// The turn step: every monster of the list acts, then the index is rebuilt.
void MonsterProcessTurn(void);
// 1 when a task force of the galaxy's monster list stands in the sector.
int32_t MonsterAtSectorPos(SectorPos_t position);

// New game and load: the index made from the galaxy's monster list (the
// blight count with it) and the last-monster turn 0. The naming counters
// are set by MonsterResetDrawState (new game) or MonsterSetDrawState (load).
void MonsterIndexCreate(void);
// Clears the index and fills it from the monster list again.
void MonsterIndexRebuild(void);
void MonsterIndexFree(void);
// 1 while the index exists.
int32_t MonsterIndexExists(void);
// The index entries in order (race, then task force id) and their number.
int32_t MonsterIndexCount(void);
const MonsterEntry_t *MonsterIndexGet(int32_t n);
// The number of blights counted by the last rebuild and raised by each new
// one.
int32_t MonsterBlightCount(void);
// The monster race of a monster ship class (115-124), -1 for another class.
int32_t MonsterRaceOfClass(int32_t classId);
// The ship class of a monster race, -1 for another race.
int32_t MonsterClassOfRace(int32_t race);

// 1 when a monster may be sent against a dominant empire now (recording the
// turn), else 0: by difficulty an interval of 400, 300, 200, 100 or 50 turns
// and, below difficulty 5, no more than 1, 2, 4 or 8 blights; an empire
// whose fleet strength passes 1.25 x the build cost of class 115.
int32_t MonsterIncidentDue(void);

// The draw-steering state: fresh at every new game, read and set with the
// saved game.
void MonsterResetDrawState(void);
void MonsterGetDrawState(MonsterDrawState_t *out);
void MonsterSetDrawState(const MonsterDrawState_t *state);

// Monster race 42, the guardians of a home system: its record, present
// while the race is not in the game record's dead races. Its treaty state
// toward a race is MONSTER_RACE42_HOSTILE when the guardians fight it.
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
