// Agents and their relations.
#include "source/ai/aiagent.h"

#include <cstring>

#include "platform/os/osassert.h"
#include "source/ai/ai.h"
#include "source/ai/aitask.h"
#include "source/ai/aiunit.h"
#include "source/game/diplo/diplo.h"
#include "source/game/diplo/diplotext.h"
#include "source/game/diplo/treaty.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/lexicon/textdb.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"
#include "source/util/random.h"

// Keeps the records of the AI's agents: their creation and destruction, their task, unit and
// candidate lists, their budget, and what each one thinks of every other race. Most functions take
// an agent id, look the record up in the shared agent table and do nothing, or return a neutral
// value, when it is missing. AIAgentCreate must insert the record before it adds relations,
// because those are attached through that same lookup. The relation records feed the diplomacy
// part at the end, which limits proposals and statements and picks a statement's text by attitude
// and trust. Destroying an agent also destroys the tasks and units it lists.
static const int32_t _aiAttitudeLowerBounds[AI_ATTITUDE_LEVELS] = {0, 150, 250, 350, 450, 550, 650, 750, 850};
// Each midpoint lies inside the level of the same index: level 1 runs from 150 to 249 and has 200,
// and the top level starts at 850 and has 900.
static const int32_t _aiAttitudeMidpoints[AI_ATTITUDE_LEVELS] = {100, 200, 300, 400, 500, 600, 700, 800, 900};

// Free-ship ranks of the roles 0-9.
static const int32_t _aiRoleRanks[10] = {4, 3, 1, 2, 0, 6, -1, -1, -1, 5};

// The number of ticks a refusal is remembered, counted down by AIAgentTickReceptiveness.
#define AI_RECEPTIVE_TURNS 4
// Turns that must pass before the same kind of statement may go to the same race again.
#define AI_STATEMENT_GAP 10
#define AI_STATEMENT_GAP_KIND9 18
#define AI_STATEMENT_CHANCE_HUMAN 0.15
#define AI_STATEMENT_CHANCE_OTHER 0.4

// ---------------------------------------------------------------------------
// The saved image

#define AI_TREASURY_FILE_SIZE 100

// The last number of each entry is its byte offset in the saved image, not in the struct. The two
// arrays fill bytes 60-79 and 80-99, which makes up the 100 bytes of AI_TREASURY_FILE_SIZE.
// Changing an offset breaks the reading of existing saved games.
static const FieldDesc_t _aiTreasuryFields[] = {
    FT_INT(AITreasury_t, netIncome, 0),
    FT_INT(AITreasury_t, credits, 4),
    FT_INT(AITreasury_t, expenses, 8),
    FT_INT(AITreasury_t, spare68, 12),
    FT_INT(AITreasury_t, shipUpkeep, 16),
    FT_INT(AITreasury_t, starbaseUpkeep, 20),
    FT_INT(AITreasury_t, treatyPayments, 24),
    FT_INT(AITreasury_t, systemUpkeep, 28),
    FT_INT(AITreasury_t, virellium, 32),
    FT_INT(AITreasury_t, committedCredits, 36),
    FT_INT(AITreasury_t, committedPerTurn, 40),
    FT_INT(AITreasury_t, freeCredits, 44),
    FT_INT(AITreasury_t, freePerTurn, 48),
    FT_INT(AITreasury_t, committedVirellium, 52),
    FT_INT(AITreasury_t, freeVirellium, 56),
    FT_INTS(AITreasury_t, creditAllotments, 60),
    FT_INTS(AITreasury_t, spare136, 80),
};
const FieldTable_t GAITreasuryTable = FT_TABLE(AITreasury_t, "AITreasury_t", AI_TREASURY_FILE_SIZE, _aiTreasuryFields);

// Pointer entries carry only a name and an offset, no struct member: their slots keep the layout,
// but the addresses are not taken from the agent. The treasury starts at 56 and is 100 bytes long,
// so the next entry sits at 156.
static const FieldDesc_t _aiAgentFields[] = {
    FT_INT(AIAgent_t, id, 0),
    FT_PAD("pad2", 2, 2),
    FT_INT(AIAgent_t, kind, 4),
    FT_INT(AIAgent_t, raceId, 8),
    FT_PAD("pad10", 10, 2),
    FT_POINTER("freeData", 12, 0),
    FT_POINTER("runTurn", 16, 0),
    FT_POINTER("data", 20, 0),
    FT_POINTER("tasks", 24, 0),
    FT_POINTER("priorityList", 28, 0),
    FT_POINTER("candidateSystems", 32, 0),
    FT_POINTER("freeShips", 36, 0),
    FT_POINTER("systemList", 40, 0),
    FT_POINTER("shipUnits", 44, 0),
    FT_POINTER("systemUnits", 48, 0),
    FT_POINTER("relations", 52, 0),
    FT_RECORD(AIAgent_t, treasury, 56, GAITreasuryTable),
    FT_POINTER("dipTextDB", 156, 0),
};
const FieldTable_t GAIAgentTable = FT_TABLE(AIAgent_t, "AIAgent_t", AI_AGENT_RECORD_SIZE, _aiAgentFields);

// ---------------------------------------------------------------------------
// Creation and destruction

AIAgent_t *AIAgentMakeEmpty(int16_t id, int32_t kind)
{
    // The record is taken from the agent table's allocator but not inserted; the caller does that
    // once it has a valid id, since the id is the table key.
    HashTable_t *agents = AIAgentTable();
    if (!GASSERT(agents != NULL))
        return NULL;
    AIAgent_t *agent = (AIAgent_t *)HashTableAllocItem(agents, sizeof(AIAgent_t));
    if (!GASSERT(agent != NULL))
        return NULL;
    // Clears the kind's function slots too, so an agent without a kind table has no turn and no
    // special cleanup.
    std::memset(agent, 0, sizeof(*agent));
    agent->id = id;
    agent->kind = kind;
    agent->tasks = AIIdTableCreate(AI_AGENT_TASK_BUCKETS);
    agent->shipUnits = AIIdTableCreate(AI_AGENT_SHIP_UNIT_BUCKETS);
    agent->systemUnits = AIIdTableCreate(AI_AGENT_SYSTEM_UNIT_BUCKETS);
    // Keyed unsigned, because a relation begins with a 16-bit unsigned race id, whereas the other
    // three tables hold signed ids.
    agent->relations = AIUnsignedIdTableCreate(AI_AGENT_RELATION_BUCKETS);
    agent->priorityList = GdlListCreate(MemoryAllocAI, MemoryFree);
    agent->candidateSystems = GdlListCreate(MemoryAllocAI, MemoryFree);
    agent->freeShips = GdlListCreate(MemoryAllocAI, MemoryFree);
    agent->systemList = GdlListCreate(MemoryAllocAI, MemoryFree);
    return agent;
}

