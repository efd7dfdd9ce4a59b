// Weight tables, development classes and plans, and the colony-site value.
#include "source/ai/aiweight.h"

#include <cstdio>
#include <cstring>

#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/ai/aiagent.h"
#include "source/ai/aieconeval.h"
#include "source/ai/aimap.h"
#include "source/game/dbfile.h"
#include "source/game/map/pathfind.h"
#include "source/game/planval.h"
#include "source/game/raceset.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/sysquery.h"

// Reads a binary grid of named rows and columns of doubles, and uses one row of such a grid to
// score star systems as colony sites. An image is checked in full before a file object copies it;
// a table then takes over that file and adds two hash indexes from name to position. A row taken
// from a table is a separate copy, keyed by column name. The second half works out how much
// terraforming brings a system to five development plans, and AIColonySiteValue adds the row's
// weights for the reachable plans, for distance, density and bonuses, and for a nearby minor race.
// Failed lookups give 0.0, so a missing table adds nothing to a score.
#define _WEIGHT_FOOD_BONUS_BENEFIT 1
// Both numbers select one sum in SolarBenefitSum, which AIColonySiteValue compares with the food
// and energy limits.
#define _WEIGHT_ENERGY_BONUS_BENEFIT 3

// ---------------------------------------------------------------------------
// The file

int32_t AIWeightCheckImage(const uint8_t *data, int32_t size, char *message, size_t messageSize)
{
    // The header must be complete before its fields are read below. A negative size also ends
    // here.
    if (data == NULL || size < AI_WEIGHT_HEADER_SIZE) {
        std::snprintf(message, messageSize, "%d bytes: shorter than the %d-byte header", (int)size,
                      AI_WEIGHT_HEADER_SIZE);
        return 0;
    }
    const uint32_t version = LeRead32(data);
    // The counts are widened to 64 bits so that the products and the expected size below cannot
    // overflow.
    const int64_t numCols = LeRead16(data + 4);
    const int64_t numRows = LeRead16(data + 6);
    const int64_t numValues = LeRead16(data + 8);
    if (version != AI_WEIGHT_VERSION) {
        std::snprintf(message, messageSize, "version %u (this game reads version %d)", (unsigned)version,
                      AI_WEIGHT_VERSION);
        return 0;
    }
    // The value count is a 16-bit field, so a grid of 300 by 300, which needs 90000 values, cannot
    // pass this test.
    if (numValues != numRows * numCols) {
        std::snprintf(message, messageSize, "%d values for %d rows of %d columns", (int)numValues, (int)numRows,
                      (int)numCols);
        return 0;
    }
    // One row of nine columns takes 12 + 33 x 10 + 8 x 9 = 414 bytes. Since the size must match
    // exactly, AIWeightFileReadImage can copy by the header's counts without further bounds tests.
    const int64_t expected =
        AI_WEIGHT_HEADER_SIZE + AI_WEIGHT_NAME_SIZE * (numCols + numRows) + AI_WEIGHT_VALUE_SIZE * numValues;
    if ((int64_t)size != expected) {
        std::snprintf(message, messageSize, "%d bytes where %d rows of %d columns take %lld", (int)size,
                      (int)numRows, (int)numCols, (long long)expected);
        return 0;
    }
    // Column and row names lie back to back and are walked as one array. With 9 columns, n = 11 is
    // row name 2 in the message.
    for (int64_t n = 0; n < numCols + numRows; n++) {
        const uint8_t *name = data + AI_WEIGHT_HEADER_SIZE + n * AI_WEIGHT_NAME_SIZE;
        // Hashing and strcmp run up to the NUL, so a name without one would be read into its
        // neighbour.
        if (std::memchr(name, 0, AI_WEIGHT_NAME_SIZE) == NULL) {
            std::snprintf(message, messageSize, "the %s name %d does not end within %d bytes",
                          n < numCols ? "column" : "row", (int)(n < numCols ? n : n - numCols), AI_WEIGHT_NAME_SIZE);
            return 0;
        }
    }
    return 1;
}

