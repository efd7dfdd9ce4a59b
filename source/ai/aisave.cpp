// The AI's blocks of the saved game.
//
// Writing: the counts, one block per agent and per task (the record's image
// followed by its kind or type data), the two id counters, the unit tables,
// every agent's four id tables and every task's two, each explore task's
// wander list, each empire's previous influence map as one byte per sector,
// and each empire's current influence map as doubles.
//
// Reading: every block is read and checked first, as a whole: sizes,
// counts, kinds 1-3, types 0-15, 0-8 children, enumerated fields, every id
// naming a record of the file (and every record claimed once), the
// influence maps' rows x columns. A file without an explore task's wander
// list (an older one) loads with that list empty, one without the current
// influence maps computes them from the loaded game.
//
// The current maps are saved because the next AI pass moves them on to the
// previous ones, which the rest of the AI reads: computed again at the load
// they would show the spheres of the end of the saved turn, where the game
// played on shows those of its AI pass. Only a file that passes replaces the
// running AI; tables come back in the walking order they were saved in.
#include "source/ai/ai.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "lib/archive/arc.h"
#include "lib/containers/gdllist.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/ai/aiagent.h"
#include "source/ai/aiexplore.h"
#include "source/ai/aikind.h"
#include "source/ai/aimap.h"
#include "source/ai/aitask.h"
#include "source/ai/aiunit.h"
#include "source/game/military/milresult.h"
#include "source/game/raceset.h"
#include "source/game/ship.h"
#include "source/game/turn/results.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"

// The longest stems used with a number have seven letters, so "AIAgent65535" takes 12 characters
// and its ending zero, 13 of the 16. A longer stem must still leave room for five digits: a cut
// name could make two records share one block name.
#define AI_BLOCK_NAME_SIZE 16
// Holds a full block name of 15 characters, the suffix ".cnt" and the ending zero: 20 of the 24
// bytes.
#define AI_COUNT_NAME_SIZE 24

// The outcome of the latest read, whether from AILoadCheck or AILoad. _AIFail sets it at the first
// group of blocks that is refused, and _AIReadAll sets it to AI_LOAD_OK only after the last check.
// It keeps its value until the next read.
static int32_t _aiLoadDamage;

// Looked up directly by damage code, so the strings must stay in the order of the AI_LOAD_ codes
// that _AIReadAll hands to _AIFail.
static const char *const _aiLoadDamageNames[AI_LOAD_DAMAGE_KINDS] = {
    "none", "counts", "agent", "task", "id counters", "units", "agent tables", "task tables", "influence", "links",
};

const char *AILoadDamageName(int32_t damage)
{
    if (damage < 0 || damage >= AI_LOAD_DAMAGE_KINDS)
        return "unknown";
    return _aiLoadDamageNames[damage];
}

int32_t AILoadGetDamage(void) { return _aiLoadDamage; }

// Writer and reader both build their names here, so a block is found again only if both pass the
// same stem and number. The number is cut to 16 bits; an id of 12 with the stem "AgtTk" gives
// "AgtTk12".
static void _AIBlockName(char *name, const char *stem, uint32_t n)
{
    std::snprintf(name, AI_BLOCK_NAME_SIZE, "%s%hu", stem, (unsigned short)n);
}

// ---------------------------------------------------------------------------
// Writing

static int32_t _AIWrite(const void *data, const char *name, int32_t size)
{
    // A negative result from the archive is the failure. A result of 0 counts as written, which
    // matters for the empty blocks that tables and maps without content produce.
    if (ArcWriteBlock(data, name, size) >= 0)
        return 1;
    std::fprintf(stderr, "AISave: the block \"%s\" could not be written\n", name);
    return 0;
}

static int32_t _AIWriteU32(const char *name, uint32_t value)
{
    uint8_t bytes[4];
    LeWrite32(bytes, value);
    return _AIWrite(bytes, name, 4);
}

// A hash block: "<name>.cnt" with the count, then every element in walking
// order, each encoded by the caller's function.
typedef void (*_AIEncodeItem_t)(const void *item, uint8_t *out);

// A NULL table is written like an empty one: a count of 0 and an empty block. Both blocks must be
// there even then, because _AIReadHashBlock refuses the file when either is missing.
static int32_t _AIWriteHashBlock(const HashTable_t *table, const char *name, uint32_t elementSize, _AIEncodeItem_t encode)
{
    char countName[AI_COUNT_NAME_SIZE];
    std::snprintf(countName, sizeof(countName), "%s.cnt", name);
    const int32_t count = table != NULL ? HashTableGetSize(table) : 0;
    if (!_AIWriteU32(countName, (uint32_t)count))
        return 0;
    // The buffer is sized from the table's count alone, while the loop below runs until the walk
    // ends. The two must agree, so the table must not change in between, and encode must fill
    // exactly elementSize bytes per item.
    std::vector<uint8_t> bytes((size_t)count * elementSize);
    size_t at = 0;
    for (const void *item = table != NULL ? HashTableGetFirst(table) : NULL; item != NULL;
         item = HashTableGetNext(table, item), at += elementSize)
        encode(item, bytes.data() + at);
    return _AIWrite(count > 0 ? bytes.data() : NULL, name, (int32_t)bytes.size());
}

static void _AIEncodeId(const void *item, uint8_t *out) { LeWrite16(out, *(const uint16_t *)item); }

static void _AIEncodeShipUnit(const void *item, uint8_t *out) { FieldTableEncode(&GAIShipUnitTable, item, out); }

static void _AIEncodeSystemUnit(const void *item, uint8_t *out) { FieldTableEncode(&GAISystemUnitTable, item, out); }

// Relations are saved as their memory image, not through a field table, so the layout of
// AIRelation_t is part of the file format and its size must equal AI_RELATION_SIZE. The padding is
// cleared in a copy, which leaves the live record alone and makes equal relations give equal
// bytes.
static void _AIEncodeRelation(const void *item, uint8_t *out)
{
    AIRelation_t relation;
    std::memcpy(&relation, item, sizeof(relation));
    std::memset(relation.pad14, 0, sizeof(relation.pad14));
    std::memset(relation.pad22, 0, sizeof(relation.pad22));
    std::memset(relation.pad474, 0, sizeof(relation.pad474));
    std::memcpy(out, &relation, sizeof(relation));
}