AIAgent_t *AIAgentCreate(int32_t raceId, int32_t kind, const AIAgentKind_t *kindTable, void *data, uint32_t dataSize)
{
    // -1 means that all ids are taken. Until the agent exists, data still belongs to the caller;
    // from then on AIAgentDestroy disposes of it.
    const int16_t id = AINextAgentId();
    if (!GASSERT(id >= 0))
        return NULL;
    AIAgent_t *agent = AIAgentMakeEmpty(id, kind);
    if (agent == NULL)
        return NULL;
    // Must come before the relations below: AIAgentCreateRelation finds the agent by its id in
    // this table and would otherwise create nothing.
    HashTableInsert(AIAgentTable(), agent);
    agent->raceId = (uint16_t)raceId;
    if (kindTable != NULL)
        agent->slots = *kindTable;
    agent->data = data;
    agent->dataSize = dataSize;
    // Monsters get no relations, so relation queries about them return the neutral defaults. The
    // others get one for each race taking part in the game except their own.
    if (kind != AI_KIND_MONSTER)
        for (int32_t race = 0; race < RACE_MAX; race++)
            if (race != raceId && RaceSetHas(&GCurrentGame.racesInGame, race))
                AIAgentCreateRelation(agent->id, race);
    AIAgentClearTreasury(agent);
    return agent;
}

void AIRelationInit(AIRelation_t *relation, int32_t raceId)
{
    // Zero is a meaningful start for the rest: no open proposals, no refusal counter running, and
    // no statement made yet.
    std::memset(relation, 0, sizeof(*relation));
    relation->raceId = (uint16_t)raceId;
    // 500 lies in level 4 (450 to 549), the middle of the nine levels.
    relation->attitude = 500;
    relation->targetAttitude = 500;
    relation->trust = AI_TRUST_MAX;
    relation->stance = AI_STANCE_PEACE;
    relation->stanceTurn = (int16_t)GCurrentGame.turn;
    relation->receptiveness = AI_RECEPTIVE_OPEN;
    for (int32_t k = 0; k < AI_MEMORY_KINDS; k++)
        relation->memoryWeights[k] = AI_MEMORY_WEIGHT_MIN;
}

AIRelation_t *AIAgentCreateRelation(int16_t agentId, int32_t raceId)
{
    // There is no test for an existing relation with the race, so callers must ask for each race
    // only once, as the loop in AIAgentCreate does.
    AIAgent_t *agent = AIAgentGet(agentId);
    if (agent == NULL)
        return NULL;
    AIRelation_t *relation = (AIRelation_t *)HashTableAllocItem(agent->relations, sizeof(AIRelation_t));
    if (!GASSERT(relation != NULL))
        return NULL;
    // The race id is the table key and has to be written before the insertion.
    AIRelationInit(relation, raceId);
    HashTableInsert(agent->relations, relation);
    return relation;
}

void AIAgentDestroy(AIAgent_t *agent)
{
    if (agent == NULL)
        return;
    // AITaskDestroy is expected to take the id out of this list through AIAgentRemoveTask. An id
    // without a live task is dropped here directly, or the loop would keep meeting it.
    while (agent->tasks != NULL && HashTableGetSize(agent->tasks) > 0) {
        const int16_t taskId = *(const int16_t *)HashTableGetFirst(agent->tasks);
        if (AITaskGet(taskId) != NULL)
            AITaskDestroy(taskId);
        else
            AIIdListRemove(agent->tasks, taskId);
    }
    AITableDestroy(agent->tasks);
    AITableDestroy(agent->relations);
    GdlListDestroy(agent->priorityList);
    GdlListDestroy(agent->candidateSystems);
    GdlListDestroy(agent->freeShips);
    GdlListDestroy(agent->systemList);
    // The agent can still be found by id while its units are destroyed below. NULL fields make
    // AIAgentRemoveTask and AIAgentGetRelation do nothing instead of touching freed tables.
    agent->tasks = agent->relations = NULL;
    agent->priorityList = agent->candidateSystems = agent->freeShips = agent->systemList = NULL;
    // The diplomacy normally lets the texts go itself; an agent that ends
    // with them loaded still returns their memory.
    AIAgentFreeDipTextDB(agent);
    if (agent->shipUnits != NULL) {
        while (HashTableGetSize(agent->shipUnits) > 0) {
            // The id is copied out, because removing it frees the list item it is read from.
            const int16_t shipId = *(const int16_t *)HashTableGetFirst(agent->shipUnits);
            // Removed before the unit is destroyed, so the loop advances even when no unit has
            // this id.
            AIIdListRemove(agent->shipUnits, shipId);
            AIShipUnit_t *unit = AIUnitGetShipUnit(shipId);
            if (unit != NULL)
                AIUnitDestroyShipUnit(unit);
        }
        AITableDestroy(agent->shipUnits);
        agent->shipUnits = NULL;
    }
    if (agent->systemUnits != NULL) {
        while (HashTableGetSize(agent->systemUnits) > 0) {
            const int16_t systemId = *(const int16_t *)HashTableGetFirst(agent->systemUnits);
            AIIdListRemove(agent->systemUnits, systemId);
            AISystemUnit_t *unit = AIUnitGetSystemUnit(systemId);
            if (unit != NULL)
                AIUnitDestroySystemUnit(unit);
        }
        AITableDestroy(agent->systemUnits);
        agent->systemUnits = NULL;
    }
    // A kind with its own freeData must release the data itself; MemoryFree is used only when
    // there is no such function.
    if (agent->slots.freeData != NULL)
        agent->slots.freeData(agent);
    else if (agent->data != NULL)
        MemoryFree(agent->data);
    agent->data = NULL;
    // The record goes last, since everything above still reads it. The pointer passed in is
    // invalid after this.
    HashTable_t *agents = AIAgentTable();
    if (agents != NULL && HashTableRemove(agents, agent))
        HashTableFreeItem(agents, agent);
}

// ---------------------------------------------------------------------------
// Lookups

AIAgent_t *AIAgentGet(int16_t agentId)
{
    // -1 is the id for "no agent", so negative ids are rejected before the search. The many
    // functions that take an agent id rely on getting NULL here.
    HashTable_t *agents = AIAgentTable();
    if (agents == NULL || agentId < 0)
        return NULL;
    return (AIAgent_t *)HashTableFind(agents, &agentId);
}