// Gives zeroed memory from the AI pool, or NULL. A request for zero bytes is raised to one, so the
// empty arrays of a table without rows or columns are not taken for a failed allocation.
static void *_AIWeightAlloc(size_t size)
{
    void *p = MemoryAllocAI(size > 0 ? size : 1);
    if (GASSERT(p != NULL))
        std::memset(p, 0, size > 0 ? size : 1);
    return p;
}

// Empties the file but keeps its name, so the file can be read again. Pointers and counts are
// reset because AIWeightFileReadImage runs this on entry and after a failed allocation, and
// AIWeightFileFree runs it once more later.
static void _AIWeightFreeParts(AIWeightFile_t *file)
{
    if (file->colNames != NULL)
        MemoryFree(file->colNames);
    if (file->rowNames != NULL)
        MemoryFree(file->rowNames);
    if (file->values != NULL)
        MemoryFree(file->values);
    file->colNames = NULL;
    file->rowNames = NULL;
    file->values = NULL;
    file->numCols = 0;
    file->numRows = 0;
    file->numValues = 0;
}

// Reads nothing yet; AIWeightFileRead or AIWeightFileReadImage fills the parts. The name is
// copied, so the caller's string need not outlive the call, and a NULL name becomes an empty
// string.
AIWeightFile_t *AIWeightFileOpen(const char *name)
{
    AIWeightFile_t *file = (AIWeightFile_t *)_AIWeightAlloc(sizeof(AIWeightFile_t));
    if (file == NULL)
        return NULL;
    const size_t length = name != NULL ? std::strlen(name) : 0;
    // The extra byte is already zero and serves as the terminator, which the copy below leaves
    // out.
    file->name = (char *)_AIWeightAlloc(length + 1);
    if (file->name != NULL && length > 0)
        std::memcpy(file->name, name, length);
    return file;
}

int32_t AIWeightFileReadImage(AIWeightFile_t *file, const uint8_t *data, int32_t size, char *message,
                              size_t messageSize)
{
    // The check writes its reason unconditionally, while message may be NULL, so the text goes
    // through a local buffer first.
    char reason[AI_WEIGHT_MESSAGE_SIZE];
    // The old contents go before the new image is checked: a refused image leaves the file empty,
    // not holding its previous table.
    _AIWeightFreeParts(file);
    if (!AIWeightCheckImage(data, size, reason, sizeof(reason))) {
        if (message != NULL)
            std::snprintf(message, messageSize, "%s", reason);
        return 0;
    }
    file->version = LeRead32(data);
    const uint16_t numCols = LeRead16(data + 4);
    const uint16_t numRows = LeRead16(data + 6);
    const uint16_t numValues = LeRead16(data + 8);
    file->colNames = (AIWeightName_t *)_AIWeightAlloc((size_t)numCols * AI_WEIGHT_NAME_SIZE);
    file->rowNames = (AIWeightName_t *)_AIWeightAlloc((size_t)numRows * AI_WEIGHT_NAME_SIZE);
    file->values = (double *)_AIWeightAlloc((size_t)numValues * sizeof(double));
    // One of the three may fail after others succeeded; freeing the parts skips the NULL ones and
    // releases the rest.
    if (file->colNames == NULL || file->rowNames == NULL || file->values == NULL) {
        _AIWeightFreeParts(file);
        if (message != NULL)
            std::snprintf(message, messageSize, "no memory to hold it");
        return 0;
    }
    const uint8_t *at = data + AI_WEIGHT_HEADER_SIZE;
    std::memcpy(file->colNames, at, (size_t)numCols * AI_WEIGHT_NAME_SIZE);
    at += (size_t)numCols * AI_WEIGHT_NAME_SIZE;
    std::memcpy(file->rowNames, at, (size_t)numRows * AI_WEIGHT_NAME_SIZE);
    at += (size_t)numRows * AI_WEIGHT_NAME_SIZE;
    for (uint16_t n = 0; n < numValues; n++) {
        // The doubles follow names of 33 bytes and may start at an odd place, such as byte 342 for
        // ten names, so each is put together from two little-endian halves and its bits are copied
        // over. For 1.0 the low half is 0 and the high half 0x3FF00000.
        const uint64_t bits = (uint64_t)LeRead32(at + 8 * (size_t)n) | ((uint64_t)LeRead32(at + 8 * (size_t)n + 4) << 32);
        std::memcpy(&file->values[n], &bits, sizeof(double));
    }
    // The counts are set last, so a read that failed earlier leaves them at zero beside NULL
    // arrays.
    file->numCols = numCols;
    file->numRows = numRows;
    file->numValues = numValues;
    return 1;
}