// A record's image followed by its data, as one block.
static int32_t _AIWriteRecordBlock(const char *name, const uint8_t *image, uint32_t imageSize, const void *data,
                                   uint32_t dataSize)
{
    // The block starts as zeros, so with data NULL the data part is still there, at its full
    // dataSize, and reads as zeros.
    std::vector<uint8_t> block(imageSize + dataSize, 0);
    std::memcpy(block.data(), image, imageSize);
    if (data != NULL && dataSize > 0)
        std::memcpy(block.data() + imageSize, data, dataSize);
    return _AIWrite(block.data(), name, (int32_t)block.size());
}

// Copying the smaller of the two sizes keeps the read inside the agent's own data. The block is
// then only as long as that smaller size, and _AIReadAgents takes nothing but the exact size of
// the kind, so an agent's dataSize must equal its kind's for the block to load again.
int32_t AIAgentSaveBlock(const AIAgent_t *agent, const char *name, uint32_t dataSize)
{
    uint8_t image[AI_AGENT_RECORD_SIZE];
    FieldTableEncode(&GAIAgentTable, agent, image);
    return _AIWriteRecordBlock(name, image, AI_AGENT_RECORD_SIZE, agent->data,
                               agent->dataSize < dataSize ? agent->dataSize : dataSize);
}

// Works as AIAgentSaveBlock does, with the same rule: the task's dataSize must equal the size its
// type declares, or _AIReadTasks refuses the block.
int32_t AITaskSaveBlock(const AITask_t *task, const char *name, uint32_t dataSize)
{
    uint8_t image[AI_TASK_RECORD_SIZE];
    FieldTableEncode(&GAITaskTable, task, image);
    return _AIWriteRecordBlock(name, image, AI_TASK_RECORD_SIZE, task->data,
                               task->dataSize < dataSize ? task->dataSize : dataSize);
}

// The block has rows x columns bytes whatever state the map is in: a missing map, or one whose
// grid does not match the galaxy, is written as zeros. _AIReadInfluence accepts no other size and
// demands this block for each empire.
static int32_t _AIWriteInfluence(int32_t empire)
{
    const int32_t rows = GalaxyGetNumRows();
    const int32_t cols = GalaxyGetNumCols();
    std::vector<uint8_t> bytes((size_t)(rows > 0 ? rows : 0) * (size_t)(cols > 0 ? cols : 0), 0);
    AIMap_t *map = AIInfluencePrev(empire);
    const GridMap_t *grid = map != NULL ? map->grid : NULL;
    if (grid != NULL && grid->numRow == rows && grid->numCol == cols)
        for (int32_t r = 0; r < rows; r++)
            for (int32_t c = 0; c < cols; c++) {
                // The range test comes before the cast because converting a double that does not
                // fit an int32_t is undefined in C++; such values, infinities and NaN become 0.
                // After that only the low 8 bits remain: 3.9 is stored as 3, 300.7 as 44 (300 -
                // 256), and -1.5 as 255.
                const double v = GridMapGetClipped(grid, r, c);
                // Truncated to a whole number, kept in 8 bits.
                const int32_t whole = std::isfinite(v) && v > -2147483648.0 && v < 2147483648.0 ? (int32_t)v : 0;
                bytes[(size_t)r * (size_t)cols + (size_t)c] = (uint8_t)whole;
            }
    char name[AI_BLOCK_NAME_SIZE];
    _AIBlockName(name, "SphOfIn", (uint32_t)empire);
    return _AIWrite(bytes.empty() ? NULL : bytes.data(), name, (int32_t)bytes.size());
}

#define AI_INFLUENCE_CELL_SIZE 8

// Keeps the full doubles, unlike the previous map's bytes. Cells lie row by row: in a galaxy of 10
// columns, row 2, column 3 is cell 23 and starts at byte 184. A grid that is missing or of another
// size is written as zeros.
static int32_t _AIWriteCurrentInfluence(int32_t empire)
{
    const int32_t rows = GalaxyGetNumRows();
    const int32_t cols = GalaxyGetNumCols();
    std::vector<uint8_t> bytes((size_t)(rows > 0 ? rows : 0) * (size_t)(cols > 0 ? cols : 0) * AI_INFLUENCE_CELL_SIZE, 0);
    const GridMap_t *grid = AIMapGetGrid(AIInfluenceCur(empire));
    if (grid != NULL && grid->numRow == rows && grid->numCol == cols)
        for (int32_t r = 0; r < rows; r++)
            for (int32_t c = 0; c < cols; c++)
                LeWriteF64(bytes.data() + ((size_t)r * (size_t)cols + (size_t)c) * AI_INFLUENCE_CELL_SIZE,
                           GridMapGetClipped(grid, r, c));
    char name[AI_BLOCK_NAME_SIZE];
    _AIBlockName(name, "SphCur", (uint32_t)empire);
    return _AIWrite(bytes.empty() ? NULL : bytes.data(), name, (int32_t)bytes.size());
}

// An explore task's wander list: the list survives from turn to turn (its
// entries are taken off one by one), so a loaded game needs it to go on as
// it was played. Row and column as 32-bit words, in list order.
#define AI_WANDER_ENTRY_SIZE 8

static int32_t _AIWriteWanderList(const AITask_t *task)
{
    // AISave calls this for every task, so a task that has no wander list counts as success and
    // writes no block. A list that exists but is empty does write one.
    const std::vector<SectorPos_t> *wander = AIExploreWanderList(task);
    if (wander == NULL)
        return 1;
    std::vector<uint8_t> bytes(wander->size() * AI_WANDER_ENTRY_SIZE);
    for (size_t i = 0; i < wander->size(); i++) {
        LeWrite32(bytes.data() + i * AI_WANDER_ENTRY_SIZE, (uint32_t)(*wander)[i].row);
        LeWrite32(bytes.data() + i * AI_WANDER_ENTRY_SIZE + 4, (uint32_t)(*wander)[i].col);
    }
    char name[AI_BLOCK_NAME_SIZE];
    _AIBlockName(name, "TskWa", (uint16_t)task->id);
    return _AIWrite(bytes.empty() ? NULL : bytes.data(), name, (int32_t)bytes.size());
}