AIAgent_t *AIAgentGetByRace(int32_t raceId)
{
    HashTable_t *agents = AIAgentTable();
    if (agents == NULL)
        return NULL;
    // The table is keyed by agent id, so finding a race means walking all agents. Prefer the id
    // inside loops.
    for (AIAgent_t *agent = (AIAgent_t *)HashTableGetFirst(agents); agent != NULL;
         agent = (AIAgent_t *)HashTableGetNext(agents, agent))
        if ((int32_t)agent->raceId == raceId)
            return agent;
    return NULL;
}

// Turning NULL into -1 lets a lookup by race be chained into any function that takes an agent id,
// without a test in between.
int16_t AIAgentGetId(const AIAgent_t *agent) { return agent != NULL ? agent->id : (int16_t)-1; }

int32_t AIAgentGetRace(int16_t agentId)
{
    const AIAgent_t *agent = AIAgentGet(agentId);
    // -1 cannot be confused with a real race, as the stored race id is unsigned.
    return agent != NULL ? (int32_t)agent->raceId : -1;
}

void *AIAgentGetKindData(int16_t agentId)
{
    AIAgent_t *agent = AIAgentGet(agentId);
    return agent != NULL ? agent->data : NULL;
}

AIRelation_t *AIAgentGetRelation(const AIAgent_t *agent, int32_t raceId)
{
    // The range is tested before the cast to 16 bits; otherwise 65539 would be cut to 3 and find
    // the relation with race 3.
    if (agent == NULL || agent->relations == NULL || raceId < 0 || raceId > 0xFFFF)
        return NULL;
    const uint16_t key = (uint16_t)raceId;
    return (AIRelation_t *)HashTableFind(agent->relations, &key);
}

void AIAgentRunTurn(int16_t agentId)
{
    AIAgent_t *agent = AIAgentGet(agentId);
    // The turn may destroy the agent, so nothing may read the record after this call.
    if (agent != NULL && agent->slots.runTurn != NULL)
        agent->slots.runTurn(agent);
}

// ---------------------------------------------------------------------------
// The agent's tables and lists

#define AI_AGENT_TABLE_OP(name, table, op)                \
    void name(int16_t agentId, int16_t id)                \
    {                                                     \
        AIAgent_t *agent = AIAgentGet(agentId);           \
        if (agent != NULL && agent->table != NULL)        \
            op(agent->table, id);                         \
    }

// Each line generates one function. Adding an id already listed or removing an absent one changes
// nothing, and a NULL table, as during AIAgentDestroy, is skipped.
AI_AGENT_TABLE_OP(AIAgentAddTask, tasks, AIIdListAdd)
AI_AGENT_TABLE_OP(AIAgentRemoveTask, tasks, AIIdListRemove)
AI_AGENT_TABLE_OP(AIAgentAddShipUnit, shipUnits, AIIdListAdd)
AI_AGENT_TABLE_OP(AIAgentRemoveShipUnit, shipUnits, AIIdListRemove)
AI_AGENT_TABLE_OP(AIAgentAddSystemUnit, systemUnits, AIIdListAdd)
AI_AGENT_TABLE_OP(AIAgentRemoveSystemUnit, systemUnits, AIIdListRemove)

static int _AIPriorityCompare(const void *existing, const void *item)
{
    const AIPriorityEntry_t *a = (const AIPriorityEntry_t *)existing;
    const AIPriorityEntry_t *b = (const AIPriorityEntry_t *)item;
    // The highest priority comes first, and equal priorities are ordered by the lower task id, so
    // the result does not depend on the order of insertion. Task 3 and task 7, both at priority 5,
    // stand as 3, 7, and a task at priority 9 goes ahead of both.
    if (a->priority != b->priority)
        return a->priority > b->priority ? -1 : 1;
    if (a->taskId != b->taskId)
        return a->taskId < b->taskId ? -1 : 1;
    return 0;
}

void AIAgentAddPriorityEntry(int16_t agentId, int16_t taskId, int16_t priority)
{
    AIAgent_t *agent = AIAgentGet(agentId);
    if (agent == NULL)
        return;
    AIPriorityEntry_t *entry = (AIPriorityEntry_t *)GdlListAllocItem(agent->priorityList, sizeof(AIPriorityEntry_t));
    if (!GASSERT(entry != NULL))
        return;
    // Both fields must be set before the sorted insertion, which compares them. Changing the
    // priority of an entry already in the list would not move it.
    entry->taskId = taskId;
    entry->priority = priority;
    GdlListInsertSorted(agent->priorityList, entry, _AIPriorityCompare);
}

void AIAgentRemovePriorityEntry(int16_t agentId, int16_t taskId)
{
    AIAgent_t *agent = AIAgentGet(agentId);
    if (agent == NULL)
        return;
    for (AIPriorityEntry_t *entry = (AIPriorityEntry_t *)GdlListGetFirst(agent->priorityList); entry != NULL;
         entry = (AIPriorityEntry_t *)GdlListGetNext(entry))
        if (entry->taskId == taskId) {
            // Only the first match is removed, which is the one with the highest priority if a
            // task is listed more than once.
            GdlListRemove(agent->priorityList, entry);
            GdlListFreeItem(agent->priorityList, entry);
            // Leaves at once, because the loop would otherwise ask the freed entry for its
            // successor.
            return;
        }
}

// Empties the list but keeps the list object, so entries can be added again straight away.
#define AI_AGENT_CLEAR_LIST(name, list)                   \
    void name(int16_t agentId)                            \
    {                                                     \
        AIAgent_t *agent = AIAgentGet(agentId);           \
        if (agent != NULL)                                \
            GdlListClear(agent->list);                    \
    }

AI_AGENT_CLEAR_LIST(AIAgentClearPriorityList, priorityList)
AI_AGENT_CLEAR_LIST(AIAgentClearCandidateSystems, candidateSystems)
AI_AGENT_CLEAR_LIST(AIAgentClearFreeShips, freeShips)
AI_AGENT_CLEAR_LIST(AIAgentClearSystemList, systemList)

// Value highest first; a new item goes in front of equal ones.
static int _AICandidateCompare(const void *existing, const void *item)
{
    const double a = ((const AICandidateSystem_t *)existing)->value;
    const double b = ((const AICandidateSystem_t *)item)->value;
    return a > b ? -1 : 1;
}

void AIAgentAddCandidateSystem(int16_t agentId, int16_t systemId, double value)
{
    AIAgent_t *agent = AIAgentGet(agentId);
    if (agent == NULL)
        return;
    AICandidateSystem_t *item =
        (AICandidateSystem_t *)GdlListAllocItem(agent->candidateSystems, sizeof(AICandidateSystem_t));
    if (!GASSERT(item != NULL))
        return;
    // Clears the item's other fields too, since a freshly allocated item may hold anything.
    std::memset(item, 0, sizeof(*item));
    item->systemId = systemId;
    item->value = value;
    GdlListInsertSorted(agent->candidateSystems, item, _AICandidateCompare);
}