int32_t AIWeightFileRead(AIWeightFile_t *file, char *message, size_t messageSize)
{
    void *buffer = NULL;
    int32_t size = 0;
    const int result = UnzipLoadFile(file->name, &buffer, &size);
    if (result != UNZIP_OK || buffer == NULL) {
        if (message != NULL)
            std::snprintf(message, messageSize, "%s", DbFileLoadReason(result));
        return 0;
    }
    const int32_t ok = AIWeightFileReadImage(file, (const uint8_t *)buffer, size, message, messageSize);
    // The read has copied what it needs out of the buffer, so it can go whether the image was
    // accepted or refused.
    UnzipFreeFile(buffer);
    return ok;
}

// The array stays the property of the file and is gone after the next read or AIWeightFileFree.
// The same holds for the row names and the values below.
const AIWeightName_t *AIWeightFileGetColumnNames(const AIWeightFile_t *file, int32_t *count)
{
    *count = file->numCols;
    return file->colNames;
}

const AIWeightName_t *AIWeightFileGetRowNames(const AIWeightFile_t *file, int32_t *count)
{
    *count = file->numRows;
    return file->rowNames;
}

const double *AIWeightFileGetValues(const AIWeightFile_t *file, int32_t *count)
{
    *count = file->numValues;
    return file->values;
}

void AIWeightFileFree(AIWeightFile_t *file)
{
    if (file == NULL)
        return;
    _AIWeightFreeParts(file);
    if (file->name != NULL)
        MemoryFree(file->name);
    MemoryFree(file);
}

// ---------------------------------------------------------------------------
// The table

// An index entry (name -> position) and a row entry (name -> value). Both
// begin with the name, so a plain name is a key of either table.
typedef struct _AIWeightIndex_t {
    AIWeightName_t name;
    int32_t index;
} _AIWeightIndex_t;

typedef struct _AIWeightCell_t {
    AIWeightName_t name;
    double value;
} _AIWeightCell_t;

static uint32_t _AIWeightHash(const void *item) { return HashStringElf2((const char *)item); }

static int _AIWeightCompare(const void *key, const void *item) { return std::strcmp((const char *)key, (const char *)item); }

// Serves the name indexes and the extracted rows alike, since hash and comparison look at nothing
// but the name at the start of an item.
static HashTable_t *_AIWeightCreateHash(void)
{
    return HashTableCreate(AI_WEIGHT_BUCKETS, _AIWeightHash, _AIWeightCompare, MemoryAllocAI, MemoryFree);
}

// Maps each name to its position; the first of equal names keeps it.
static HashTable_t *_AIWeightIndexNames(const AIWeightName_t *names, int32_t count)
{
    HashTable_t *hash = _AIWeightCreateHash();
    if (hash == NULL)
        return NULL;
    for (int32_t n = 0; n < count; n++) {
        if (HashTableFind(hash, names[n]) != NULL)
            continue;
        _AIWeightIndex_t *entry = (_AIWeightIndex_t *)HashTableAllocItem(hash, sizeof(_AIWeightIndex_t));
        // A partial index would make existing names look absent, so the whole index is given up.
        if (!GASSERT(entry != NULL)) {
            HashTableDestroy(hash);
            return NULL;
        }
        std::memset(entry, 0, sizeof(*entry));
        std::memcpy(entry->name, names[n], AI_WEIGHT_NAME_SIZE);
        entry->index = n;
        HashTableInsert(hash, entry);
    }
    return hash;
}