// Every step is chained through ok, so the first failure skips all later blocks and the function
// returns 0. Nothing here takes back the blocks already written, so a caller must treat the whole
// AI section as unusable then.
int32_t AISave(void)
{
    HashTable_t *agents = AIAgentTable();
    HashTable_t *tasks = AITaskTable();
    int32_t ok = _AIWriteU32("AINumAgents", (uint32_t)(agents != NULL ? HashTableGetSize(agents) : 0));
    ok = ok && _AIWriteU32("AINumTasks", (uint32_t)(tasks != NULL ? HashTableGetSize(tasks) : 0));
    char name[AI_BLOCK_NAME_SIZE];
    uint32_t n = 0;
    for (const AIAgent_t *a = agents != NULL ? (const AIAgent_t *)HashTableGetFirst(agents) : NULL; ok && a != NULL;
         a = (const AIAgent_t *)HashTableGetNext(agents, a), n++) {
        const AIAgentKindInfo_t *kind = AIAgentGetKindInfo(a->kind);
        if (!GASSERT_MSG(kind != NULL, "Invalid agent type encountered"))
            return 0;
        // Record blocks are numbered by their place in the walk, 0, 1, 2 and so on, not by id. The
        // reader can thus fetch them knowing just the count, and learns each id from the record
        // itself.
        _AIBlockName(name, "AIAgent", n);
        ok = AIAgentSaveBlock(a, name, kind->dataSize);
    }
    n = 0;
    for (const AITask_t *t = tasks != NULL ? (const AITask_t *)HashTableGetFirst(tasks) : NULL; ok && t != NULL;
         t = (const AITask_t *)HashTableGetNext(tasks, t), n++) {
        const AITaskTypeInfo_t *type = AITaskGetTypeInfo(t->type);
        if (!GASSERT_MSG(type != NULL, "Invalid task type encountered"))
            return 0;
        _AIBlockName(name, "AITask", n);
        ok = AITaskSaveBlock(t, name, type->dataSize);
    }
    ok = ok && _AIWriteU32("AIAgtIdCtr", AIAgentIdCounter());
    ok = ok && _AIWriteU32("AITaskIdCtr", AITaskIdCounter());
    ok = ok && _AIWriteHashBlock(AISystemUnitTable(), "AISysUnt", AI_SYSTEM_UNIT_SIZE, _AIEncodeSystemUnit);
    ok = ok && _AIWriteHashBlock(AIShipUnitTable(), "AIShpUnt", AI_SHIP_UNIT_SIZE, _AIEncodeShipUnit);
    for (const AIAgent_t *a = agents != NULL ? (const AIAgent_t *)HashTableGetFirst(agents) : NULL; ok && a != NULL;
         a = (const AIAgent_t *)HashTableGetNext(agents, a)) {
        // From here on the names carry the record's id instead of its place in the walk. The
        // reader therefore needs the agent and task records before it can ask for these blocks.
        _AIBlockName(name, "AgtTk", (uint16_t)a->id);
        ok = _AIWriteHashBlock(a->tasks, name, 2, _AIEncodeId);
        _AIBlockName(name, "AgtSy", (uint16_t)a->id);
        ok = ok && _AIWriteHashBlock(a->systemUnits, name, 2, _AIEncodeId);
        _AIBlockName(name, "AgtSh", (uint16_t)a->id);
        ok = ok && _AIWriteHashBlock(a->shipUnits, name, 2, _AIEncodeId);
        _AIBlockName(name, "AgtDp", (uint16_t)a->id);
        ok = ok && _AIWriteHashBlock(a->relations, name, AI_RELATION_SIZE, _AIEncodeRelation);
    }
    for (const AITask_t *t = tasks != NULL ? (const AITask_t *)HashTableGetFirst(tasks) : NULL; ok && t != NULL;
         t = (const AITask_t *)HashTableGetNext(tasks, t)) {
        _AIBlockName(name, "TskSh", (uint16_t)t->id);
        ok = _AIWriteHashBlock(t->ships, name, 2, _AIEncodeId);
        _AIBlockName(name, "TskSy", (uint16_t)t->id);
        ok = ok && _AIWriteHashBlock(t->systems, name, 2, _AIEncodeId);
        ok = ok && _AIWriteWanderList(t);
    }
    for (int32_t e = 0; ok && e < MAX_EMPIRES; e++)
        ok = _AIWriteInfluence(e);
    for (int32_t e = 0; ok && e < MAX_EMPIRES; e++)
        ok = _AIWriteCurrentInfluence(e);
    return ok;
}

// ---------------------------------------------------------------------------
// Reading: the staged file

typedef struct _AISavedAgent_t {
    // Cleared and then filled from the file's field table. Its table and data pointers are not
    // usable; the lists and bytes below stand in for them until _AIInstall builds the real ones.
    AIAgent_t image;                 // the saved fields only
    std::vector<uint8_t> data;
    std::vector<int16_t> tasks, systems, ships;
    std::vector<AIRelation_t> relations;
} _AISavedAgent_t;

// As for agents, the image carries only plain fields; the ids in the lists are turned into hash
// tables by _AIInstall.
typedef struct _AISavedTask_t {
    AITask_t image;
    std::vector<uint8_t> data;
    std::vector<int16_t> ships, systems;
    std::vector<SectorPos_t> wander;  // an explore task's
} _AISavedTask_t;

// The whole AI section held apart from the running AI, so a refused file can simply be dropped.
// The maps give the index of a record in its vector, and stay right because records are only
// appended and never reordered.
typedef struct _AISaved_t {
    std::vector<_AISavedAgent_t> agents;
    std::vector<_AISavedTask_t> tasks;
    uint32_t agentCounter = 0;
    uint32_t taskCounter = 0;
    std::vector<AISystemUnit_t> systemUnits;
    std::vector<AIShipUnit_t> shipUnits;
    std::vector<uint8_t> influence[MAX_EMPIRES];
    std::vector<double> current[MAX_EMPIRES];  // empty: not in the file
    std::map<int16_t, size_t> agentAt, taskAt, systemAt, shipAt;  // id -> index
} _AISaved_t;

// Returns 0 so that _AIReadAll can note the cause and leave in one statement.
static int32_t _AIFail(int32_t damage)
{
    _aiLoadDamage = damage;
    return 0;
}

// A whole block into bytes; 0 when it is missing or damaged.
static int32_t _AIReadBlock(const char *name, std::vector<uint8_t> *bytes)
{
    // A size of 0 does not tell whether the block exists, but the read's result does. Callers then
    // see success with no bytes for an empty block, and failure for a missing one; the optional
    // blocks depend on that difference.
    const int32_t size = ArcGetBlockSize(name);
    bytes->clear();
    if (size <= 0) {
        // An empty block and a missing one both have size 0: an empty one
        // reads back as a block.
        std::vector<uint8_t> probe(1);
        return ArcReadBlock(probe.data(), name) >= 0;
    }
    bytes->resize((size_t)size);
    return ArcReadBlock(bytes->data(), name) >= 0;
}