int32_t AIAgentRoleRank(int32_t role)
{
    // Roles without a rank give -1, both those outside 0-9 and roles 6 to 8 through the table.
    // Role 4 gives 0, role 2 gives 1 and role 5 gives 6.
    if (role < 0 || role > 9)
        return -1;
    return _aiRoleRanks[role];
}

static int32_t _AIShipRank(int16_t shipId)
{
    // The role is read from the unit at the moment of comparison, so a ship needs its unit and
    // role before it is added. A ship without a unit ranks as -1, ahead of every real rank.
    const AIShipUnit_t *unit = AIUnitGetShipUnit(shipId);
    return unit != NULL ? AIAgentRoleRank(unit->role) : -1;
}

// Rank lowest first, then higher ship id first.
static int _AIFreeShipCompare(const void *existing, const void *item)
{
    const int16_t a = *(const int16_t *)existing;
    const int16_t b = *(const int16_t *)item;
    const int32_t ra = _AIShipRank(a);
    const int32_t rb = _AIShipRank(b);
    // Ships 12 and 20, both of role 2, stand as 20, 12, while a ship of role 4 goes in front of
    // them because its rank 0 is lower than 1.
    if (ra != rb)
        return ra < rb ? -1 : 1;
    if (a != b)
        return a > b ? -1 : 1;
    return 0;
}

void AIAgentAddFreeShip(int16_t agentId, int16_t shipId)
{
    AIAgent_t *agent = AIAgentGet(agentId);
    if (agent == NULL)
        return;
    int16_t *item = (int16_t *)GdlListAllocItem(agent->freeShips, sizeof(int16_t));
    if (!GASSERT(item != NULL))
        return;
    *item = shipId;
    // The position is fixed at insertion; a ship whose role changes later keeps its place until it
    // is removed and added again.
    GdlListInsertSorted(agent->freeShips, item, _AIFreeShipCompare);
}

void AIAgentRemoveFreeShip(int16_t agentId, int16_t shipId)
{
    AIAgent_t *agent = AIAgentGet(agentId);
    if (agent == NULL)
        return;
    // Found by id with a walk from the front, since the list order depends on rank and a ship's
    // rank may have changed.
    for (int16_t *item = (int16_t *)GdlListGetFirst(agent->freeShips); item != NULL;
         item = (int16_t *)GdlListGetNext(item))
        if (*item == shipId) {
            GdlListRemove(agent->freeShips, item);
            GdlListFreeItem(agent->freeShips, item);
            return;
        }
}

// Population highest first.
static int _AIListSystemCompare(const void *existing, const void *item)
{
    const int16_t a = ((const AIListSystem_t *)existing)->population;
    const int16_t b = ((const AIListSystem_t *)item)->population;
    // Equal populations count as equal here, with no second criterion such as the system id.
    if (a != b)
        return a > b ? -1 : 1;
    return 0;
}

void AIAgentAddListSystem(int16_t agentId, int16_t systemId)
{
    AIAgent_t *agent = AIAgentGet(agentId);
    if (agent == NULL)
        return;
    const SolarSystem_t *system = AISystemGet(systemId);
    AIListSystem_t *item = (AIListSystem_t *)GdlListAllocItem(agent->systemList, sizeof(AIListSystem_t));
    if (!GASSERT(item != NULL))
        return;
    item->systemId = systemId;
    // An id the galaxy does not hold is still listed, with population 0.
    const uint32_t population = system != NULL ? system->population : 0;
    // Capped before narrowing: 40000 becomes 32767, whereas a plain cast would give -25536 and
    // sort the largest systems last. The value is a copy and does not follow later growth.
    item->population = (int16_t)(population > 0x7FFF ? 0x7FFF : population);
    GdlListInsertSorted(agent->systemList, item, _AIListSystemCompare);
}

// ---------------------------------------------------------------------------
// Tasks of the agent's turn

void AIAgentForEachTask(int16_t agentId, void (*visit)(AITask_t *task))
{
    AIAgent_t *agent = AIAgentGet(agentId);
    if (agent == NULL)
        return;
    // Works on a copy of the ids because visit may destroy tasks and so change agent->tasks during
    // the walk. Tasks added meanwhile are not visited.
    AIIdSnapshot_t ids = AIIdListSnapshot(agent->tasks);
    for (int32_t i = 0; i < ids.count; i++) {
        // Looked up at its turn, so a task that an earlier visit destroyed is skipped.
        AITask_t *task = AITaskGet(ids.ids[i]);
        if (task != NULL)
            visit(task);
    }
    AIIdSnapshotFree(&ids);
}

static void _AIDestroyIfFinished(AITask_t *task)
{
    // Destroying the task from inside the visit is allowed only because AIAgentForEachTask walks a
    // snapshot.
    if (AITaskIsFinished(task))
        AITaskDestroy(task->id);
}

void AIAgentDestroyFinishedTasks(int16_t agentId) { AIAgentForEachTask(agentId, _AIDestroyIfFinished); }

void AIAgentExecuteTasks(int16_t agentId) { AIAgentForEachTask(agentId, AITaskExecute); }

// ---------------------------------------------------------------------------
// Treasury

void AIAgentClearTreasury(AIAgent_t *agent)
{
    // Clears the whole budget, commitments included, so amounts still reserved by tasks have to be
    // committed again afterwards.
    if (agent != NULL)
        std::memset(&agent->treasury, 0, sizeof(agent->treasury));
}

void AIAgentCommitCredits(int16_t agentId, int32_t credits, int32_t perTurn)
{
    AIAgent_t *agent = AIAgentGet(agentId);
    if (agent == NULL)
        return;
    // Moves an amount from free to committed, once for the lump sum and once for the running cost.
    // Committing 50 with 100 committed and 400 free gives 150 and 350. Nothing checks that enough
    // is free, so the free side can go below 0 and callers must look first.
    AITreasury_t *t = &agent->treasury;
    t->committedCredits += credits;
    t->committedPerTurn += perTurn;
    t->freeCredits -= credits;
    t->freePerTurn -= perTurn;
}

void AIAgentReleaseCredits(int16_t agentId, int32_t credits, int32_t perTurn)
{
    AIAgent_t *agent = AIAgentGet(agentId);
    if (agent == NULL)
        return;
    AITreasury_t *t = &agent->treasury;
    // The committed amount stops at 0 and does not go negative: with 80 committed, releasing 30
    // leaves 50.
    t->committedCredits = credits > t->committedCredits ? 0 : t->committedCredits - credits;
    t->committedPerTurn = perTurn > t->committedPerTurn ? 0 : t->committedPerTurn - perTurn;
    t->freeCredits += credits;
    t->freePerTurn += perTurn;
}