// Takes ownership of the file, on failure too: the callers must not free it after this call. The
// table's name and value pointers are borrowed from the file, so the file must not be read again
// while the table is open.
static AIWeightTable_t *_AIWeightTableIndex(AIWeightFile_t *file)
{
    AIWeightTable_t *table = (AIWeightTable_t *)_AIWeightAlloc(sizeof(AIWeightTable_t));
    if (table == NULL) {
        AIWeightFileFree(file);
        return NULL;
    }
    table->file = file;
    table->colNames = file->colNames;
    table->numCols = file->numCols;
    table->rowNames = file->rowNames;
    table->numRows = file->numRows;
    table->values = file->values;
    table->colIndex = _AIWeightIndexNames(file->colNames, file->numCols);
    // The row index is tried only after the column index succeeded, so a NULL here stands for a
    // failure of either.
    table->rowIndex = table->colIndex != NULL ? _AIWeightIndexNames(file->rowNames, file->numRows) : NULL;
    if (table->rowIndex == NULL) {
        // The table was allocated zeroed, so closing copes with whichever index was not built and
        // frees the file as well.
        AIWeightTableClose(table);
        return NULL;
    }
    return table;
}

static void _AIWeightReportMissing(const char *name, const char *reason)
{
    std::fprintf(stderr, "AIWeightTableOpen: %s: %s; the table reads as empty\n", name != NULL ? name : "(none)",
                 reason);
}

AIWeightTable_t *AIWeightTableOpen(const char *name)
{
    AIWeightFile_t *file = AIWeightFileOpen(name);
    if (file == NULL)
        return NULL;
    char reason[AI_WEIGHT_MESSAGE_SIZE] = "";
    // Until the indexing call the file still belongs to this function, so a failed read has to
    // free it here.
    if (!AIWeightFileRead(file, reason, sizeof(reason))) {
        _AIWeightReportMissing(name, reason);
        AIWeightFileFree(file);
        return NULL;
    }
    return _AIWeightTableIndex(file);
}

// The image is copied during the call, so the caller keeps data and may release it afterwards.
AIWeightTable_t *AIWeightTableOpenImage(const char *name, const uint8_t *data, int32_t size)
{
    AIWeightFile_t *file = AIWeightFileOpen(name);
    if (file == NULL)
        return NULL;
    char reason[AI_WEIGHT_MESSAGE_SIZE] = "";
    if (!AIWeightFileReadImage(file, data, size, reason, sizeof(reason))) {
        _AIWeightReportMissing(name, reason);
        AIWeightFileFree(file);
        return NULL;
    }
    return _AIWeightTableIndex(file);
}

// Frees the file along with the table, so pointers got from either are dead afterwards. Rows from
// AIWeightTableGetRow hold their own copies and live on.
void AIWeightTableClose(AIWeightTable_t *table)
{
    if (table == NULL)
        return;
    if (table->rowIndex != NULL)
        HashTableDestroy(table->rowIndex);
    if (table->colIndex != NULL)
        HashTableDestroy(table->colIndex);
    AIWeightFileFree(table->file);
    MemoryFree(table);
}

static int32_t _AIWeightFind(const HashTable_t *hash, const char *name)
{
    // A stored name has at most 32 characters, so a longer one cannot match and counts as not
    // found.
    if (hash == NULL || name == NULL || std::strlen(name) >= AI_WEIGHT_NAME_SIZE)
        return -1;
    const _AIWeightIndex_t *entry = (const _AIWeightIndex_t *)HashTableFind(hash, name);
    return entry != NULL ? entry->index : -1;
}