static int32_t _AIReadU32(const char *name, uint32_t *value)
{
    std::vector<uint8_t> bytes;
    if (!_AIReadBlock(name, &bytes) || bytes.size() != 4)
        return 0;
    *value = LeRead32(bytes.data());
    return 1;
}

// A hash block's elements.
static int32_t _AIReadHashBlock(const char *name, uint32_t elementSize, std::vector<uint8_t> *bytes, uint32_t *count)
{
    char countName[AI_COUNT_NAME_SIZE];
    std::snprintf(countName, sizeof(countName), "%s.cnt", name);
    // The count is limited before it is used, which bounds every list and vector the callers size
    // from it. The block must then match to the byte: a count of 3 with elements of 2 bytes needs
    // exactly 6.
    if (!_AIReadU32(countName, count) || *count > AI_ID_LIMIT)
        return 0;
    return _AIReadBlock(name, bytes) && bytes->size() == (size_t)*count * elementSize;
}

static int32_t _AIReadIdList(const char *stem, int16_t owner, std::vector<int16_t> *ids)
{
    char name[AI_BLOCK_NAME_SIZE];
    _AIBlockName(name, stem, (uint16_t)owner);
    std::vector<uint8_t> bytes;
    uint32_t count = 0;
    if (!_AIReadHashBlock(name, 2, &bytes, &count))
        return 0;
    ids->resize(count);
    for (uint32_t i = 0; i < count; i++) {
        (*ids)[i] = (int16_t)LeRead16(bytes.data() + 2 * i);
        // Each id is compared with those before it, so the list 5, 9, 5 is refused at its third
        // entry. Ids below zero are not looked at here; _AICheckLinks refuses them, since no
        // staged record has one.
        for (uint32_t j = 0; j < i; j++)
            if ((*ids)[j] == (*ids)[i])
                return 0;
    }
    return 1;
}

// Records need an id of 0 or more, because -1 is used in the links to say "no parent" or "no
// task".
static int32_t _AIIdValid(int16_t id) { return id >= 0; }

// The pair (-1, -1) is accepted as a position outside the grid, but only as a pair: (-1, 3) is
// refused. Otherwise rows run from 0 to rows - 1, and columns likewise.
static int32_t _AIPositionValid(SectorPos_t pos, int32_t rows, int32_t cols)
{
    if (pos.row == -1 && pos.col == -1)
        return 1;
    return pos.row >= 0 && pos.col >= 0 && pos.row < rows && pos.col < cols;
}

// Stages count agents in block order. One bit per race, spread over two 32-bit words, makes sure
// that no race has two agents: race 37 uses word 1 (37 >> 5), bit 5 (37 & 31).
static int32_t _AIReadAgents(_AISaved_t *s, uint32_t count)
{
    char name[AI_BLOCK_NAME_SIZE];
    std::vector<uint8_t> bytes;
    uint32_t races[2] = {0, 0};
    for (uint32_t n = 0; n < count; n++) {
        _AIBlockName(name, "AIAgent", n);
        if (!_AIReadBlock(name, &bytes) || bytes.size() < AI_AGENT_RECORD_SIZE)
            return 0;
        _AISavedAgent_t agent;
        // Fields that the table does not decode, such as pointers, are left at zero instead of
        // holding stack contents.
        std::memset(&agent.image, 0, sizeof(agent.image));
        FieldTableDecode(&GAIAgentTable, bytes.data(), &agent.image);
        const AIAgentKindInfo_t *kind = AIAgentGetKindInfo(agent.image.kind);
        // The kind has to be known before the size can be judged, since each kind adds its own
        // amount of data after the fixed record. This also guarantees that checkData below gets
        // the full data of the kind.
        if (kind == NULL || bytes.size() != AI_AGENT_RECORD_SIZE + kind->dataSize)
            return 0;
        const int32_t race = agent.image.raceId;
        if (kind->checkData != NULL && race >= 0 && !kind->checkData(race, bytes.data() + AI_AGENT_RECORD_SIZE))
            return 0;
        // The order of the tests matters: a race above RACE_MONSTER_LAST must be refused before
        // the bit lookup uses it as an index. The kind stored in the record must also be the one
        // that belongs to its race.
        if (!_AIIdValid(agent.image.id) || race > RACE_MONSTER_LAST || AIAgentKindOfRace(race) != agent.image.kind ||
            s->agentAt.count(agent.image.id) || (races[race >> 5] >> (race & 31) & 1u))
            return 0;
        races[race >> 5] |= 1u << (race & 31);
        agent.data.assign(bytes.begin() + AI_AGENT_RECORD_SIZE, bytes.end());
        // The index is taken before the record is appended, so it is the place the record is about
        // to get: with two agents staged, the third gets 2. Moving the record empties the local
        // one, so the id must be read first.
        s->agentAt[agent.image.id] = s->agents.size();
        s->agents.push_back(std::move(agent));
    }
    return 1;
}

// Checks what a task record shows on its own. Agent, parent and child ids wait for _AICheckLinks,
// because they may name a task whose block comes later.
static int32_t _AIReadTasks(_AISaved_t *s, uint32_t count, int32_t rows, int32_t cols)
{
    char name[AI_BLOCK_NAME_SIZE];
    std::vector<uint8_t> bytes;
    for (uint32_t n = 0; n < count; n++) {
        _AIBlockName(name, "AITask", n);
        if (!_AIReadBlock(name, &bytes) || bytes.size() < AI_TASK_RECORD_SIZE)
            return 0;
        _AISavedTask_t task;
        std::memset(&task.image, 0, sizeof(task.image));
        FieldTableDecode(&GAITaskTable, bytes.data(), &task.image);
        const AITask_t *t = &task.image;
        const AITaskTypeInfo_t *type = AITaskGetTypeInfo(t->type);
        if (type == NULL || bytes.size() != AI_TASK_RECORD_SIZE + type->dataSize ||
            !AITaskCheckTypeData(t->type, bytes.data() + AI_TASK_RECORD_SIZE, type->dataSize))
            return 0;
        // numChildren must be limited here, as _AICheckLinks and _AIInstall both use it to index
        // the fixed children array. The shift of roleMask leaves only bits beyond the last role,
        // so any result but 0 means an unknown role.
        if (!_AIIdValid(t->id) || s->taskAt.count(t->id) || t->numChildren < 0 || t->numChildren > AI_MAX_CHILD_TASKS ||
            t->state < AI_TASK_STATE_NOT_READY || t->state > AI_TASK_STATE_ASSEMBLED ||
            t->expenditure < AI_TASK_EXPENDITURE_MILITARY || t->expenditure > AI_TASK_EXPENDITURE_DIPLOMACY ||
            (t->roleMask >> AI_ROLES) != 0 || (t->preemptible != 0 && t->preemptible != 1) ||
            !_AIPositionValid(t->location, rows, cols) || !_AIPositionValid(t->destination, rows, cols))
            return 0;
        // A negative amount wanted is accepted for the per-turn and credits resources alone; for
        // each other resource it refuses the file.
        for (int32_t i = 0; i < AI_TASK_RESOURCES; i++)
            if (t->resources[i].numWanted < 0 && i != AI_RESOURCE_PER_TURN && i != AI_RESOURCE_CREDITS)
                return 0;
        task.data.assign(bytes.begin() + AI_TASK_RECORD_SIZE, bytes.end());
        s->taskAt[t->id] = s->tasks.size();
        s->tasks.push_back(std::move(task));
    }
    return 1;
}

