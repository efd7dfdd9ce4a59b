// The strategic AI's driver: its containers, the agents' lifecycle, the AI
// pass of a turn and the military target list.
#include "source/ai/ai.h"

#include <cstring>

#include "platform/os/osassert.h"
#include "source/ai/aiagent.h"
#include "source/ai/aibattle.h"
#include "source/ai/aieconeval.h"
#include "source/ai/aikind.h"
#include "source/ai/aiminor.h"
#include "source/ai/aimonster.h"
#include "source/ai/aimap.h"
#include "source/ai/aitask.h"
#include "source/ai/aitasktypes.h"
#include "source/ai/aiunit.h"
#include "source/ai/buildreq.h"
#include "source/game/gameai.h"
#include "source/game/gameinfo.h"
#include "source/system/memory.h"
#include "source/universe/solarsys.h"

// Holds the AI's shared containers as file-level pointers and creates, hands out and tears them
// down; the rest of the AI reaches them through the accessors here. AIInstallHooks gives the game
// its entry points, and AIInit must have run before the containers can be used, which
// AIGetOrCreateRaceAgent sees to by itself. In a turn, AIProcessTurn brings the maps of every
// empire up to date and then runs the agents one after another. Agent and task ids come from two
// running counters that skip ids still in use. The id-list helpers store bare 16-bit ids in hash
// tables, and snapshots of them allow walks that change the table.
static HashTable_t *_AIAgentTable;
static HashTable_t *_AITaskTable;
static HashTable_t *_AISystemUnitTable;
static HashTable_t *_AIShipUnitTable;
static GHeap_t *_AIIdHeapA;
static GHeap_t *_AIIdHeapB;
static GdlList_t *_AIMilTargetList;
static GHeap_t *_AIPosHeap;
static AIMap_t *_AIInfluencePrev[MAX_EMPIRES];
static AIMap_t *_AIInfluenceCur[MAX_EMPIRES];
static AIMap_t *_AIRangeMap[MAX_EMPIRES];
static uint32_t AIAgtIdCtr;
static uint32_t AITaskIdCtr;

void AIInstallHooks(void)
{
    GameAIHooks_t hooks;
    // Zeroed first, so an entry that nobody fills in stays NULL instead of holding stack garbage.
    std::memset(&hooks, 0, sizeof(hooks));
    hooks.aiInit = AIInit;
    hooks.aiShutdown = AIShutdown;
    hooks.aiProcessTurn = AIProcessTurn;
    hooks.aiGetOrCreateRaceAgent = AIGetOrCreateRaceAgent;
    hooks.aiDestroyRaceAgent = AIDestroyRaceAgent;
    hooks.aiEconEvalChooseBuild = AIEconEvalChooseBuild;
    hooks.aiChangeAttitude = AIAgentChangeAttitude;
    hooks.aiSave = AISave;
    hooks.aiLoad = AILoad;
    hooks.aiLoadCheck = AILoadCheck;
    hooks.buildReqDBLoad = BuildReqDBLoad;
    hooks.buildReqDBFree = BuildReqDBFree;
    // Adds the battle entries to the same structure, so it has to run before the table is handed
    // to the game.
    AIBattleFillHooks(&hooks);
    GameAISetHooks(&hooks);
}

// ---------------------------------------------------------------------------
// Keys and id lists

// The hash of the number's decimal text ("-" and digits), written by hand:
// every id lookup of the AI comes here.
static uint32_t _AIHashNumber(int32_t value)
{
    // Room for the longest case: a sign, ten digits and the terminator. The text is built
    // backwards from the end, so no reversal is needed.
    char text[12];
    char *at = text + sizeof(text);
    *--at = '\0';
    // Negating in unsigned arithmetic also works for the lowest value: -2147483648 gives
    // 2147483648, where a signed negation would overflow.
    uint32_t magnitude = value < 0 ? 0u - (uint32_t)value : (uint32_t)value;
    // The body runs at least once, so 0 becomes "0" and not an empty text. For -45 it writes 5,
    // then 4, and the sign goes in front afterwards.
    do {
        *--at = (char)('0' + magnitude % 10u);
        magnitude /= 10u;
    } while (magnitude != 0);
    if (value < 0)
        *--at = '-';
    return HashStringElf(at);
}