// An absent name and a stored zero both give 0.0; a caller cannot tell them apart from the result.
double AIWeightTableGetValue(const AIWeightTable_t *table, const char *rowName, const char *colName)
{
    if (table == NULL)
        return 0.0;
    const int32_t row = _AIWeightFind(table->rowIndex, rowName);
    const int32_t col = _AIWeightFind(table->colIndex, colName);
    if (row < 0 || col < 0)
        return 0.0;
    // Values lie row after row: in a table of nine columns, row 2 and column 4 are value 2 x 9 + 4
    // = 22.
    return table->values[(size_t)row * (size_t)table->numCols + (size_t)col];
}

// The caller owns the new row and ends it with AIWeightRowFree. It does not refer to the table,
// which may be closed first.
AIWeightRow_t *AIWeightTableGetRow(const AIWeightTable_t *table, const char *rowName)
{
    if (table == NULL)
        return NULL;
    const int32_t row = _AIWeightFind(table->rowIndex, rowName);
    if (row < 0)
        return NULL;
    AIWeightRow_t *out = (AIWeightRow_t *)_AIWeightAlloc(sizeof(AIWeightRow_t));
    if (out == NULL)
        return NULL;
    out->values = _AIWeightCreateHash();
    if (out->values == NULL) {
        MemoryFree(out);
        return NULL;
    }
    for (int32_t col = 0; col < table->numCols; col++) {
        // The first of equal column names wins, as in the column index, so a row and its table
        // give the same value for a name.
        if (HashTableFind(out->values, table->colNames[col]) != NULL)
            continue;
        _AIWeightCell_t *cell = (_AIWeightCell_t *)HashTableAllocItem(out->values, sizeof(_AIWeightCell_t));
        // When memory runs out the row is still returned; the columns not yet copied read as 0.0.
        if (!GASSERT(cell != NULL))
            break;
        std::memset(cell, 0, sizeof(*cell));
        std::memcpy(cell->name, table->colNames[col], AI_WEIGHT_NAME_SIZE);
        cell->value = table->values[(size_t)row * (size_t)table->numCols + (size_t)col];
        HashTableInsert(out->values, cell);
    }
    return out;
}

double AIWeightRowGetValue(const AIWeightRow_t *row, const char *colName)
{
    if (row == NULL || colName == NULL || std::strlen(colName) >= AI_WEIGHT_NAME_SIZE)
        return 0.0;
    const _AIWeightCell_t *cell = (const _AIWeightCell_t *)HashTableFind(row->values, colName);
    return cell != NULL ? cell->value : 0.0;
}

void AIWeightRowFree(AIWeightRow_t *row)
{
    if (row == NULL)
        return;
    if (row->values != NULL)
        HashTableDestroy(row->values);
    MemoryFree(row);
}

// ---------------------------------------------------------------------------
// Development classes and plans

static int32_t _AIPlanetCapacity(const Planet_t *planet)
{
    // Derived from the planet's climate, size class and two bonuses; the present population plays
    // no part.
    return PlanetSpaceMaxPopulation(planet->climate, planet->sizeClass, planet->bonusA, planet->bonusB);
}

static double _AIPlanetHabitability(const Planet_t *planet, int32_t race)
{
    return (double)HabitPlanetValue(race, planet->atmosphere, planet->climate, planet->sizeClass,
                                    _AIPlanetCapacity(planet));
}

int32_t AISystemHasVirellium(int16_t systemId) { return GalaxyGetSystem(systemId)->specialBonus != 0; }