// 1 while the load reads into the loaded game: units are then checked
// against its systems and ships. The check before a load sees the running
// game's instead, and asks only for ids that can name one.
static int32_t _aiLoadSeesGame = 0;

static int32_t _AIUnitSystemKnown(int16_t systemId)
{
    return _aiLoadSeesGame ? AISystemGet(systemId) != NULL : systemId >= 0;
}

// 1 when the loaded turn's results tell a race its ship was lost: the
// battles of the turn come after the AI's pass, so the unit of a ship lost
// there stands in the saved game until its agent's next turn drops it.
static int32_t _AIShipLostThisTurn(int16_t shipId)
{
    int32_t lost = 0;
    GdlList_t *results = ResultsQuery(RESULTS_KEY(RESULT_RACE_ANY, MIL_RESULT_SHIP_LOST, RESULT_MILITARY, 0));
    for (const Result_t *r = (const Result_t *)GdlListGetFirst(results); r != NULL && !lost;
         r = (const Result_t *)GdlListGetNext(r))
        lost = r->data != NULL && r->size >= sizeof(MilitaryResult_t) &&
               ((const MilitaryResult_t *)r->data)->shipId == shipId;
    ResultsFreeQuery(results);
    return lost;
}

// During AILoadCheck every ship id passes here, so the caller tests the sign of the id separately.
// During AILoad the ship must exist or have been lost in the saved turn; without the second case,
// a turn with a lost battle could not be loaded.
static int32_t _AIUnitShipKnown(int16_t shipId)
{
    return _aiLoadSeesGame ? ShipGet(shipId) != NULL || _AIShipLostThisTurn(shipId) : 1;
}

// Stages both unit tables and the maps from system or ship id to index. Only a unit's own values
// are judged; the tasks it names are compared in _AICheckLinks.
static int32_t _AIReadUnits(_AISaved_t *s, int32_t rows, int32_t cols)
{
    std::vector<uint8_t> bytes;
    uint32_t count = 0;
    if (!_AIReadHashBlock("AISysUnt", AI_SYSTEM_UNIT_SIZE, &bytes, &count))
        return 0;
    s->systemUnits.resize(count);
    for (uint32_t i = 0; i < count; i++) {
        AISystemUnit_t *u = &s->systemUnits[i];
        FieldTableDecode(&GAISystemUnitTable, bytes.data() + (size_t)i * AI_SYSTEM_UNIT_SIZE, u);
        if (!_AIUnitSystemKnown(u->systemId) || s->systemAt.count(u->systemId) ||
            (u->shipyardWanted != 0 && u->shipyardWanted != 1))
            return 0;
        s->systemAt[u->systemId] = i;
    }
    if (!_AIReadHashBlock("AIShpUnt", AI_SHIP_UNIT_SIZE, &bytes, &count))
        return 0;
    s->shipUnits.resize(count);
    for (uint32_t i = 0; i < count; i++) {
        AIShipUnit_t *u = &s->shipUnits[i];
        FieldTableDecode(&GAIShipUnitTable, bytes.data() + (size_t)i * AI_SHIP_UNIT_SIZE, u);
        // previousTask is tested only for being -1 or more, and no later check looks it up, so it
        // may name a task that has ended. The role must be below AI_ROLES, and each ship may have
        // one unit only.
        if (!_AIIdValid(u->shipId) || !_AIUnitShipKnown(u->shipId) || s->shipAt.count(u->shipId) || u->role < 0 ||
            u->role >= AI_ROLES || u->previousTask < -1 || (u->givenUp != 0 && u->givenUp != 1) ||
            !_AIPositionValid(u->goal, rows, cols))
            return 0;
        s->shipAt[u->shipId] = i;
    }
    return 1;
}

// ownRace is the race of the agent that holds the relation; a relation of a race to itself is
// refused.
static int32_t _AIRelationValid(const AIRelation_t *r, int32_t ownRace)
{
    if (r->raceId >= RACE_MAX || r->raceId == ownRace)
        return 0;
    if (r->attitude < 0 || r->attitude > AI_ATTITUDE_MAX || r->targetAttitude < 0 ||
        r->targetAttitude > AI_ATTITUDE_MAX || r->trust < 0 || r->trust > AI_TRUST_MAX)
        return 0;
    if (r->stance < AI_STANCE_PEACE || r->stance > AI_STANCE_JIHAD || r->receptiveness < AI_RECEPTIVE_CLOSED ||
        r->receptiveness > AI_RECEPTIVE_OPEN || (r->memoryTouched >> AI_MEMORY_KINDS) != 0)
        return 0;
    // The weight test is written as "not inside the range" on purpose: comparisons with NaN are
    // false, so a NaN weight fails it too, where a test for "below or above" would let it through.
    // The amounts have no range but must be finite.
    for (int32_t k = 0; k < AI_MEMORY_KINDS; k++)
        if (!(r->memoryWeights[k] >= AI_MEMORY_WEIGHT_MIN && r->memoryWeights[k] <= AI_MEMORY_WEIGHT_MAX) ||
            !std::isfinite(r->memoryAmounts[k]))
            return 0;
    return 1;
}