// Signed and unsigned keys differ only here: the bits 0xFFFF hash as "-1" in this function and as
// "65535" in the next. A table must therefore be searched with the same reading it was filled
// with.
uint32_t AIIdHash(const void *item) { return _AIHashNumber(*(const int16_t *)item); }
uint32_t AIUnsignedIdHash(const void *item) { return _AIHashNumber(*(const uint16_t *)item); }

int AIIdCompare(const void *key, const void *item)
{
    // Only equality counts (0 means equal), and equal bits mean equal ids under either reading, so
    // signed and unsigned tables share this function.
    return *(const uint16_t *)key == *(const uint16_t *)item ? 0 : 1;
}

HashTable_t *AIIdTableCreate(int32_t buckets)
{
    HashTable_t *table = HashTableCreate(buckets, AIIdHash, AIIdCompare, MemoryAllocAI, MemoryFree);
    GASSERT(table != NULL);
    return table;
}

HashTable_t *AIUnsignedIdTableCreate(int32_t buckets)
{
    HashTable_t *table = HashTableCreate(buckets, AIUnsignedIdHash, AIIdCompare, MemoryAllocAI, MemoryFree);
    GASSERT(table != NULL);
    return table;
}

int32_t AIIdListHas(const HashTable_t *table, int16_t id) { return table != NULL && HashTableFind(table, &id) != NULL; }

int32_t AIIdListAdd(HashTable_t *table, int16_t id)
{
    if (table == NULL || AIIdListHas(table, id))
        return 0;
    // The item comes from the table's own allocator, because AIIdListRemove and AITableDestroy
    // give it back through HashTableFreeItem.
    int16_t *item = (int16_t *)HashTableAllocItem(table, sizeof(int16_t));
    if (!GASSERT(item != NULL))
        return 0;
    *item = id;
    HashTableInsert(table, item);
    return 1;
}

void AIIdListRemove(HashTable_t *table, int16_t id)
{
    if (table == NULL)
        return;
    void *item = HashTableFind(table, &id);
    // The item is freed only after the table has let go of it; freeing it first would leave a
    // dangling entry in its bucket.
    if (item != NULL && HashTableRemove(table, item))
        HashTableFreeItem(table, item);
}

int32_t AIIdListCopy(const HashTable_t *table, int16_t *out, int32_t max)
{
    int32_t n = 0;
    if (table == NULL)
        return 0;
    // Stops at max even when the table holds more, so the caller's array is never overrun.
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(table); id != NULL && n < max;
         id = (const int16_t *)HashTableGetNext(table, id))
        out[n++] = *id;
    return n;
}

AIIdSnapshot_t AIIdListSnapshot(const HashTable_t *table)
{
    AIIdSnapshot_t snapshot = {NULL, 0};
    const int32_t size = table != NULL ? HashTableGetSize(table) : 0;
    if (size <= 0)
        return snapshot;
    // The caller owns this array and returns it with AIIdSnapshotFree. If the allocation fails the
    // count stays 0, so a loop over the snapshot simply does nothing.
    snapshot.ids = (int16_t *)MemoryAllocAI(sizeof(int16_t) * (size_t)size);
    if (!GASSERT(snapshot.ids != NULL))
        return snapshot;
    snapshot.count = AIIdListCopy(table, snapshot.ids, size);
    return snapshot;
}

void AIIdSnapshotFree(AIIdSnapshot_t *snapshot)
{
    if (snapshot->ids != NULL)
        MemoryFree(snapshot->ids);
    // Clearing the fields makes a second call on the same snapshot harmless.
    snapshot->ids = NULL;
    snapshot->count = 0;
}

// The items go one by one: the container's own destroy reports its count
// on the standard output.
void AITableDestroy(HashTable_t *table)
{
    if (table == NULL)
        return;
    void *item;
    // Takes the first item again each time, since an item just freed cannot be asked for its
    // successor. Only the item's own block is released; whatever it points to must have been freed
    // before.
    while ((item = HashTableGetFirst(table)) != NULL) {
        HashTableRemove(table, item);
        HashTableFreeItem(table, item);
    }
    table->freeFunc(table);
}

