// Agents and relations: the AI player of one race (AIAgent_t) with its
// tasks, units, treasury and working lists, and its relation record
// (AIRelation_t) towards every other race in play: attitude, trust, stance,
// memory and the bookkeeping of proposals and statements.
//
// An agent is a native record; GAIAgentTable is its 160-byte saved image
// (pointer slots and padding 0). A relation is a fixed 532-byte record saved
// whole.
//
// Queries by agent id or race answer their "none" values when the agent or
// the relation is missing (attitude, level, trust, counters 0, stance Peace,
// id and race -1), and the setters then do nothing.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/containers/gdllist.h"
#include "lib/containers/hashtab.h"
#include "source/util/fieldtab.h"

struct TextDB_t;
struct AITask_t;
struct Order_t;

// Agent kinds.
#define AI_KIND_EMPIRE 1
#define AI_KIND_MINOR 2
#define AI_KIND_MONSTER 3

#define AI_AGENT_RECORD_SIZE 160
#define AI_RELATION_SIZE 532
#define AI_AGENT_TASK_BUCKETS 502
#define AI_AGENT_SHIP_UNIT_BUCKETS 997
#define AI_AGENT_SYSTEM_UNIT_BUCKETS 251
#define AI_AGENT_RELATION_BUCKETS 63

// Stances.
#define AI_STANCE_PEACE 0
#define AI_STANCE_COLDWAR 1
#define AI_STANCE_WAR 2
#define AI_STANCE_JIHAD 3

// Receptiveness.
#define AI_RECEPTIVE_CLOSED 0
#define AI_RECEPTIVE_WARY 1
#define AI_RECEPTIVE_OPEN 2

#define AI_ATTITUDE_MAX 1000
#define AI_TRUST_MAX 1000
#define AI_ATTITUDE_LEVELS 9
#define AI_MEMORY_KINDS 22
#define AI_STATEMENT_KINDS 13
#define AI_MEMORY_WEIGHT_MIN 1.0
#define AI_MEMORY_WEIGHT_MAX 4.0

// Expenditure categories of the allotments.
#define AI_EXPENDITURE_SAVINGS 0
#define AI_EXPENDITURE_SHIPS 1
#define AI_EXPENDITURE_UNUSED 2
#define AI_EXPENDITURE_DIPLOMACY 3
#define AI_EXPENDITURE_STRUCTURES 4
#define AI_EXPENDITURES 5

// proposalsOut bits (first byte) and proposalsOut2 bits.
#define AI_PROPOSAL_PEACE1 0x01      // peace of level 1, minor friendship
#define AI_PROPOSAL_PEACE2 0x02      // peace of level 2, minor affiliation
#define AI_PROPOSAL_MEMBERSHIP 0x04
#define AI_PROPOSAL_PEACE0 0x08
#define AI_PROPOSAL_ALLIANCE 0x10
#define AI_PROPOSAL_WAR_DECLARED 0x20  // a declaration of war this turn
#define AI_PROPOSAL_WAR_PACT 0x40
#define AI_PROPOSAL_UNUSED 0x80
#define AI_PROPOSAL2_DEMAND 0x02
#define AI_PROPOSAL2_BRIBE 0x04

// The treasury: 25 signed words, at offset 56 of the agent's saved image.
typedef struct AITreasury_t {
    int32_t netIncome;
    int32_t credits;
    int32_t expenses;
    int32_t spare68;
    int32_t shipUpkeep;
    int32_t starbaseUpkeep;
    int32_t treatyPayments;
    int32_t systemUpkeep;
    int32_t virellium;
    int32_t committedCredits;
    int32_t committedPerTurn;
    int32_t freeCredits;
    int32_t freePerTurn;
    int32_t committedVirellium;
    int32_t freeVirellium;
    int32_t creditAllotments[AI_EXPENDITURES];
    int32_t spare136[5];
} AITreasury_t;

#pragma pack(push, 4)