int32_t AISystemClassify(int16_t systemId, int32_t race)
{
    const uint32_t space = SolarGetPlanetSpace(systemId);
    // Below 1500 is class 0, 1500 to 2999 class 1, and 3000 or more class 2.
    const int32_t spaceClass = space < AI_SYSDEV_SPACE_SMALL ? 0 : (space < AI_SYSDEV_SPACE_LARGE ? 1 : 2);
    // The habitable capacity for the race: the planets whose terraforming
    // is complete.
    const SolarSystem_t *ext = GalaxyGetSystem(systemId);
    // A system without a planet array counts as having no planets, whatever its planetCount says.
    const int32_t planetCount = ext->planets != NULL ? GalaxyGetSystem(systemId)->planetCount : 0;
    double capacity = 0.0;
    for (int32_t p = 0; p < planetCount; p++)
        if (ext->planets[p].terraformProgress >= ext->planets[p].terraformCost)
            capacity += _AIPlanetHabitability(&ext->planets[p], race);
    const int32_t habitClass = capacity < AI_SYSDEV_HABIT_LOW ? 0 : (capacity < AI_SYSDEV_HABIT_HIGH ? 1 : 2);
    // Space is judged first, so a small system is 0 or 1 however habitable it is. Space 1200 with
    // Virellium gives 1; space 3200 gives 2 at habitability 2.5 and 4 at 3.5; space 2000 at 3.5
    // gives 3.
    if (spaceClass == 0)
        return AISystemHasVirellium(systemId) ? 1 : 0;
    if (habitClass == 0)
        return 2;
    return spaceClass == 2 ? 4 : 3;
}

// The planets of a plan: which are available and what each still costs.
typedef struct _AIPlanState_t {
    int32_t count;
    const Planet_t *planets;
    uint8_t available[256];
} _AIPlanState_t;

static void _AIPlanStart(int16_t systemId, _AIPlanState_t *state)
{
    const SolarSystem_t *ext = GalaxyGetSystem(systemId);
    state->planets = ext->planets;
    state->count = ext->planets != NULL ? GalaxyGetSystem(systemId)->planetCount : 0;
    // Keeps the index inside available; planets past the 256th are left out of the plans.
    if (state->count > 256)
        state->count = 256;
    // Planets that need no terraforming are open from the start. One whose terraforming is
    // finished, say cost 40 and progress 40, starts closed, but its remaining cost is 0, so
    // _AIPlanReach can add it free of charge.
    for (int32_t p = 0; p < state->count; p++)
        state->available[p] = state->planets[p].terraformCost == 0;
}

static int32_t _AIPlanRemaining(const Planet_t *planet)
{
    // Both fields are widened to signed before subtracting, so progress beyond the cost gives a
    // negative number that is then cut to 0.
    const int32_t left = (int32_t)planet->terraformCost - (int32_t)planet->terraformProgress;
    return left > 0 ? left : 0;
}

// Plans 0 and 1: nothing when the system can be settled or is lived in,
// else the cheapest planet still in need.
static int32_t _AIPlanSettle(int16_t systemId, const _AIPlanState_t *state)
{
    if (SolarIsColonizable(systemId) || GalaxyGetSystem(systemId)->inhabitants != 0xFFFF)
        return 0;
    // If no planet has a terraforming cost, this start value of 32768 is what comes back. It
    // differs from AI_SYSDEV_UNREACHABLE, so callers see a very high cost and not an unreachable
    // plan.
    int32_t best = AI_SYSDEV_NO_CANDIDATE;
    for (int32_t p = 0; p < state->count; p++)
        if (state->planets[p].terraformCost != 0 && _AIPlanRemaining(&state->planets[p]) < best)
            best = _AIPlanRemaining(&state->planets[p]);
    return best;
}

// One target step: planets are made available, cheapest first, until the
// sum reaches the target. The cost, or -1 when all of them fall short.
static int32_t _AIPlanReach(_AIPlanState_t *state, int32_t race, double target, int32_t habitability)
{
    // The same search serves both targets: habitability for the race when the flag is set, plain
    // population capacity otherwise.
    auto measure = [&](int32_t p) {
        return habitability ? _AIPlanetHabitability(&state->planets[p], race) : (double)_AIPlanetCapacity(&state->planets[p]);
    };
    double sum = 0.0;
    for (int32_t p = 0; p < state->count; p++)
        if (state->available[p])
            sum += measure(p);
    int32_t cost = 0;
    // With 600 available, a target of 1500 and closed planets of 500 for 10 and 700 for 30, the
    // sum goes to 1100 and then 1800, at a cost of 40. Each pass opens one planet, so the loop
    // ends at the latest when none is left.
    while (sum < target) {
        int32_t pick = -1;
        // The strict comparison lets the lower index win among equal costs.
        for (int32_t p = 0; p < state->count; p++)
            if (!state->available[p] &&
                (pick < 0 || _AIPlanRemaining(&state->planets[p]) < _AIPlanRemaining(&state->planets[pick])))
                pick = p;
        if (pick < 0)
            return AI_SYSDEV_UNREACHABLE;
        // The mark stays in the caller's state, so a later step counts this planet without paying
        // for it again.
        state->available[pick] = 1;
        cost += _AIPlanRemaining(&state->planets[pick]);
        sum += measure(pick);
    }
    return cost;
}