SolarSystem_t *AISystemGet(int32_t systemId)
{
    if (systemId < 0 || systemId >= (int32_t)GGalaxy.systemCount || GGalaxy.systems == NULL)
        return NULL;
    return GalaxyGetSystem(systemId);
}

// ---------------------------------------------------------------------------
// Containers

// Every element stays where it was put: the position heap is a plain array
// in insertion order.
static int _AIPosCompareKeep(const void *a, const void *b)
{
    (void)a;
    (void)b;
    // A constant answer means the compared values never influence the order.
    return -1;
}

HashTable_t *AIAgentTable(void) { return _AIAgentTable; }
HashTable_t *AITaskTable(void) { return _AITaskTable; }
HashTable_t *AIShipUnitTable(void) { return _AIShipUnitTable; }
HashTable_t *AISystemUnitTable(void) { return _AISystemUnitTable; }
GHeap_t *AIIdHeapA(void) { return _AIIdHeapA; }
GHeap_t *AIIdHeapB(void) { return _AIIdHeapB; }
GHeap_t *AIPosHeap(void) { return _AIPosHeap; }
GdlList_t *AIMilTargetList(void) { return _AIMilTargetList; }

// Guards the three map arrays against being indexed with the race id of a minor race or monster,
// or with -1.
static int32_t _AIEmpireValid(int32_t empireId) { return empireId >= 0 && empireId < MAX_EMPIRES; }
AIMap_t *AIInfluencePrev(int32_t empireId) { return _AIEmpireValid(empireId) ? _AIInfluencePrev[empireId] : NULL; }
AIMap_t *AIInfluenceCur(int32_t empireId) { return _AIEmpireValid(empireId) ? _AIInfluenceCur[empireId] : NULL; }
AIMap_t *AIRangeMap(int32_t empireId) { return _AIEmpireValid(empireId) ? _AIRangeMap[empireId] : NULL; }

uint32_t AIAgentIdCounter(void) { return AIAgtIdCtr; }
uint32_t AITaskIdCounter(void) { return AITaskIdCtr; }

void AISetIdCounters(uint32_t agentCounter, uint32_t taskCounter)
{
    // Any value is accepted, as the reduction to the id range happens only when an id is drawn.
    AIAgtIdCtr = agentCounter;
    AITaskIdCtr = taskCounter;
}

// The next value of the counter that no record of the table holds.
static int16_t _AINextId(uint32_t *counter, HashTable_t *table)
{
    // With every id in use the search below would never end, so a full table is refused first.
    if (table == NULL || HashTableGetSize(table) >= AI_ID_LIMIT)
        return -1;
    for (;;) {
        // Counter 32767 gives id 32767 and counter 32768 gives id 0 again. The counter's own wrap
        // at 2^32 is a multiple of 32,768, so the sequence continues without a jump.
        const int16_t id = (int16_t)(*counter % AI_ID_LIMIT);
        (*counter)++;
        if (HashTableFind(table, &id) == NULL)
            return id;
    }
}

int16_t AINextAgentId(void) { return _AINextId(&AIAgtIdCtr, _AIAgentTable); }
int16_t AINextTaskId(void) { return _AINextId(&AITaskIdCtr, _AITaskTable); }

static GHeap_t *_AIHeapCreate(GHeapCompareFunc_t compare, uint32_t elementSize)
{
    // AI_ID_HEAP_CAPACITY is only the starting size; the heap may grow beyond it through
    // MemoryRealloc.
    GHeap_t *heap = GHeapCreate(compare, MemoryAllocAI, MemoryRealloc, MemoryFree, elementSize, AI_ID_HEAP_CAPACITY,
                                GHEAP_GROWABLE);
    GASSERT(heap != NULL);
    return heap;
}

static int _AIIdHeapCompare(const void *a, const void *b)
{
    const int16_t x = *(const int16_t *)a;
    const int16_t y = *(const int16_t *)b;
    return x < y ? -1 : x > y ? 1 : 0;
}

// The agent table stands for all containers: AIInit creates it before the others, and AIShutdown
// drops it after the other tables.
int32_t AIIsInitialised(void) { return _AIAgentTable != NULL; }