// Runs after _AIReadAgents, as the block names are made from the staged ids. All four blocks must
// be present for every agent, even when they are empty.
static int32_t _AIReadAgentLists(_AISaved_t *s)
{
    char name[AI_BLOCK_NAME_SIZE];
    for (_AISavedAgent_t &a : s->agents) {
        const int16_t id = a.image.id;
        if (!_AIReadIdList("AgtTk", id, &a.tasks) || !_AIReadIdList("AgtSy", id, &a.systems) ||
            !_AIReadIdList("AgtSh", id, &a.ships))
            return 0;
        _AIBlockName(name, "AgtDp", (uint16_t)id);
        std::vector<uint8_t> bytes;
        uint32_t count = 0;
        if (!_AIReadHashBlock(name, AI_RELATION_SIZE, &bytes, &count))
            return 0;
        a.relations.resize(count);
        uint32_t races[2] = {0, 0};
        // A monster agent's relation block must be there but hold nothing: the kind is tested for
        // each entry, so only an empty list gets through. The race bits work as in _AIReadAgents
        // and refuse two relations to one race.
        for (uint32_t i = 0; i < count; i++) {
            AIRelation_t *r = &a.relations[i];
            std::memcpy(r, bytes.data() + (size_t)i * AI_RELATION_SIZE, AI_RELATION_SIZE);
            if (!_AIRelationValid(r, a.image.raceId) || (a.image.kind == AI_KIND_MONSTER) ||
                (races[r->raceId >> 5] >> (r->raceId & 31) & 1u))
                return 0;
            races[r->raceId >> 5] |= 1u << (r->raceId & 31);
        }
    }
    return 1;
}

// A missing block is an empty list (a file from before the lists were
// saved); a present one holds whole entries, each a sector of the galaxy.
static int32_t _AIReadWanderList(_AISavedTask_t *t, int32_t rows, int32_t cols)
{
    char name[AI_BLOCK_NAME_SIZE];
    _AIBlockName(name, "TskWa", (uint16_t)t->image.id);
    std::vector<uint8_t> bytes;
    if (!_AIReadBlock(name, &bytes))
        return 1;
    // Entries are 8 bytes, so 24 bytes are three sectors and 20 bytes are refused. Unlike a task's
    // location, (-1, -1) is no valid entry here.
    if (bytes.size() % AI_WANDER_ENTRY_SIZE != 0 || bytes.size() / AI_WANDER_ENTRY_SIZE > AI_ID_LIMIT)
        return 0;
    for (size_t at = 0; at < bytes.size(); at += AI_WANDER_ENTRY_SIZE) {
        const SectorPos_t pos = {LeReadI32(bytes.data() + at), LeReadI32(bytes.data() + at + 4)};
        if (pos.row < 0 || pos.col < 0 || pos.row >= rows || pos.col >= cols)
            return 0;
        t->wander.push_back(pos);
    }
    return 1;
}

// The wander block is asked for only for explore tasks, while the ship and system lists are
// required of every task.
static int32_t _AIReadTaskLists(_AISaved_t *s, int32_t rows, int32_t cols)
{
    for (_AISavedTask_t &t : s->tasks)
        if (!_AIReadIdList("TskSh", t.image.id, &t.ships) || !_AIReadIdList("TskSy", t.image.id, &t.systems) ||
            (t.image.type == AI_TASK_EXPLORE && !_AIReadWanderList(&t, rows, cols)))
            return 0;
    return 1;
}

static int32_t _AIReadInfluence(_AISaved_t *s, int32_t rows, int32_t cols)
{
    char name[AI_BLOCK_NAME_SIZE];
    // The previous maps are required, and a missing or wrongly sized one refuses the file.
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        _AIBlockName(name, "SphOfIn", (uint32_t)e);
        if (!_AIReadBlock(name, &s->influence[e]) || s->influence[e].size() != (size_t)rows * (size_t)cols)
            return 0;
    }
    const size_t cells = (size_t)rows * (size_t)cols;
    std::vector<uint8_t> bytes;
    // The current maps are optional per empire: a missing block leaves current[e] empty, which
    // _AIInstall takes as the order to compute that map. A block that is present must be complete
    // and in range; it is not replaced by a computed one.
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        _AIBlockName(name, "SphCur", (uint32_t)e);
        if (!_AIReadBlock(name, &bytes))
            continue;
        if (bytes.size() != cells * AI_INFLUENCE_CELL_SIZE)
            return 0;
        for (size_t k = 0; k < cells; k++) {
            const double v = LeReadF64(bytes.data() + k * AI_INFLUENCE_CELL_SIZE);
            // Written so that NaN fails as well, since neither comparison holds for it.
            if (!(v >= 0.0 && v <= AI_INFLUENCE_HOME))
                return 0;
            s->current[e].push_back(v);
        }
    }
    return 1;
}

