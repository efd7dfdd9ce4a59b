// The strategic AI's driver: it owns every container of the AI (agents,
// tasks, units, scratch heaps, the military target list, every empire's
// range and influence maps), creates and destroys the agents that play the
// computer races, runs the AI pass at the start of every turn and writes and
// reads the AI's blocks of the saved game. The game rules reach it through
// their table of its entry points (source/game/gameai.h), which
// AIInstallHooks fills in; the AI changes the game only through orders.
//
// Ids: agents and tasks take their 16-bit ids from two counters that are
// saved with the game. A counter hands out the next value modulo 32,768
// that no live record holds, so an id is never negative and never names two
// records at once.
//
// Every table keys its items by the 16-bit id in their first two bytes: the
// id written as decimal text, hashed with HashStringElf; walking a table
// runs bucket by bucket, newest first within a bucket.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "lib/containers/gdllist.h"
#include "lib/containers/gheap.h"
#include "lib/containers/hashtab.h"
#include "source/ai/aiagent.h"
#include "source/universe/galaxy.h"

struct Build_t;
struct AIMap_t;

#define AI_AGENT_TABLE_BUCKETS 63
#define AI_TASK_TABLE_BUCKETS 502
#define AI_SYSTEM_UNIT_TABLE_BUCKETS 251
#define AI_SHIP_UNIT_TABLE_BUCKETS 997
#define AI_ID_HEAP_CAPACITY 100
#define AI_ID_LIMIT 32768  // ids run 0 to 32,767

// One item of the military target list (24 bytes).
typedef struct AIMilTarget_t {
    SectorPos_t target;
    SectorPos_t staging;  // -1, -1 when none
    double score;
} AIMilTarget_t;

// Installs the AI's entry points (and its build-requirement database) into
// the game's table: program start, before the databases load.
void AIInstallHooks(void);

// Creates every container that does not exist yet (agent table with its
// counter at 0, system-unit, ship-unit and task tables, the task counter at
// 0, the two id heaps, the target list, the position heap, every empire's
// two influence maps and range map) and fills the research values. A
// second call creates nothing.
void AIInit(void);
// Frees every task, unit, agent, container and map (game end); AIInit can
// build them again.
void AIShutdown(void);
// 1 while the containers exist.
int32_t AIIsInitialised(void);
// The AI pass of a turn: every empire's range map recomputed and its
// influence map moved on by one pass, then every agent's turn in agent-table
// order.
void AIProcessTurn(void);

// The agent that plays a live race, created when missing (a dead empire or
// minor race is an assertion): empires, minor races and monsters through
// their kinds' creators. Creates the containers first when AIInit has not
// run.
AIAgent_t *AIGetOrCreateRaceAgent(int32_t raceId);
// Destroys the race's agent; nothing when it has none.
void AIDestroyRaceAgent(int32_t raceId);

// The AI's blocks of the saved game, into the block archive open for
// writing: 1, or 0 when a block could not be written (reported on the
// standard error).
int32_t AISave(void);
// Reads the AI's blocks from the archive open for reading and checks all of
// them before anything is replaced: 1 with the saved AI in place of the
// running one, or 0 with the running AI kept and the damaged section
// reported (AILoadGetDamage).
int32_t AILoad(void);
// The checks of AILoad alone: 1 when the blocks would load.
int32_t AILoadCheck(void);
// 1 for a system id of the galaxy the AI's blocks are read for: the id
// alone is compared (while a saved game is checked before it is loaded, the
// galaxy's size and system count are the saved game's).
int32_t AILoadSystemIdValid(int32_t systemId);
// The section the last refused load named (AI_LOAD_...), AI_LOAD_OK after a
// load that succeeded.
int32_t AILoadGetDamage(void);
const char *AILoadDamageName(int32_t damage);

#define AI_LOAD_OK 0
#define AI_LOAD_COUNTS 1        // "AINumAgents", "AINumTasks"
#define AI_LOAD_AGENT 2         // an "AIAgent" block
#define AI_LOAD_TASK 3          // an "AITask" block
#define AI_LOAD_COUNTERS 4      // "AIAgtIdCtr", "AITaskIdCtr"
#define AI_LOAD_UNITS 5         // "AISysUnt", "AIShpUnt"
#define AI_LOAD_AGENT_LISTS 6   // "AgtTk", "AgtSy", "AgtSh", "AgtDp"
#define AI_LOAD_TASK_LISTS 7    // "TskSh", "TskSy"
#define AI_LOAD_INFLUENCE 8     // "SphOfIn"
#define AI_LOAD_LINKS 9         // an id naming no record, or a record claimed twice
#define AI_LOAD_DAMAGE_KINDS 10

// The military target list: score highest first, a new item in front of
// those of equal score.
void AIMilTargetAdd(SectorPos_t target, SectorPos_t staging, double score);
void AIMilTargetRemove(AIMilTarget_t *item);
void AIMilTargetClear(void);
GdlList_t *AIMilTargetList(void);

// The star system of an id, NULL for an id the galaxy does not hold.
struct SolarSystem_t *AISystemGet(int32_t systemId);

// The containers, for the AI's modules (NULL before AIInit).
HashTable_t *AIAgentTable(void);
HashTable_t *AITaskTable(void);
HashTable_t *AIShipUnitTable(void);
HashTable_t *AISystemUnitTable(void);
GHeap_t *AIIdHeapA(void);
GHeap_t *AIIdHeapB(void);
GHeap_t *AIPosHeap(void);
// The maps of empire 0-4 (NULL for another id or before AIInit).
AIMap_t *AIInfluencePrev(int32_t empireId);
AIMap_t *AIInfluenceCur(int32_t empireId);
AIMap_t *AIRangeMap(int32_t empireId);

// The two id counters (the next value they consider).
uint32_t AIAgentIdCounter(void);
uint32_t AITaskIdCounter(void);
void AISetIdCounters(uint32_t agentCounter, uint32_t taskCounter);
// The next agent or task id: the counter's value modulo 32,768, passed over
// while a live record holds it; -1 when every id is held.
int16_t AINextAgentId(void);
int16_t AINextTaskId(void);

// A table of items keyed by a signed 16-bit id in their first two bytes
// (from the AI pool), and its hash and compare functions; the unsigned
// variant keys by an unsigned 16-bit word.
HashTable_t *AIIdTableCreate(int32_t buckets);
HashTable_t *AIUnsignedIdTableCreate(int32_t buckets);
uint32_t AIIdHash(const void *item);
uint32_t AIUnsignedIdHash(const void *item);
int AIIdCompare(const void *key, const void *item);
// Id lists: tables of bare 16-bit ids. Add inserts the id when missing (1
// when inserted); Remove does nothing for an absent id.
int32_t AIIdListAdd(HashTable_t *table, int16_t id);
void AIIdListRemove(HashTable_t *table, int16_t id);
int32_t AIIdListHas(const HashTable_t *table, int16_t id);
// The ids of a table in walking order into out (at most max); the count.
int32_t AIIdListCopy(const HashTable_t *table, int16_t *out, int32_t max);
// A copy of a table's ids in walking order, for walks that change the table
// (from the AI pool; count 0 and no ids for an empty or NULL table).
typedef struct AIIdSnapshot_t {
    int16_t *ids;
    int32_t count;
} AIIdSnapshot_t;
AIIdSnapshot_t AIIdListSnapshot(const HashTable_t *table);
void AIIdSnapshotFree(AIIdSnapshot_t *snapshot);
// Destroys a table; NULL is ignored.
void AITableDestroy(HashTable_t *table);