void AIInit(void)
{
    // Runs on each call, as do the research values at the end; only the containers are protected
    // by their NULL tests.
    AITaskInstallTypes();
    if (_AIAgentTable == NULL) {
        _AIAgentTable = AIIdTableCreate(AI_AGENT_TABLE_BUCKETS);
        // The counter restarts only together with a new table, so calling AIInit on a running AI
        // does not disturb the id sequence.
        AIAgtIdCtr = 0;
    }
    if (_AISystemUnitTable == NULL)
        _AISystemUnitTable = AIIdTableCreate(AI_SYSTEM_UNIT_TABLE_BUCKETS);
    if (_AIShipUnitTable == NULL)
        _AIShipUnitTable = AIIdTableCreate(AI_SHIP_UNIT_TABLE_BUCKETS);
    if (_AITaskTable == NULL) {
        _AITaskTable = AIIdTableCreate(AI_TASK_TABLE_BUCKETS);
        AITaskIdCtr = 0;
    }
    if (_AIIdHeapA == NULL)
        _AIIdHeapA = _AIHeapCreate(_AIIdHeapCompare, sizeof(int16_t));
    if (_AIIdHeapB == NULL)
        _AIIdHeapB = _AIHeapCreate(_AIIdHeapCompare, sizeof(int16_t));
    if (_AIMilTargetList == NULL)
        _AIMilTargetList = GdlListCreate(MemoryAllocAI, MemoryFree);
    if (_AIPosHeap == NULL)
        _AIPosHeap = _AIHeapCreate(_AIPosCompareKeep, sizeof(SectorPos_t));
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        if (_AIInfluencePrev[e] == NULL)
            _AIInfluencePrev[e] = AIMapCreateInfluence(e);
        if (_AIInfluenceCur[e] == NULL)
            _AIInfluenceCur[e] = AIMapCreateInfluence(e);
        if (_AIRangeMap[e] == NULL)
            _AIRangeMap[e] = AIMapCreateRange(e);
        AIResearchInitValues(e);
    }
}

void AIShutdown(void)
{
    // Tasks go first, then units, then agents, because AIAgentDestroy copes with listed ids whose
    // records are already gone. Each loop relies on the destroy call taking its record out of the
    // table; otherwise the size would never reach 0.
    if (_AITaskTable != NULL) {
        while (HashTableGetSize(_AITaskTable) > 0)
            AITaskDestroy(((const AITask_t *)HashTableGetFirst(_AITaskTable))->id);
        AITableDestroy(_AITaskTable);
        _AITaskTable = NULL;
    }
    AITaskIdCtr = 0;
    if (_AISystemUnitTable != NULL) {
        while (HashTableGetSize(_AISystemUnitTable) > 0)
            AIUnitDestroySystemUnit((AISystemUnit_t *)HashTableGetFirst(_AISystemUnitTable));
        AITableDestroy(_AISystemUnitTable);
        _AISystemUnitTable = NULL;
    }
    if (_AIShipUnitTable != NULL) {
        while (HashTableGetSize(_AIShipUnitTable) > 0)
            AIUnitDestroyShipUnit((AIShipUnit_t *)HashTableGetFirst(_AIShipUnitTable));
        AITableDestroy(_AIShipUnitTable);
        _AIShipUnitTable = NULL;
    }
    if (_AIAgentTable != NULL) {
        // The global pointer must stay set during this loop, since AIAgentDestroy finds the table
        // through AIAgentTable to remove the agent's record.
        while (HashTableGetSize(_AIAgentTable) > 0)
            AIAgentDestroy((AIAgent_t *)HashTableGetFirst(_AIAgentTable));
        AITableDestroy(_AIAgentTable);
        _AIAgentTable = NULL;
    }
    AIAgtIdCtr = 0;
    GHeap_t *heaps[3] = {_AIIdHeapA, _AIIdHeapB, _AIPosHeap};
    for (GHeap_t *heap : heaps)
        if (heap != NULL)
            GHeapDestroy(heap);
    GdlListDestroy(_AIMilTargetList);
    // Reset to NULL so that a later AIInit sees them as missing and builds them anew.
    _AIIdHeapA = _AIIdHeapB = _AIPosHeap = NULL;
    _AIMilTargetList = NULL;
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        AIMapFree(_AIInfluencePrev[e]);
        AIMapFree(_AIInfluenceCur[e]);
        AIMapFree(_AIRangeMap[e]);
        _AIInfluencePrev[e] = _AIInfluenceCur[e] = _AIRangeMap[e] = NULL;
    }
}