static int32_t _AIPlanTargets(int16_t systemId, int32_t race, double habitTarget, int32_t capacityTarget)
{
    _AIPlanState_t state;
    _AIPlanStart(systemId, &state);
    const int32_t habit = _AIPlanReach(&state, race, habitTarget, 1);
    if (habit < 0)
        return AI_SYSDEV_UNREACHABLE;
    // Continues from the state the habitability step left behind. If that step paid 20 for planets
    // and this one needs 15 more, the plan costs 35.
    const int32_t capacity = _AIPlanReach(&state, race, (double)capacityTarget, 0);
    if (capacity < 0)
        return AI_SYSDEV_UNREACHABLE;
    return habit + capacity;
}

void AISysDevEvaluatePlans(int16_t systemId, int32_t race, int32_t plans[AI_SYSDEV_PLANS])
{
    _AIPlanState_t state;
    // This state serves plans 0 and 1, which leave it unchanged. The later plans open planets as
    // they go, so _AIPlanTargets starts a fresh state for each of them.
    _AIPlanStart(systemId, &state);
    plans[0] = _AIPlanSettle(systemId, &state);
    plans[1] = AISystemHasVirellium(systemId) ? plans[0] : AI_SYSDEV_UNREACHABLE;
    // A habitability target of 0.0 is met by an empty sum, so this plan depends on reaching a
    // capacity of 1500.
    plans[2] = _AIPlanTargets(systemId, race, 0.0, AI_SYSDEV_SPACE_SMALL);
    plans[3] = _AIPlanTargets(systemId, race, AI_SYSDEV_HABIT_LOW, AI_SYSDEV_SPACE_SMALL);
    // A system already in class 4 has nothing left to pay; otherwise the plan asks for
    // habitability 3.0 and capacity 3000.
    plans[4] = AISystemClassify(systemId, race) == 4
                   ? 0
                   : _AIPlanTargets(systemId, race, AI_SYSDEV_HABIT_LOW, AI_SYSDEV_SPACE_LARGE);
}

// ---------------------------------------------------------------------------
// The colony-site value

// The first system of no empire with inhabitants, outside the race's range,
// within two sectors of the position: 1, else 0.
static int32_t _AIColonyNearMinor(int32_t race, const SectorPos_t *at)
{
    for (int32_t s = 0; s < GGalaxy.systemCount; s++) {
        const SolarSystem_t *other = GalaxyGetSystem(s);
        // 0xFFFF marks a system without inhabitants. The system being valued is not left out of
        // the search, so it can satisfy the test itself at distance 0.
        if (other->owner != RACE_NONE || other->inhabitants == 0xFFFF)
            continue;
        SectorPos_t pos;
        SectorPosOfSystem((int16_t)s, &pos);
        if (PathFindGetRangeZone(race, pos) != -1)
            continue;
        // The radius is inclusive: a distance of 2 still counts.
        if (SolarSectorDistance(pos.row, pos.col, at->row, at->col) <= AI_COLONY_MINOR_RADIUS)
            return 1;
    }
    return 0;
}