// The relation towards one race, saved whole.
typedef struct AIRelation_t {
    uint16_t raceId;
    int16_t attitude;
    int16_t targetAttitude;
    int16_t trust;
    int32_t stance;
    int16_t stanceTurn;
    uint8_t pad14[2];
    int32_t receptiveness;
    int16_t receptivenessCounter;
    uint8_t pad22[2];
    double memoryWeights[AI_MEMORY_KINDS];
    double memoryAmounts[AI_MEMORY_KINDS];
    int32_t memoryTurns[AI_MEMORY_KINDS];
    uint32_t memoryTouched;
    int16_t goodwill;
    int16_t grudge;
    uint8_t proposalsOut;
    uint8_t proposalsOut2;
    uint8_t pad474[2];
    uint32_t proposalsIn;
    int16_t statementTurns[AI_STATEMENT_KINDS];
    int16_t proposalTurns[AI_STATEMENT_KINDS];
} AIRelation_t;

// Working-list items.
typedef struct AIPriorityEntry_t {
    int16_t taskId;
    int16_t priority;
} AIPriorityEntry_t;

typedef struct AICandidateSystem_t {
    int16_t systemId;
    uint8_t pad2[2];
    double value;
} AICandidateSystem_t;

typedef struct AIListSystem_t {
    int16_t systemId;
    int16_t population;
} AIListSystem_t;

#pragma pack(pop)

static_assert(sizeof(AIRelation_t) == AI_RELATION_SIZE, "AIRelation_t is 532 bytes");
static_assert(offsetof(AIRelation_t, stance) == 8);
static_assert(offsetof(AIRelation_t, stanceTurn) == 12);
static_assert(offsetof(AIRelation_t, receptiveness) == 16);
static_assert(offsetof(AIRelation_t, receptivenessCounter) == 20);
static_assert(offsetof(AIRelation_t, memoryWeights) == 24);
static_assert(offsetof(AIRelation_t, memoryAmounts) == 200);
static_assert(offsetof(AIRelation_t, memoryTurns) == 376);
static_assert(offsetof(AIRelation_t, memoryTouched) == 464);
static_assert(offsetof(AIRelation_t, goodwill) == 468);
static_assert(offsetof(AIRelation_t, grudge) == 470);
static_assert(offsetof(AIRelation_t, proposalsOut) == 472);
static_assert(offsetof(AIRelation_t, proposalsOut2) == 473);
static_assert(offsetof(AIRelation_t, proposalsIn) == 476);
static_assert(offsetof(AIRelation_t, statementTurns) == 480);
static_assert(offsetof(AIRelation_t, proposalTurns) == 506);

typedef struct AIAgent_t AIAgent_t;

// A kind's two slots.
typedef struct AIAgentKind_t {
    void (*freeData)(AIAgent_t *agent);
    void (*runTurn)(AIAgent_t *agent);
} AIAgentKind_t;

struct AIAgent_t {
    int16_t id;                  // the table key: first
    uint16_t raceId;
    int32_t kind;                // AI_KIND_...
    AIAgentKind_t slots;
    void *data;                  // kind data (owned)
    uint32_t dataSize;
    HashTable_t *tasks;          // task ids
    GdlList_t *priorityList;     // AIPriorityEntry_t
    GdlList_t *candidateSystems; // AICandidateSystem_t
    GdlList_t *freeShips;        // int16_t ship ids
    GdlList_t *systemList;       // AIListSystem_t
    HashTable_t *shipUnits;      // ship ids
    HashTable_t *systemUnits;    // system ids
    HashTable_t *relations;      // AIRelation_t by race id
    AITreasury_t treasury;
    TextDB_t *dipTextDB;
};

// The saved images: an agent's, and its treasury's within it. Decoding
// reads the id, kind, race and treasury; nothing else.
extern const FieldTable_t GAIAgentTable;
extern const FieldTable_t GAITreasuryTable;

// The agent's block: its image followed by dataSize bytes of kind data;
// 1, or 0 when the block could not be written.
int32_t AIAgentSaveBlock(const AIAgent_t *agent, const char *name, uint32_t dataSize);

// Creation and destruction.
// A new agent with the next agent id, its tables and lists, a relation
// towards every race 0-34 in play other than its own, and a cleared
// treasury; the kind data (dataSize bytes, owned) is taken as given.
AIAgent_t *AIAgentCreate(int32_t raceId, int32_t kind, const AIAgentKind_t *kindTable, void *data,
                         uint32_t dataSize);
// The record alone, with the given id, empty tables and lists (no
// relation), not in the agent table: the load fills and links it.
AIAgent_t *AIAgentMakeEmpty(int16_t id, int32_t kind);
AIRelation_t *AIAgentCreateRelation(int16_t agentId, int32_t raceId);
// A new relation's values.
void AIRelationInit(AIRelation_t *relation, int32_t raceId);
// Every task, unit and list of the agent, its kind data, then the record.
void AIAgentDestroy(AIAgent_t *agent);

