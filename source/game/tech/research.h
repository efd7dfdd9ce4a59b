// Research: every race's research record (the points and levels of the seven
// research fields and the structures available to it), the empires' shares
// of their research output among fields 0-5, the minor races' advancement,
// and the turn step that turns points into levels. Field 6, the combined
// field, gathers no points: it rises when every other field has reached its
// next level. The state is saved as the block "techinfo".
//
// Research reaches modules not built yet through their entry points, which do
// nothing for now: the structures a new tech makes available and the ship
// lists (source/game/tech/techresult.h), the refit of obsolete ships, and the
// rebuilding of a minor race's home world at its new level
// (source/game/setup/civ.h).
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/game/tech/techformat.h"
#include "source/game/turn/orders.h"

#define RESEARCH_NO_SLOT 3200          // index table: the race is not in the game
#define RESEARCH_NO_LEVEL 3200         // lowestNew before any field rose
#define RESEARCH_FIELDS TECH_POINT_FIELD_COUNT
#define RESEARCH_MINOR_TOP_LEVEL 9
#define RESEARCH_BLOCK "techinfo"
#define RESEARCH_WORK_AREA_SIZE 112

// An empire's shares of its research output; its 20-byte image is
// GResearchAllocationTable's.
typedef struct ResearchAllocation_t {
    int32_t futureReached;              // 1 when a future level was reached this turn
    int16_t futureLevel;                // the future level reached (tech level - 10)
    int16_t shares[RESEARCH_FIELDS];    // percent of the output for fields 0-5
} ResearchAllocation_t;
// A minor race's advancement; its 8-byte image is GMinorResearchTable's.
typedef struct MinorResearch_t {
    int16_t level;       // 0-9
    int16_t chance;      // percent chance of advancing this turn
    int16_t base;        // from the race record
    int16_t increment;   // from the race record
} MinorResearch_t;
#define RESEARCH_ALLOCATION_FILE_SIZE 20
#define MINOR_RESEARCH_FILE_SIZE 8
extern const FieldTable_t GResearchAllocationTable;
extern const FieldTable_t GMinorResearchTable;

// Layout of the block "techinfo" (n = the record count).
#define RESEARCH_BLOCK_INDEX 2
#define RESEARCH_BLOCK_ALLOCATIONS 72
#define RESEARCH_BLOCK_MINORS 172
#define RESEARCH_BLOCK_SIZE(n)                                                                 \
    (RESEARCH_BLOCK_MINORS + MINOR_RESEARCH_FILE_SIZE * ((n) - RACE_MINOR_FIRST) + \
     RESEARCH_RECORD_FILE_SIZE * (n))
#define RESEARCH_BLOCK_MIN_RECORDS 5
#define RESEARCH_BLOCK_MAX_RECORDS 35

// New game, after galaxy generation: a research record for every race in
// the game from its start record of "racetech.tec" (empires at their
// civilisation level, minor races about the game's minor tech level, drawn),
// the shares 17, 17, 17, 17, 16, 16, the minor races' chances.
void ResearchInit(void);
// The turn step: the research orders, every empire's advance, every minor
// race's, the tech results and the refits.
void ResearchTechProcessTurn(void);
// At exit and game end, when research state exists: frees the buildable ship
// lists and the research tables.
void ResearchFree(void);
// 1 while research state exists.
int32_t ResearchIsAllocated(void);

// The race's research record, its seven field entries and its set of
// available structures. A race without a research slot ends the program
// ("Invalid race research index\n"; NULL should it return).
ResearchRecord_t *ResearchGetRecord(int32_t raceId);
ResearchFieldEntry_t *ResearchFieldEntries(int32_t raceId);
uint32_t *ResearchStructureSet(int32_t raceId);
// The race's level in field 0-6; 0 for a race without research (a monster,
// no race, a race not in the game, or no game).
int32_t ResearchFieldLevel(int32_t raceId, int32_t field);
// The allocation of empire 0-4 (NULL for any other id).
ResearchAllocation_t *ResearchAllocation(int32_t empireId);
// The index table (35 entries, RESEARCH_NO_SLOT for a race not in the game)
// and the number of records.
const int16_t *ResearchIndexTable(void);
uint16_t ResearchRecordCount(void);
// The highest level a major empire has reached (it bounds the minor races).
uint16_t ResearchHighestLevel(void);
// 1 when the empire's field rose this turn.
int32_t ResearchFieldAdvanced(int32_t empireId, int32_t field);
// The minor race's advancement (asserts "Invalid minor research index\n"
// for a race without a minor slot; NULL should it return).
MinorResearch_t *ResearchMinor(int32_t raceId);

// The points needed to reach a level of a field: the tree's cost up to level
// 10, (level - 10) x (level - 9) x the cost of level 10 above it.
uint32_t ResearchLevelCost(int32_t field, int32_t level);
// Adds to the accumulated points of the race's field.
void ResearchAddPoints(int32_t raceId, int32_t field, int32_t amount);
// Intelligence operations on field 0-5 (6: all six at once), percent of the
// victim's points: 1 when points moved (their number in *amount), else 0
// (*amount 0). Sabotage destroys them; theft hands them to the thief's
// same field.
int32_t ResearchSabotage(int32_t raceId, int32_t field, int32_t percent, int32_t *amount);
int32_t ResearchSteal(int32_t thiefId, int32_t victimId, int32_t field, int32_t percent, int32_t *amount);
// a's tech standing against b, rounded: 0 unless both are live empires.
int32_t ResearchStanding(int32_t a, int32_t b);
// 1 when the empire's average standing against the other live empires is
// negative; 0 when there is none.
int32_t ResearchIsBehindRivals(int32_t empireId);

// Why a research order may not be applied (an order of no empire, or shares
// that are not six values of 0 to 100 summing to 100), NULL when it may.
const char *ResearchOrderRefusal(const Order_t *order);

// Saved game: the block "techinfo" of the open archive. TechSaveBlock: 1, or
// 0 when the block could not be written. TechLoadBlock: 1, or 0 for a missing
// or damaged block (its size not the one its count gives, a count outside
// 5-35, an index entry neither RESEARCH_NO_SLOT nor a slot below the count,
// a minor race's entry below slot 5, a minor level outside 0-9); the state is
// then left as it was.
int32_t TechSaveBlock(void);
int32_t TechLoadBlock(void);
// The check of TechLoadBlock on a block image: NULL when it is sound, else
// what is wrong.
const char *ResearchCheckBlock(const uint8_t *block, int32_t size);