// Every id names a record of the file, every record is claimed once.
static int32_t _AICheckLinks(const _AISaved_t *s)
{
    std::map<int16_t, int16_t> taskOwner;   // task -> agent whose table lists it
    std::map<int16_t, int16_t> systemOwner, shipOwner;
    for (const _AISavedAgent_t &a : s->agents) {
        // The id must be found in taskAt before it is used as an index, and the task's agentId
        // must name this agent. Once the task is also found in taskOwner below, its agentId is
        // known to name a staged agent.
        for (int16_t id : a.tasks)
            if (!s->taskAt.count(id) || s->tasks[s->taskAt.at(id)].image.agentId != a.image.id ||
                !taskOwner.emplace(id, a.image.id).second)
                return 0;
        for (int16_t id : a.systems)
            if (!s->systemAt.count(id) || !systemOwner.emplace(id, a.image.id).second)
                return 0;
        for (int16_t id : a.ships)
            if (!s->shipAt.count(id) || !shipOwner.emplace(id, a.image.id).second)
                return 0;
    }
    std::map<int16_t, int16_t> parentOf;    // child -> parent listing it
    std::map<int16_t, int16_t> shipTask;    // ship -> task listing it
    std::map<int16_t, int16_t> systemTask;
    for (const _AISavedTask_t &st : s->tasks) {
        const AITask_t *t = &st.image;
        if (!taskOwner.count(t->id))
            return 0;
        // A child must name this task as its parent, belong to the same agent and be listed by no
        // other task. Filling parentOf for all tasks first lets the next loop test the way back,
        // from child to parent.
        for (int32_t i = 0; i < t->numChildren; i++) {
            const int16_t child = t->children[i];
            if (!s->taskAt.count(child) || s->tasks[s->taskAt.at(child)].image.parentId != t->id ||
                s->tasks[s->taskAt.at(child)].image.agentId != t->agentId || !parentOf.emplace(child, t->id).second)
                return 0;
        }
        // A ship may be listed by a task only if the task's own agent holds it and the ship's unit
        // names this task.
        for (int16_t id : st.ships)
            if (!shipOwner.count(id) || shipOwner.at(id) != t->agentId ||
                s->shipUnits[s->shipAt.at(id)].taskId != t->id || !shipTask.emplace(id, t->id).second)
                return 0;
        for (int16_t id : st.systems) {
            if (!systemOwner.count(id) || systemOwner.at(id) != t->agentId)
                return 0;
            // Systems are looser than ships: the unit may name this task either as its taskId or
            // as its ownerTaskId. Still, only one task can list a given system.
            const AISystemUnit_t *u = &s->systemUnits[s->systemAt.at(id)];
            if ((u->taskId != t->id && u->ownerTaskId != t->id) || !systemTask.emplace(id, t->id).second)
                return 0;
        }
    }
    for (const _AISavedTask_t &st : s->tasks) {
        const AITask_t *t = &st.image;
        if (t->parentId != -1 && (!parentOf.count(t->id) || parentOf.at(t->id) != t->parentId))
            return 0;
        // No loop of parents: a chain climbs at most as many steps as there are tasks.
        int16_t at = t->parentId;
        // Two tasks that name each other as parent and child pass the test above, and only this
        // count ends the climb: with two tasks in the file, steps reaches 3 and the file is
        // refused.
        for (size_t steps = 0; at != -1; steps++) {
            if (steps > s->tasks.size())
                return 0;
            at = s->tasks[s->taskAt.at(at)].image.parentId;
        }
    }
    // The way back for ships: a unit with a task must stand in that task's list, while -1 marks a
    // ship without one. For system units it is enough that the tasks they name exist.
    for (const AIShipUnit_t &u : s->shipUnits)
        if (u.taskId != -1 && (!shipTask.count(u.shipId) || shipTask.at(u.shipId) != u.taskId))
            return 0;
    for (const AISystemUnit_t &u : s->systemUnits)
        if ((u.taskId != -1 && !s->taskAt.count(u.taskId)) || (u.ownerTaskId != -1 && !s->taskAt.count(u.ownerTaskId)))
            return 0;
    return 1;
}

// Fills s, which must start empty because records are appended, and stops at the first group that
// fails. The galaxy must already have the saved game's size, as positions and maps are measured
// against its rows and columns. Records come before the lists named after their ids, and the links
// come last because they compare everything.
static int32_t _AIReadAll(_AISaved_t *s)
{
    const int32_t rows = GalaxyGetNumRows();
    const int32_t cols = GalaxyGetNumCols();
    uint32_t agentCount = 0;
    uint32_t taskCount = 0;
    if (!_AIReadU32("AINumAgents", &agentCount) || !_AIReadU32("AINumTasks", &taskCount) ||
        agentCount > AI_ID_LIMIT || taskCount > AI_ID_LIMIT)
        return _AIFail(AI_LOAD_COUNTS);
    if (!_AIReadAgents(s, agentCount))
        return _AIFail(AI_LOAD_AGENT);
    if (!_AIReadTasks(s, taskCount, rows, cols))
        return _AIFail(AI_LOAD_TASK);
    if (!_AIReadU32("AIAgtIdCtr", &s->agentCounter) || !_AIReadU32("AITaskIdCtr", &s->taskCounter))
        return _AIFail(AI_LOAD_COUNTERS);
    if (!_AIReadUnits(s, rows, cols))
        return _AIFail(AI_LOAD_UNITS);
    if (!_AIReadAgentLists(s))
        return _AIFail(AI_LOAD_AGENT_LISTS);
    if (!_AIReadTaskLists(s, rows, cols))
        return _AIFail(AI_LOAD_TASK_LISTS);
    if (!_AIReadInfluence(s, rows, cols))
        return _AIFail(AI_LOAD_INFLUENCE);
    if (!_AICheckLinks(s))
        return _AIFail(AI_LOAD_LINKS);
    _aiLoadDamage = AI_LOAD_OK;
    return 1;
}

// ---------------------------------------------------------------------------
// Reading: the staged file put in place

// Items inserted last to first come back in the order they were written:
// each goes to the head of its bucket.
static void _AIFillIdTable(HashTable_t *table, const std::vector<int16_t> &ids)
{
    // Counting down with an unsigned index: the test happens before the decrement, so three ids
    // are visited as 2, 1, 0 and an empty list is skipped.
    for (size_t i = ids.size(); i-- > 0;) {
        int16_t *item = (int16_t *)HashTableAllocItem(table, sizeof(int16_t));
        if (!GASSERT(item != NULL))
            return;
        *item = ids[i];
        HashTableInsert(table, item);
    }
}

// Copies records byte by byte, so Record must be a plain struct that owns nothing. The item is
// filled before it is inserted because the table is given only the item and has to find the key in
// it.
template <class Record>
static void _AIFillRecordTable(HashTable_t *table, const std::vector<Record> &records)
{
    for (size_t i = records.size(); i-- > 0;) {
        Record *item = (Record *)HashTableAllocItem(table, sizeof(Record));
        if (!GASSERT(item != NULL))
            return;
        std::memcpy(item, &records[i], sizeof(Record));
        HashTableInsert(table, item);
    }
}

// The copy belongs to the record it is stored in. Empty data still gets one byte, so the record's
// data pointer is not NULL merely because its kind or type has no data.
static void *_AICopyData(const std::vector<uint8_t> &data)
{
    void *copy = MemoryAllocAI(data.size() > 0 ? data.size() : 1);
    if (GASSERT(copy != NULL) && !data.empty())
        std::memcpy(copy, data.data(), data.size());
    return copy;
}