double AIColonySiteValue(AIAgent_t *agent, int16_t systemId, const AIWeightRow_t *row)
{
    if (!GASSERT(agent != NULL))
        return 0.0;
    const int32_t race = agent->raceId;
    const SolarSystem_t *system = GalaxyGetSystem(systemId);
    double sum = 0.0;

    int32_t plans[AI_SYSDEV_PLANS];
    AISysDevEvaluatePlans(systemId, race, plans);
    // Plans count by whether they can be reached, not by their cost, and the terms add up: a
    // system that can reach plans 2 and 3 earns both weights. Plan 0 has no weight of its own.
    if (plans[1] != AI_SYSDEV_UNREACHABLE)
        sum += AIWeightRowGetValue(row, AI_COLVAL_VIRELLIUM) * 100.0;
    if (plans[2] != AI_SYSDEV_UNREACHABLE)
        sum += AIWeightRowGetValue(row, AI_COLVAL_POOR_INDUSTRY) * 100.0;
    if (plans[3] != AI_SYSDEV_UNREACHABLE)
        sum += AIWeightRowGetValue(row, AI_COLVAL_AVERAGE_INDUSTRY) * 100.0;
    if (plans[4] != AI_SYSDEV_UNREACHABLE)
        sum += AIWeightRowGetValue(row, AI_COLVAL_PRIME_INDUSTRY) * 100.0;

    SectorPos_t at;
    SectorPosOfSystem(systemId, &at);
    // The race is checked against the array's bounds before it is used as an index, then the home
    // against the galaxy's systems. A race without a valid home gets no distance term.
    if (race >= 0 && race < GALAXY_RACE_HOME_COUNT && GRaceHomeSystem[race] != GALAXY_NO_HOME &&
        GRaceHomeSystem[race] >= 0 && GRaceHomeSystem[race] < GGalaxy.systemCount) {
        SectorPos_t home;
        SectorPosOfSystem(GRaceHomeSystem[race], &home);
        const int32_t d = SolarSectorDistance(home.row, home.col, at.row, at.col);
        // Nearness scores higher: a system 5 sectors from home enters with 20 out of 25. The
        // factor 2.0 gives distance twice the pull of the other terms at equal weight.
        sum += AIEconEvalRescale((double)(AI_COLONY_DISTANCE_RANGE - d), (double)AI_COLONY_DISTANCE_RANGE, 100.0) *
               2.0 * AIWeightRowGetValue(row, AI_COLVAL_DISTANCE);
    }

    AIMap_t *density = AIMapCreateDensity(agent);
    double crowd = GridMapGetClipped(AIMapGetGrid(density), at.row, at.col);
    // The map is made for this one reading, so the value is taken before the map is freed.
    AIMapFree(density);
    // A density of 90 counts as 75, so a crowded region cannot outgrow the range used for the
    // rescaling below.
    if (crowd > AI_COLONY_DENSITY_CAP)
        crowd = AI_COLONY_DENSITY_CAP;
    sum += AIEconEvalRescale(crowd, AI_COLONY_DENSITY_CAP, 100.0) * AIWeightRowGetValue(row, AI_COLVAL_DENSITY);

    // Works on a local copy because SolarBenefitSum hands back a pointer into the sums it is
    // given, and the system here is read-only.
    SolarBenefitSums_t applied = system->benefits[SOLAR_MODE_ACTUAL];
    // The limit itself does not qualify: a sum of exactly 50 earns nothing. The energy test works
    // the same way with 100.
    if (*SolarBenefitSum(&applied, _WEIGHT_FOOD_BONUS_BENEFIT) > AI_COLONY_FOOD_BONUS)
        sum += AIWeightRowGetValue(row, AI_COLVAL_FOOD) * 100.0;
    if (*SolarBenefitSum(&applied, _WEIGHT_ENERGY_BONUS_BENEFIT) > AI_COLONY_ENERGY_BONUS)
        sum += AIWeightRowGetValue(row, AI_COLVAL_ENERGY) * 100.0;

    if (_AIColonyNearMinor(race, &at))
        sum += AIWeightRowGetValue(row, AI_COLVAL_NEAR_MINOR) * 100.0;
    // The weighted points are brought from a range of 1100 to one of 100. With a NULL row each
    // weight is 0.0, and so is the sum.
    return AIEconEvalRescale(sum, AI_COLONY_VALUE_RANGE, 100.0);
}