void AIAgentCommitVirellium(int16_t agentId, int32_t amount)
{
    AIAgent_t *agent = AIAgentGet(agentId);
    if (agent == NULL)
        return;
    // Works like the credits, but with a single amount, as there is no per-turn part.
    agent->treasury.committedVirellium += amount;
    agent->treasury.freeVirellium -= amount;
}

void AIAgentReleaseVirellium(int16_t agentId, int32_t amount)
{
    AIAgent_t *agent = AIAgentGet(agentId);
    if (agent == NULL)
        return;
    AITreasury_t *t = &agent->treasury;
    // Same floor at 0 as for credits.
    t->committedVirellium = amount > t->committedVirellium ? 0 : t->committedVirellium - amount;
    t->freeVirellium += amount;
}

// ---------------------------------------------------------------------------
// Relation values

static AIRelation_t *_AIRelationOf(int16_t agentId, int32_t raceId)
{
    // A missing agent comes through as NULL, which AIAgentGetRelation accepts, so callers have a
    // single NULL to test for both cases.
    return AIAgentGetRelation(AIAgentGet(agentId), raceId);
}

static int16_t _AIClamp(int32_t value, int32_t low, int32_t high)
{
    // Callers add or subtract in 32 bits and clamp before the value is narrowed, so a large amount
    // cannot wrap round. Both limits must fit into 16 bits.
    return (int16_t)(value < low ? low : value > high ? high : value);
}

int32_t AIAgentGetAttitude(int16_t agentId, int32_t raceId)
{
    const AIRelation_t *r = _AIRelationOf(agentId, raceId);
    // No relation reads as 0, which is also the lowest attitude; callers that must tell the two
    // apart need AIAgentGetRelation.
    return r != NULL ? r->attitude : 0;
}

int32_t AIAgentGetAttitudeLevel(int16_t agentId, int32_t raceId)
{
    const AIRelation_t *r = _AIRelationOf(agentId, raceId);
    // Likewise level 0 when there is no relation.
    return r != NULL ? AIAgentAttitudeToLevel(r->attitude) : 0;
}

void AIAgentIncreaseAttitude(int16_t agentId, int32_t raceId, int32_t amount)
{
    AIRelation_t *r = _AIRelationOf(agentId, raceId);
    if (r != NULL)
        r->attitude = _AIClamp(r->attitude + amount, -32768, AI_ATTITUDE_MAX);
}

void AIAgentDecreaseAttitude(int16_t agentId, int32_t raceId, int32_t amount)
{
    AIRelation_t *r = _AIRelationOf(agentId, raceId);
    if (r != NULL)
        r->attitude = _AIClamp(r->attitude - amount, 0, 32767);
}

void AIAgentRaiseTargetAttitude(int16_t agentId, int32_t raceId, int32_t amount)
{
    AIRelation_t *r = _AIRelationOf(agentId, raceId);
    if (r != NULL)
        r->targetAttitude = _AIClamp(r->targetAttitude + amount, -32768, AI_ATTITUDE_MAX);
}

int32_t AIAgentGetTrust(int16_t agentId, int32_t raceId)
{
    const AIRelation_t *r = _AIRelationOf(agentId, raceId);
    // An unknown race has no trust at all, while a new relation starts with the full amount.
    return r != NULL ? r->trust : 0;
}

void AIAgentIncreaseTrust(int16_t agentId, int32_t raceId, int32_t amount)
{
    AIRelation_t *r = _AIRelationOf(agentId, raceId);
    if (r != NULL)
        r->trust = _AIClamp(r->trust + amount, 0, AI_TRUST_MAX);
}

void AIAgentDecreaseTrust(int16_t agentId, int32_t raceId, int32_t amount)
{
    AIRelation_t *r = _AIRelationOf(agentId, raceId);
    if (r != NULL)
        r->trust = _AIClamp(r->trust - amount, 0, AI_TRUST_MAX);
}

int32_t AIAgentGetStance(int16_t agentId, int32_t raceId)
{
    const AIRelation_t *r = _AIRelationOf(agentId, raceId);
    // Without a relation the answer is peace, so a race the agent has no record of is never taken
    // for an enemy.
    return r != NULL ? r->stance : AI_STANCE_PEACE;
}

void AIAgentSetStance(AIAgent_t *agent, int32_t raceId, int32_t stance)
{
    AIRelation_t *r = AIAgentGetRelation(agent, raceId);
    if (r == NULL)
        return;
    // Compared with the old stance before it is overwritten. Setting the same stance again keeps
    // the turn it began, so its age can be told from stanceTurn.
    if (r->stance != stance)
        r->stanceTurn = (int16_t)GCurrentGame.turn;
    r->stance = stance;
}

int32_t AIAgentGetGoodwill(AIAgent_t *agent, int32_t raceId)
{
    const AIRelation_t *r = AIAgentGetRelation(agent, raceId);
    // Goodwill and grudge are separate counters; raising one does not lower the other.
    return r != NULL ? r->goodwill : 0;
}

int32_t AIAgentGetGrudge(AIAgent_t *agent, int32_t raceId)
{
    const AIRelation_t *r = AIAgentGetRelation(agent, raceId);
    return r != NULL ? r->grudge : 0;
}

// A 16-bit counter stops at its top instead of wrapping.
void AIAgentAddGoodwill(AIAgent_t *agent, int32_t raceId)
{
    AIRelation_t *r = AIAgentGetRelation(agent, raceId);
    if (r != NULL && r->goodwill < 32767)
        r->goodwill++;
}

void AIAgentAddGrudge(AIAgent_t *agent, int32_t raceId)
{
    AIRelation_t *r = AIAgentGetRelation(agent, raceId);
    if (r != NULL && r->grudge < 32767)
        r->grudge++;
}

void AIAgentLowerGoodwill(AIAgent_t *agent, int32_t raceId, int32_t amount)
{
    AIRelation_t *r = AIAgentGetRelation(agent, raceId);
    if (r != NULL)
        r->goodwill = _AIClamp(r->goodwill - amount, 0, 32767);
}

// Protects the per-kind arrays in the relation from an index out of range.
static int32_t _AIMemoryKindValid(int32_t kind) { return kind >= 0 && kind < AI_MEMORY_KINDS; }