// Lookups.
AIAgent_t *AIAgentGet(int16_t agentId);
AIAgent_t *AIAgentGetByRace(int32_t raceId);
int16_t AIAgentGetId(const AIAgent_t *agent);   // -1 for NULL
int32_t AIAgentGetRace(int16_t agentId);        // -1 when none
void *AIAgentGetKindData(int16_t agentId);
AIRelation_t *AIAgentGetRelation(const AIAgent_t *agent, int32_t raceId);
void AIAgentRunTurn(int16_t agentId);

// Ids of the agent's tables.
void AIAgentAddTask(int16_t agentId, int16_t taskId);
void AIAgentRemoveTask(int16_t agentId, int16_t taskId);
void AIAgentAddShipUnit(int16_t agentId, int16_t shipId);
void AIAgentRemoveShipUnit(int16_t agentId, int16_t shipId);
void AIAgentAddSystemUnit(int16_t agentId, int16_t systemId);
void AIAgentRemoveSystemUnit(int16_t agentId, int16_t systemId);

// Working lists.
void AIAgentAddPriorityEntry(int16_t agentId, int16_t taskId, int16_t priority);
void AIAgentRemovePriorityEntry(int16_t agentId, int16_t taskId);
void AIAgentClearPriorityList(int16_t agentId);
void AIAgentAddCandidateSystem(int16_t agentId, int16_t systemId, double value);
void AIAgentClearCandidateSystems(int16_t agentId);
// The free-ship list is ordered by the rank of the ship's role, lowest
// first, then higher ship id first.
void AIAgentAddFreeShip(int16_t agentId, int16_t shipId);
void AIAgentRemoveFreeShip(int16_t agentId, int16_t shipId);
void AIAgentClearFreeShips(int16_t agentId);
void AIAgentAddListSystem(int16_t agentId, int16_t systemId);
void AIAgentClearSystemList(int16_t agentId);
// The rank of a ship role in the free-ship list (-1 for roles 6, 7, 8 and
// any unknown role).
int32_t AIAgentRoleRank(int32_t role);

// Every task of the agent through visit in task-table order, the ids copied
// first; an id that no longer names a task is passed over.
void AIAgentForEachTask(int16_t agentId, void (*visit)(AITask_t *task));
// Destroys every task whose is-finished slot answers 1 (ids copied first;
// an id that no longer names a task is passed over).
void AIAgentDestroyFinishedTasks(int16_t agentId);
// Every task's execute slot in task-table order.
void AIAgentExecuteTasks(int16_t agentId);

// Treasury.
void AIAgentClearTreasury(AIAgent_t *agent);
void AIAgentCommitCredits(int16_t agentId, int32_t credits, int32_t perTurn);
void AIAgentReleaseCredits(int16_t agentId, int32_t credits, int32_t perTurn);
void AIAgentCommitVirellium(int16_t agentId, int32_t amount);
void AIAgentReleaseVirellium(int16_t agentId, int32_t amount);

// Relation values.
int32_t AIAgentGetAttitude(int16_t agentId, int32_t raceId);
int32_t AIAgentGetAttitudeLevel(int16_t agentId, int32_t raceId);
void AIAgentIncreaseAttitude(int16_t agentId, int32_t raceId, int32_t amount);
void AIAgentDecreaseAttitude(int16_t agentId, int32_t raceId, int32_t amount);
void AIAgentRaiseTargetAttitude(int16_t agentId, int32_t raceId, int32_t amount);
int32_t AIAgentGetTrust(int16_t agentId, int32_t raceId);
void AIAgentIncreaseTrust(int16_t agentId, int32_t raceId, int32_t amount);
void AIAgentDecreaseTrust(int16_t agentId, int32_t raceId, int32_t amount);
int32_t AIAgentGetStance(int16_t agentId, int32_t raceId);
// 1 for the stances ColdWar and War.
static inline int32_t AIAgentStanceIsHostile(int32_t stance)
{
    return stance == AI_STANCE_COLDWAR || stance == AI_STANCE_WAR;
}
void AIAgentSetStance(AIAgent_t *agent, int32_t raceId, int32_t stance);
int32_t AIAgentGetGoodwill(AIAgent_t *agent, int32_t raceId);
int32_t AIAgentGetGrudge(AIAgent_t *agent, int32_t raceId);
void AIAgentAddGoodwill(AIAgent_t *agent, int32_t raceId);
void AIAgentAddGrudge(AIAgent_t *agent, int32_t raceId);
void AIAgentLowerGoodwill(AIAgent_t *agent, int32_t raceId, int32_t amount);
double AIAgentGetMemoryWeight(AIAgent_t *agent, int32_t kind, int32_t raceId);
void AIAgentRaiseMemoryWeight(AIAgent_t *agent, int32_t kind, int32_t raceId, double amount);
void AIAgentDecayMemoryWeight(AIAgent_t *agent, int32_t kind, int32_t raceId, double amount);
void AIAgentStampMemory(AIAgent_t *agent, int32_t kind, int32_t raceId);
// Receptiveness steps; each answers the attitude level.
int32_t AIAgentNoteRefusal(int16_t agentId, int32_t raceId);
int32_t AIAgentNoteAcceptance(int16_t agentId, int32_t raceId);
int32_t AIAgentTickReceptiveness(int16_t agentId, int32_t raceId);