// ---------------------------------------------------------------------------
// Agents

AIAgent_t *AIGetOrCreateRaceAgent(int32_t raceId)
{
    if (raceId < RACE_MAX && !GASSERT_MSG(!RACE_DEAD(raceId), "!RACE_DEAD(raceId)"))
        return NULL;
    if (!GASSERT(raceId >= 0 && raceId <= RACE_MONSTER_LAST))
        return NULL;
    if (!AIIsInitialised())
        AIInit();
    // Looking for an existing agent first keeps a race from getting two agents, which
    // AIAgentGetByRace could not tell apart.
    AIAgent_t *agent = AIAgentGetByRace(raceId);
    if (agent != NULL)
        return agent;
    switch (AIAgentKindOfRace(raceId)) {
    case AI_KIND_EMPIRE:
        return AIEmpireCreateAgent(raceId);
    case AI_KIND_MONSTER:
        return AIMonsterCreateAgent(raceId);
    // Any kind other than empire or monster is created as a minor race.
    default:
        return AIMinorCreateAgent(raceId);
    }
}

// A race without an agent passes NULL on, which AIAgentDestroy ignores.
void AIDestroyRaceAgent(int32_t raceId) { AIAgentDestroy(AIAgentGetByRace(raceId)); }

// ---------------------------------------------------------------------------
// The AI pass

void AIProcessTurn(void)
{
    if (!AIIsInitialised())
        return;
    // All empires' maps are finished before the first agent runs, so every agent sees maps of the
    // same pass, whatever its place in the table.
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        AIMapRecompute(_AIRangeMap[e]);
        GridMap_t *current = AIMapGetGrid(_AIInfluenceCur[e]);
        if (_AIInfluencePrev[e] != NULL && current != NULL) {
            // The present influence is saved as the previous one before it is recomputed; in the
            // other order both maps would show the same pass.
            GridMapCopy(current, _AIInfluencePrev[e]->grid);
            _AIInfluencePrev[e]->dirty = 0;
        }
        AIMapRecompute(_AIInfluenceCur[e]);
    }
    AIAgent_t *agent = (AIAgent_t *)HashTableGetFirst(_AIAgentTable);
    while (agent != NULL) {
        AIAgent_t *next = (AIAgent_t *)HashTableGetNext(_AIAgentTable, agent);
        // The id is kept rather than the pointer: if the turn just run destroys that next agent,
        // the lookup yields NULL instead of reading a freed record.
        const int16_t nextId = next != NULL ? next->id : -1;
        AIAgentRunTurn(agent->id);
        // A turn may end an agent; the walk goes on from the one fetched.
        agent = nextId != -1 ? AIAgentGet(nextId) : NULL;
    }
}

// ---------------------------------------------------------------------------
// The military target list

static int _AIMilTargetCompare(const void *existing, const void *item)
{
    const double a = ((const AIMilTarget_t *)existing)->score;
    const double b = ((const AIMilTarget_t *)item)->score;
    // Equal scores answer 1, which puts the newcomer in front. With 8 and 5 in the list, a new 5
    // lands between them.
    return a > b ? -1 : 1;
}

void AIMilTargetAdd(SectorPos_t target, SectorPos_t staging, double score)
{
    if (_AIMilTargetList == NULL)
        return;
    AIMilTarget_t *item = (AIMilTarget_t *)GdlListAllocItem(_AIMilTargetList, sizeof(AIMilTarget_t));
    if (!GASSERT(item != NULL))
        return;
    // The score has to be set before the insertion, because the compare function reads it from the
    // item.
    item->target = target;
    item->staging = staging;
    item->score = score;
    GdlListInsertSorted(_AIMilTargetList, item, _AIMilTargetCompare);
}

void AIMilTargetRemove(AIMilTarget_t *item)
{
    if (_AIMilTargetList == NULL || item == NULL)
        return;
    // Unlinked first, then freed; the caller's pointer is invalid afterwards, so a walk must fetch
    // the next item before calling this.
    GdlListRemove(_AIMilTargetList, item);
    GdlListFreeItem(_AIMilTargetList, item);
}

void AIMilTargetClear(void) { GdlListClear(_AIMilTargetList); }