double AIAgentGetMemoryWeight(AIAgent_t *agent, int32_t kind, int32_t raceId)
{
    const AIRelation_t *r = AIAgentGetRelation(agent, raceId);
    // 0.0 stands for a missing relation or an invalid kind.
    return r != NULL && _AIMemoryKindValid(kind) ? r->memoryWeights[kind] : 0.0;
}

void AIAgentRaiseMemoryWeight(AIAgent_t *agent, int32_t kind, int32_t raceId, double amount)
{
    AIRelation_t *r = AIAgentGetRelation(agent, raceId);
    if (r == NULL || !_AIMemoryKindValid(kind))
        return;
    const double w = r->memoryWeights[kind] + amount;
    // Only the ceiling is applied here and only the floor in AIAgentDecayMemoryWeight, so both
    // expect a positive amount.
    r->memoryWeights[kind] = w > AI_MEMORY_WEIGHT_MAX ? AI_MEMORY_WEIGHT_MAX : w;
}

void AIAgentDecayMemoryWeight(AIAgent_t *agent, int32_t kind, int32_t raceId, double amount)
{
    AIRelation_t *r = AIAgentGetRelation(agent, raceId);
    if (r == NULL || !_AIMemoryKindValid(kind))
        return;
    const double w = r->memoryWeights[kind] - amount;
    r->memoryWeights[kind] = w < AI_MEMORY_WEIGHT_MIN ? AI_MEMORY_WEIGHT_MIN : w;
}

void AIAgentStampMemory(AIAgent_t *agent, int32_t kind, int32_t raceId)
{
    AIRelation_t *r = AIAgentGetRelation(agent, raceId);
    // Records only when the event happened; the weight is changed separately.
    if (r != NULL && _AIMemoryKindValid(kind))
        r->memoryTurns[kind] = GCurrentGame.turn;
}

int32_t AIAgentNoteRefusal(int16_t agentId, int32_t raceId)
{
    AIRelation_t *r = _AIRelationOf(agentId, raceId);
    if (r == NULL)
        return 0;
    const int32_t level = AIAgentAttitudeToLevel(r->attitude);
    // Repeated refusals move a relation from open to wary to closed, with the counter telling
    // whether an earlier refusal is still remembered. Once closed, further refusals change
    // nothing, so they do not prolong that state.
    switch (r->receptiveness) {
    case AI_RECEPTIVE_WARY:
        // A second refusal while the counter runs closes the relation; if it has already run out,
        // the state stays wary and only the counter starts again.
        if (r->receptivenessCounter > 0)
            r->receptiveness = AI_RECEPTIVE_CLOSED;
        r->receptivenessCounter = AI_RECEPTIVE_TURNS;
        break;
    case AI_RECEPTIVE_OPEN:
        // Above level 3 the race gets one more chance: a refusal at counter 0 sets 4, or at 3 sets
        // 7, and the relation stays open. The next one, at 4 or more, makes it wary. At level 3 or
        // below, any refusal while the counter is above 0 does so.
        if (level > 3 && r->receptivenessCounter < AI_RECEPTIVE_TURNS) {
            r->receptivenessCounter = (int16_t)(r->receptivenessCounter + AI_RECEPTIVE_TURNS);
        } else if (level > 3 || r->receptivenessCounter > 0) {
            r->receptiveness = AI_RECEPTIVE_WARY;
            r->receptivenessCounter = AI_RECEPTIVE_TURNS;
        } else {
            r->receptivenessCounter = AI_RECEPTIVE_TURNS;
        }
        break;
    default:
        break;
    }
    // The level is returned whether or not the state changed, and 0 also when there is no
    // relation.
    return level;
}

int32_t AIAgentNoteAcceptance(int16_t agentId, int32_t raceId)
{
    AIRelation_t *r = _AIRelationOf(agentId, raceId);
    if (r == NULL)
        return 0;
    // One acceptance wipes out all remembered refusals, even from the closed state.
    r->receptiveness = AI_RECEPTIVE_OPEN;
    r->receptivenessCounter = 0;
    return AIAgentAttitudeToLevel(r->attitude);
}

int32_t AIAgentTickReceptiveness(int16_t agentId, int32_t raceId)
{
    AIRelation_t *r = _AIRelationOf(agentId, raceId);
    if (r == NULL)
        return 0;
    // Expects one call per turn. From closed with counter 4, four ticks lead to wary with a fresh
    // 4, and four more lead to open, eight in all. In the open state the counter just runs out.
    if (r->receptivenessCounter != 0) {
        r->receptivenessCounter--;
        if (r->receptivenessCounter == 0) {
            if (r->receptiveness == AI_RECEPTIVE_CLOSED) {
                r->receptiveness = AI_RECEPTIVE_WARY;
                // The wary state after closed gets its own countdown; with the counter left at 0
                // it would never be ticked back to open.
                r->receptivenessCounter = AI_RECEPTIVE_TURNS;
            } else if (r->receptiveness == AI_RECEPTIVE_WARY) {
                r->receptiveness = AI_RECEPTIVE_OPEN;
            }
        }
    }
    return AIAgentAttitudeToLevel(r->attitude);
}

// ---------------------------------------------------------------------------
// Attitude levels

int32_t AIAgentAttitudeLowerBound(int32_t level)
{
    // An invalid level raises an assertion and yields 0, so the table is not read out of range.
    if (!GASSERT_MSG(level >= 0 && level < AI_ATTITUDE_LEVELS, "Invalid attitude encountered"))
        return 0;
    return _aiAttitudeLowerBounds[level];
}

int32_t AIAgentAttitudeMidpoint(int32_t level)
{
    if (!GASSERT_MSG(level >= 0 && level < AI_ATTITUDE_LEVELS, "Invalid attitude encountered"))
        return 0;
    return _aiAttitudeMidpoints[level];
}

int32_t AIAgentAttitudeToLevel(int32_t value)
{
    int32_t level = 0;
    // Finds the highest level whose lower bound the value reaches: 649 gives 5 and 650 gives 6.
    // Anything under 150, negative values included, is level 0, and there is no upper limit on the
    // last level.
    for (int32_t l = 1; l < AI_ATTITUDE_LEVELS; l++)
        if (value >= _aiAttitudeLowerBounds[l])
            level = l;
    return level;
}

// ---------------------------------------------------------------------------
// Counts over the met empires

static int32_t _AIAgentCountStance(const AIAgent_t *agent, int32_t stance, int32_t countWarState)
{
    // GEmpires has entries only for empires, so agents of minor races and monsters count 0.
    if (agent == NULL || agent->raceId >= MAX_EMPIRES)
        return 0;
    const EmpireInfo_t *own = &GEmpires[agent->raceId];
    int32_t n = 0;
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        // An empire not met yet is left out, even if the relation record already carries the
        // stance.
        if (e == agent->raceId || !RaceSetHas(&own->racesMet, e))
            continue;
        const AIRelation_t *r = AIAgentGetRelation(agent, e);
        // For wars, either the game's own state or the agent's stance is enough, and an empire
        // with both is still counted once. The other two counts look at the stance alone.
        const int32_t atWar = countWarState && own->relation[e] == EMPIRE_RELATION_WAR;
        if (atWar || (r != NULL && r->stance == stance))
            n++;
    }
    return n;
}