// Attitude levels 0-8: lowest value and midpoint ("Invalid attitude
// encountered" for another level, which gives 0), and the level of a value.
int32_t AIAgentAttitudeLowerBound(int32_t level);
int32_t AIAgentAttitudeMidpoint(int32_t level);
int32_t AIAgentAttitudeToLevel(int32_t value);

// Counts over the met empires (0 for an agent of a race 5 or above).
int32_t AIAgentCountWars(const AIAgent_t *agent);
int32_t AIAgentCountColdWars(const AIAgent_t *agent);
int32_t AIAgentCountJihads(const AIAgent_t *agent);

// Proposals and statements.
int32_t AIAgentCanPropose(AIAgent_t *agent, int32_t raceId);
// The proposalsOut bit (low byte) or proposalsOut2 bit (<< 8) of a treaty
// kind; 0 with the matching assertion for an unknown kind or peace level.
uint32_t AIAgentProposalBit(int32_t treatyType, int32_t peaceLevel);
void AIAgentClearAnsweredProposals(AIAgent_t *agent);
int32_t AIAgentMayMakeStatement(AIAgent_t *agent, int32_t raceId, int32_t kind);
void AIAgentFreeDipTextDB(AIAgent_t *agent);

// Statement keys: the caller's words fill the low 16 bits (part, topic and
// reason); the text chosen also weighs the recipient and attitude class
// bits of the entries' keys.
#define AI_STATEMENT_KEY_LOW 0xFFFFu
#define AI_STATEMENT_BIT_WARM 0x00010000u       // attitude level 4-5, trusted
#define AI_STATEMENT_BIT_COOL 0x00020000u       // any other level, or distrusted
#define AI_STATEMENT_BIT_CORDIAL 0x00040000u    // attitude level 6-8, trusted
#define AI_STATEMENT_BIT_AI 0x00080000u
#define AI_STATEMENT_BIT_BASE 0x00400000u
#define AI_STATEMENT_RECIPIENT_SHIFT 23          // + the empire id 0-4
#define AI_STATEMENT_NO_TEXT "No text entry."
// The attitude class bit of the agent towards the empire.
uint32_t AIAgentStatementClassBit(AIAgent_t *agent, int32_t recipient);
// The text of a statement to an empire ("AIAgentMakeSimpleDipStatement:
// invalid empire id" for another recipient) from the race's diplomatic
// texts (loaded on first use, "agent->dipTextDB != NULL"): of the entries
// whose key has the wanted low 16 bits, the first in database order with
// the recipient's bit, else with the attitude class bit, else the first;
// "No text entry." when none. At most bufferSize - 1 characters.
void AIAgentMakeSimpleDipStatement(AIAgent_t *agent, char *buffer, size_t bufferSize, int32_t recipient,
                                   uint32_t key, uint32_t key2, uint32_t key3);
// The one-part statement of a diplomacy order: its statement flag 1 and its
// text the statement's.
void AIAgentMakeDipOrderStatement(AIAgent_t *agent, Order_t *order, int32_t recipient, uint32_t key, uint32_t key2,
                                  uint32_t key3);

// The game's request that a computer race's attitude towards another race
// change by delta (negative: colder); nothing without an agent or relation.
void AIAgentChangeAttitude(int32_t raceId, int32_t otherRace, int32_t delta);
