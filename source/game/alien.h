// The race records of the empires and minor races (ids 0-34): whether the
// race takes part, its home system, the list of its task forces, the races
// it has met and, for a minor race, its treaty state with each empire and
// its diplomacy status. The empires use their record for the task-force list
// only; the rest of their state is in the empire record.
//
// GAliens is saved whole as the saved game's "alienInfo" block, each record
// the 64-byte image that GAlienInfoTable describes. Monsters (36-44) have no
// record.
//
// A dead race (its bit in the game record's deadRaces) has no record to use:
// every operation that needs the record checks that the race is alive.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/containers/gdllist.h"
#include "source/game/raceset.h"

#define ALIEN_RECORD_COUNT RACE_MAX   // race ids 0-34
#define ALIEN_INFO_SIZE 64
#define ALIEN_INFO_BLOCK "alienInfo"
#define ALIEN_TF_BLOCK "alienTFInfo"   // followed by the race id

// treatyState values (a minor race towards an empire).
#define ALIEN_TREATY_NONE 0
#define ALIEN_TREATY_FRIENDSHIP 1
#define ALIEN_TREATY_AFFILIATION 2
#define ALIEN_TREATY_MEMBERSHIP 3
#define ALIEN_TREATY_WAR 4

// diplomacyStatus values.
#define ALIEN_STATUS_INDEPENDENT 0
#define ALIEN_STATUS_SUBJUGATED 1
#define ALIEN_STATUS_MEMBER 2

// Detail sub-kind of the economy result that reports an eliminated race.
#define ALIEN_RESULT_ELIMINATED 73
#define ALIEN_RESULT_ELIMINATED_FLAGS 16

typedef struct AlienInfo_t {
    int32_t present;            // 1 while the race takes part (and is alive)
    int16_t homeSystem;
    GdlList_t *taskForceIdList; // int16 ids (Strategic pool); NULL for an absent or eliminated race
    RaceSet racesMet;           // minor races; the empires keep theirs in the empire record
    int32_t treatyState[5];     // ALIEN_TREATY_... towards each empire
    int32_t diplomacyStatus;    // ALIEN_STATUS_...
} AlienInfo_t;

// The ALIEN_INFO_SIZE-byte file image of a record: its 20 reserved bytes
// and its task-force list pointer written as 0.
struct FieldTable_t;
extern const FieldTable_t GAlienInfoTable;

extern AlienInfo_t GAliens[ALIEN_RECORD_COUNT];

// The record of a race for a new game: all 0; a race in the game's
// racesInGame becomes present with its home system (GRaceHomeSystem) and a
// new empty task-force list. The race must not be dead ("alien!=NULL").
void AlienInit(int32_t raceId);

// The record of a live race 0-34, NULL for a dead race or another id.
AlienInfo_t *AlienGetLive(int32_t raceId);
// The task-force list of a race (NULL when it has none).
GdlList_t *AlienGetTaskForceList(int32_t raceId);

// Appends the id to the race's list unless it is there (a race that takes
// no part has no list: nothing). A dead race: the assertion "Live Race
// returned NULL!" (nothing when the handler returns).
void AlienAddTaskForce(int32_t raceId, int16_t taskForceId);
// Unlinks and frees the id; 0 when the list does not hold it. The race must
// be alive ("alien!=NULL").
int32_t AlienRemoveTaskForce(int32_t raceId, int16_t taskForceId);
// Destroys the race's task-force list and sets it to none (game end and
// elimination). The race must be alive.
void AlienFreeTaskForceList(int32_t raceId);
// Game teardown: every race's task-force list that exists is freed, a dead
// race's too.
void AlienFreeAllTaskForceLists(void);
// A race that lost its last system or its population leaves the game: its
// fleets and computer player go, every empire hears of it, its bit is set
// in deadRaces and it is no longer present.
void AlienEliminate(int32_t raceId);

// 1 when the two races have a treaty: two empires in alliance or peace, an
// empire and a minor race in friendship, affiliation or membership (either
// order). Two minor races are no valid question (assertion "0").
int32_t AlienHasTreaty(int32_t raceA, int32_t raceB);
// The races the race has met, without the dead ones and itself, into *out;
// returns how many of ids 0-34 that set holds.
int32_t AlienGetRacesMet(int32_t raceId, RaceSet *out);
// An empire: its systems with a shipyard; a minor race: 1 when it is in the
// game and its home system has a shipyard, else 0.
int32_t AlienCountShipyardSystems(int32_t raceId);

// Saved game: the 35 records as "alienInfo", then the task-force list block
// "alienTFInfo<race>" of every present race, into / from the archive that is
// open at the time. Write: 1, or 0 when a block cannot be written. Read: 1,
// or 0 when "alienInfo" is missing or damaged (nothing is changed then).
int32_t AlienLoadSaveWrite(void);
int32_t AlienLoadSaveRead(void);