int32_t AIAgentCountWars(const AIAgent_t *agent) { return _AIAgentCountStance(agent, AI_STANCE_WAR, 1); }
int32_t AIAgentCountColdWars(const AIAgent_t *agent) { return _AIAgentCountStance(agent, AI_STANCE_COLDWAR, 0); }
int32_t AIAgentCountJihads(const AIAgent_t *agent) { return _AIAgentCountStance(agent, AI_STANCE_JIHAD, 0); }

// ---------------------------------------------------------------------------
// Proposals and statements

int32_t AIAgentCanPropose(AIAgent_t *agent, int32_t raceId)
{
    const AIRelation_t *r = AIAgentGetRelation(agent, raceId);
    if (r == NULL)
        return 0;
    // Any bit still set, sent or received, blocks a new proposal to this race. The two pad474
    // bytes take part in the test, so they must be zero while nothing is pending.
    return r->proposalsOut == 0 && r->proposalsOut2 == 0 && r->pad474[0] == 0 && r->pad474[1] == 0 &&
           r->proposalsIn == 0;
}

uint32_t AIAgentProposalBit(int32_t treatyType, int32_t peaceLevel)
{
    // The low byte of the result belongs to proposalsOut and the next byte to proposalsOut2, hence
    // the shift by 8 for demands and bribes. The two minor-race treaties share the bits of peace
    // levels 1 and 2.
    switch (treatyType) {
    case TREATY_PEACE:
        if (peaceLevel == 0)
            return AI_PROPOSAL_PEACE0;
        if (peaceLevel == 1)
            return AI_PROPOSAL_PEACE1;
        if (peaceLevel == 2)
            return AI_PROPOSAL_PEACE2;
        GASSERT_MSG(0, "Treaty proposal of unknown peace type received by AI");
        return 0;
    case TREATY_ALLIANCE:
        return AI_PROPOSAL_ALLIANCE;
    case TREATY_WAR_PACT:
        return AI_PROPOSAL_WAR_PACT;
    case TREATY_DEMAND:
        return (uint32_t)AI_PROPOSAL2_DEMAND << 8;
    case TREATY_MINOR_FRIENDSHIP:
        return AI_PROPOSAL_PEACE1;
    case TREATY_MINOR_AFFILIATION:
        return AI_PROPOSAL_PEACE2;
    case TREATY_MEMBERSHIP:
        return AI_PROPOSAL_MEMBERSHIP;
    case TREATY_BRIBE:
        return (uint32_t)AI_PROPOSAL2_BRIBE << 8;
    default:
        // An unknown type asserts and gives 0, a mask that clears nothing when a caller applies
        // it.
        GASSERT_MSG(0, "Treaty proposal of unknown type received by AI");
        return 0;
    }
}

// The detail words of the results that report on a proposal.
static int32_t _AIReportsOnProposal(uint32_t detail)
{
    return detail == 0x150000u || detail == 0x158000u || detail == 0x160000u || detail == 0x168000u;
}

// Where the treaty starts within the data of a diplomacy order; it must match the layout of that
// order.
#define AI_DIPLO_ORDER_TREATY_OFFSET 8

void AIAgentClearAnsweredProposals(AIAgent_t *agent)
{
    if (agent == NULL)
        return;
    // These two bits need no answer, so they are dropped for every race before the results are
    // read.
    for (int32_t race = 0; race < RACE_MAX; race++) {
        AIRelation_t *r = AIAgentGetRelation(agent, race);
        if (r != NULL)
            r->proposalsOut &= (uint8_t)~(AI_PROPOSAL_WAR_DECLARED | AI_PROPOSAL_UNUSED);
    }
    GdlList_t *results = ResultsQuery(RESULTS_KEY(RESULT_RACE_ANY, RESULT_SUBKIND_ANY, RESULT_DIPLOMACY, 0));
    for (const Result_t *result = (const Result_t *)GdlListGetFirst(results); result != NULL;
         result = (const Result_t *)GdlListGetNext(result)) {
        const Order_t *order = result->order;
        // The size test makes sure that a whole treaty lies behind the offset before it is copied,
        // so a short or foreign order is skipped.
        if (!_AIReportsOnProposal(result->detail) || order == NULL || order->typeId != ORDER_DIPLOMACY ||
            order->data == NULL || order->size < AI_DIPLO_ORDER_TREATY_OFFSET + sizeof(Treaty_t))
            continue;
        Treaty_t treaty;
        // Copied out instead of read through a cast pointer, which avoids any demand on the
        // alignment of the order data.
        std::memcpy(&treaty, (const uint8_t *)order->data + AI_DIPLO_ORDER_TREATY_OFFSET, sizeof(treaty));
        // Only proposals made by this agent's race count; partyB is then the race that was asked.
        if (treaty.partyA != (int16_t)agent->raceId)
            continue;
        const uint32_t bit = AIAgentProposalBit(treaty.type, treaty.peaceLevel);
        AIRelation_t *r = AIAgentGetRelation(agent, treaty.partyB);
        if (r == NULL)
            continue;
        // The mask is split over the two bytes. For a demand the low byte is 0, so proposalsOut is
        // untouched and only proposalsOut2 loses a bit.
        r->proposalsOut &= (uint8_t)~(bit & 0xFFu);
        r->proposalsOut2 &= (uint8_t)~(bit >> 8);
    }
    // The query's list is released only now, because the loop reads the results through it.
    ResultsFreeQuery(results);
}

int32_t AIAgentMayMakeStatement(AIAgent_t *agent, int32_t raceId, int32_t kind)
{
    const AIRelation_t *r = AIAgentGetRelation(agent, raceId);
    if (r == NULL || kind < 0 || kind >= AI_STATEMENT_KINDS)
        return 0;
    // Statement kind 9 has the longer pause of 18 turns.
    const int32_t gap = kind == 9 ? AI_STATEMENT_GAP_KIND9 : AI_STATEMENT_GAP;
    // 0 means that none was made yet. After one on turn 20 the next is possible from turn 30, or
    // from turn 38 for kind 9. The turn is only read here; whoever makes the statement has to
    // record it.
    if (r->statementTurns[kind] != 0 && GCurrentGame.turn - r->statementTurns[kind] < gap)
        return 0;
    // The race id is checked before it is used as a shift count, so only empires can count as
    // human.
    const int32_t human = raceId >= 0 && raceId < MAX_EMPIRES && (GCurrentGame.humanMask & (1u << raceId));
    const double chance = human ? AI_STATEMENT_CHANCE_HUMAN : AI_STATEMENT_CHANCE_OTHER;
    // Human players are addressed less often. A random number is drawn on each call that gets this
    // far, so asking twice can give two answers and also moves the random sequence on.
    return (double)RANDOM_REAL() <= chance;
}