// Each rebuilt agent's and task's after-load step, once every table is
// filled (ids copied first: a step may reach other records).
static void _AIRunAfterLoad(void)
{
    std::vector<int16_t> ids;
    for (const AIAgent_t *a = (const AIAgent_t *)HashTableGetFirst(AIAgentTable()); a != NULL;
         a = (const AIAgent_t *)HashTableGetNext(AIAgentTable(), a))
        ids.push_back(a->id);
    for (int16_t id : ids) {
        AIAgent_t *agent = AIAgentGet(id);
        const AIAgentKindInfo_t *kind = agent != NULL ? AIAgentGetKindInfo(agent->kind) : NULL;
        if (kind != NULL && kind->afterLoad != NULL)
            kind->afterLoad(agent);
    }
    ids.clear();
    for (const AITask_t *t = (const AITask_t *)HashTableGetFirst(AITaskTable()); t != NULL;
         t = (const AITask_t *)HashTableGetNext(AITaskTable(), t))
        ids.push_back(t->id);
    for (int16_t id : ids) {
        AITask_t *task = AITaskGet(id);
        const AITaskTypeInfo_t *type = task != NULL ? AITaskGetTypeInfo(task->type) : NULL;
        if (type != NULL && type->afterLoad != NULL)
            type->afterLoad(task);
    }
}

// Drops the running AI at once and builds the new one from s, so it may run only after _AIReadAll
// has accepted the file: there is no way back from here, and the kinds, types and indexes are used
// without being tested again.
static void _AIInstall(const _AISaved_t *s)
{
    AIShutdown();
    AIInit();
    // Agents and tasks are inserted last to first for the same reason as the items of the smaller
    // tables: the walk then gives them in the saved order, which also numbers their blocks at the
    // next save.
    for (size_t i = s->agents.size(); i-- > 0;) {
        const _AISavedAgent_t &a = s->agents[i];
        const AIAgentKindInfo_t *kind = AIAgentGetKindInfo(a.image.kind);
        AIAgent_t *agent = AIAgentMakeEmpty(a.image.id, a.image.kind);
        if (agent == NULL)
            return;
        // Only these fields come from the image. The tables made by AIAgentMakeEmpty must stay,
        // and slots come from the kind, not from the file.
        agent->raceId = a.image.raceId;
        agent->treasury = a.image.treasury;
        agent->slots = *kind->slots;
        agent->data = _AICopyData(a.data);
        agent->dataSize = kind->dataSize;
        HashTableInsert(AIAgentTable(), agent);
        _AIFillIdTable(agent->tasks, a.tasks);
        _AIFillIdTable(agent->systemUnits, a.systems);
        _AIFillIdTable(agent->shipUnits, a.ships);
        _AIFillRecordTable(agent->relations, a.relations);
    }
    for (size_t i = s->tasks.size(); i-- > 0;) {
        const _AISavedTask_t &st = s->tasks[i];
        const AITaskTypeInfo_t *type = AITaskGetTypeInfo(st.image.type);
        AITask_t *task = AITaskMakeEmpty(st.image.id);
        if (task == NULL)
            return;
        // The next assignment overwrites the whole task, including the table pointers, which are
        // zero in the image. They are set aside first and put back afterwards; otherwise the new
        // tables would be lost and the fills below would get NULL.
        HashTable_t *ships = task->ships;
        HashTable_t *systems = task->systems;
        *task = st.image;
        task->ships = ships;
        task->systems = systems;
        task->methods = *type->methods;
        task->data = _AICopyData(st.data);
        task->dataSize = type->dataSize;
        // Clears the child slots past numChildren, whose contents no check has looked at. With
        // three children, slots 3 up to the last become 0.
        for (int32_t c = task->numChildren; c < AI_MAX_CHILD_TASKS; c++)
            task->children[c] = 0;
        HashTableInsert(AITaskTable(), task);
        _AIFillIdTable(task->ships, st.ships);
        _AIFillIdTable(task->systems, st.systems);
    }
    AISetIdCounters(s->agentCounter, s->taskCounter);
    _AIFillRecordTable(AISystemUnitTable(), s->systemUnits);
    _AIFillRecordTable(AIShipUnitTable(), s->shipUnits);
    const int32_t cols = GalaxyGetNumCols();
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        // The bytes go back as whole numbers from 0 to 255, so the fractions cut at the save stay
        // lost. Cell k is split the way it was joined: with 10 columns, k = 23 is row 2, column 3.
        GridMap_t *grid = AIMapGetGrid(AIInfluencePrev(e));
        for (size_t k = 0; grid != NULL && k < s->influence[e].size(); k++)
            GridMapSetClipped(grid, (double)s->influence[e][k], (int32_t)(k / (size_t)cols), (int32_t)(k % (size_t)cols));
        // An empty vector means that the file had no current map for this empire. It is computed
        // at this point, after the agents, tasks and units are in place.
        if (s->current[e].empty()) {
            AIMapRecompute(AIInfluenceCur(e));
            continue;
        }
        GridMap_t *current = AIMapGetGrid(AIInfluenceCur(e));
        for (size_t k = 0; current != NULL && k < s->current[e].size(); k++)
            GridMapSetClipped(current, s->current[e][k], (int32_t)(k / (size_t)cols), (int32_t)(k % (size_t)cols));
    }
    // Needs everything above to be done, since a step may reach other records, the unit tables or
    // the maps.
    _AIRunAfterLoad();
    // Comes after the after-load steps so that the saved list has the last word over anything a
    // step put there. For an explore task whose file had no list, this leaves it empty.
    for (const _AISavedTask_t &st : s->tasks) {
        std::vector<SectorPos_t> *wander = AIExploreWanderList(AITaskGet(st.image.id));
        if (wander != NULL)
            *wander = st.wander;
    }
}

// Ids run from 0 to systemCount - 1: with 40 systems, 39 is valid and 40 is not.
int32_t AILoadSystemIdValid(int32_t systemId) { return systemId >= 0 && systemId < (int32_t)GGalaxy.systemCount; }

// Reads and judges the section without touching the running AI; the staged copy is dropped on
// return, and only the damage code stays behind. As _aiLoadSeesGame is 0 here, units are not
// looked up among the game's systems and ships, so a file that passes can still be refused by
// AILoad.
int32_t AILoadCheck(void)
{
    _AISaved_t saved;
    return _AIReadAll(&saved);
}

int32_t AILoad(void)
{
    _AISaved_t saved;
    // Raised only around the read and lowered before either return, so that a later AILoadCheck
    // does not measure a file against the game that is running then.
    _aiLoadSeesGame = 1;
    const int32_t read = _AIReadAll(&saved);
    _aiLoadSeesGame = 0;
    // Nothing but the staged copy has changed up to this point, which is why the running AI can
    // simply go on after a refusal.
    if (!read) {
        std::fprintf(stderr, "AILoad: the saved game's AI section \"%s\" is damaged; the AI is kept\n",
                     AILoadDamageName(_aiLoadDamage));
        return 0;
    }
    _AIInstall(&saved);
    return 1;
}