void AIAgentFreeDipTextDB(AIAgent_t *agent)
{
    if (agent == NULL || agent->dipTextDB == NULL)
        return;
    TextDBFree(agent->dipTextDB);
    // With the pointer cleared, the next statement loads the texts again.
    agent->dipTextDB = NULL;
}

#define AI_STATEMENT_TRUST 750
#define AI_STATEMENT_WARM_LEVEL 4
#define AI_STATEMENT_CORDIAL_LEVEL 6

uint32_t AIAgentStatementClassBit(AIAgent_t *agent, int32_t recipient)
{
    const AIRelation_t *r = AIAgentGetRelation(agent, recipient);
    // Without a relation the tone is cool.
    if (r == NULL)
        return AI_STATEMENT_BIT_COOL;
    const int32_t level = AIAgentAttitudeToLevel(r->attitude);
    // Both conditions must hold for a friendlier tone: level 5 with trust 740 is still cool. With
    // trust of 750 or more, levels 4 and 5 are warm and levels from 6 up are cordial.
    if (level < AI_STATEMENT_WARM_LEVEL || r->trust < AI_STATEMENT_TRUST)
        return AI_STATEMENT_BIT_COOL;
    return level < AI_STATEMENT_CORDIAL_LEVEL ? AI_STATEMENT_BIT_WARM : AI_STATEMENT_BIT_CORDIAL;
}

static int _AIStatementKeyFilter(void *userData, uint32_t key)
{
    // Only the bits of AI_STATEMENT_KEY_LOW have to agree, and they must agree exactly. Recipient
    // and tone are left out here and weighed later, so a general text can still be found.
    return (key & AI_STATEMENT_KEY_LOW) == (*(const uint32_t *)userData & AI_STATEMENT_KEY_LOW);
}

static void _AIStatementCopy(char *buffer, size_t bufferSize, const char *text)
{
    // strncpy writes no terminator when the text fills the space, so the last byte is set by hand.
    // The size must be at least 1, or the subtraction would wrap; the caller checks that.
    std::strncpy(buffer, text, bufferSize - 1);
    buffer[bufferSize - 1] = '\0';
}

void AIAgentMakeSimpleDipStatement(AIAgent_t *agent, char *buffer, size_t bufferSize, int32_t recipient,
                                   uint32_t key, uint32_t key2, uint32_t key3)
{
    if (buffer == NULL || bufferSize == 0)
        return;
    // Set first, so that an early return leaves a valid empty text in the buffer.
    buffer[0] = '\0';
    // The recipient is used as a shift count below, so anything but an empire is refused.
    if (!GASSERT_MSG(recipient >= 0 && recipient < MAX_EMPIRES, "AIAgentMakeSimpleDipStatement: invalid empire id") ||
        agent == NULL)
        return;
    const uint32_t recipientBit = 1u << (AI_STATEMENT_RECIPIENT_SHIFT + recipient);
    const uint32_t classBit = AIAgentStatementClassBit(agent, recipient);
    uint32_t wanted = key | key2 | key3 | recipientBit | AI_STATEMENT_BIT_BASE | classBit | AI_STATEMENT_BIT_AI;
    // Loaded at the first statement and kept on the agent for later ones, until
    // AIAgentFreeDipTextDB releases it.
    if (agent->dipTextDB == NULL)
        agent->dipTextDB = DiploTextDBLoad((int32_t)agent->raceId);
    if (!GASSERT_MSG(agent->dipTextDB != NULL, "agent->dipTextDB != NULL")) {
        _AIStatementCopy(buffer, bufferSize, AI_STATEMENT_NO_TEXT);
        return;
    }
    GdlList_t *selected = TextDBSelect(agent->dipTextDB, _AIStatementKeyFilter, &wanted);
    const TextDBEntry_t *best = NULL;
    int32_t bestScore = -1;
    for (const TextDBEntry_t *entry = (const TextDBEntry_t *)GdlListGetFirst(selected); entry != NULL;
         entry = (const TextDBEntry_t *)GdlListGetNext(entry)) {
        // The recipient's bit outweighs the attitude class bit.
        const int32_t score = ((entry->key & recipientBit) != 0 ? 2 : 0) + ((entry->key & classBit) != 0 ? 1 : 0);
        // Texts for both recipient and tone score 3, for the recipient alone 2, for the tone alone
        // 1 and general ones 0. Starting at -1 lets a general text win when nothing better exists,
        // and the strict comparison keeps the first of equal ones.
        if (score > bestScore) {
            best = entry;
            bestScore = score;
        }
    }
    if (best != NULL)
        TextDBEntryCopyText(best, buffer, bufferSize);
    else
        _AIStatementCopy(buffer, bufferSize, AI_STATEMENT_NO_TEXT);
    // Destroyed only after the text has been copied, since best was reached through this list.
    if (selected != NULL)
        GdlListDestroy(selected);
}

void AIAgentMakeDipOrderStatement(AIAgent_t *agent, Order_t *order, int32_t recipient, uint32_t key, uint32_t key2,
                                  uint32_t key3)
{
    // A missing order and an order without diplomacy data both end at the assertion below.
    DiploOrder_t *data = order != NULL ? DiploOrderGetData(order) : NULL;
    if (!GASSERT(data != NULL))
        return;
    // Set before the text is looked up, so the order counts as having a statement even if only
    // AI_STATEMENT_NO_TEXT is found.
    data->hasStatement = 1;
    AIAgentMakeSimpleDipStatement(agent, data->statement, sizeof(data->statement), recipient, key, key2, key3);
}

void AIAgentChangeAttitude(int32_t raceId, int32_t otherRace, int32_t delta)
{
    const int16_t agentId = AIAgentGetId(AIAgentGetByRace(raceId));
    // The sign selects the function, and each gets a positive amount: a delta of -30 becomes a
    // decrease of 30, held at 0. A race without an agent gives id -1, which both functions ignore.
    if (delta < 0)
        AIAgentDecreaseAttitude(agentId, otherRace, -delta);
    else
        AIAgentIncreaseAttitude(agentId, otherRace, delta);
}
