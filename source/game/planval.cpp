// The planet value tables: planet space, planet bonus, habitability and
// population growth.
#include "source/game/planval.h"

#include <cstdio>
#include <cstring>

#include "lib/archive/unzip.h"
#include "lib/detmath/detmath.h"
#include "platform/os/osassert.h"
#include "source/game/dbfile.h"
#include "source/game/race.h"
#include "source/system/memory.h"
#include "source/universe/planets.h"


// A value table: its records, copied out of the file.
typedef struct PlanetValueTable_t {
    PlanetValueRecord_t *records;
    int32_t count;
} PlanetValueTable_t;

// Both tables start zeroed, which is the unloaded state: with no records and a count of 0, a
// lookup's loop never runs and yields 0.
static PlanetValueTable_t _planetSpaceTable;
static PlanetValueTable_t _planetBonusTable;
static HabitRecord_t *_habitTable;
static int32_t _habitCount;

// Three parallel arrays indexed by growth step. _popRange holds one entry more than the other two,
// because neighbouring steps share a bound and the last step still needs its upper end.
static float *_popRange;
static float *_growthPercentage;
static uint8_t *_habitabilityMultiplierStatus;
static int32_t _popGrowthCount;

// Writes the reason and returns 0, so a check can report and refuse in one return statement. A
// caller that wants only the verdict may pass a NULL message or a size of 0.
static int32_t _planvalFail(char *message, int32_t messageSize, const char *text)
{
    if (message != NULL && messageSize > 0)
        std::snprintf(message, (size_t)messageSize, "%s", text);
    return 0;
}

// Assembles a little-endian value byte by byte, so p needs no alignment and the host's byte order
// does not matter. The shifts are done unsigned because a top byte of 0x80 or more would not fit a
// signed int; FE FF FF FF comes out as -2.
static int32_t _planvalReadInt32(const uint8_t *p)
{
    return (int32_t)((uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24));
}

// The step through uint16_t keeps the sign: bytes FF FF give 65535 and then -1, which lets the
// range checks notice negative populations.
static int16_t _planvalReadInt16(const uint8_t *p) { return (int16_t)(uint16_t)(p[0] | (p[1] << 8)); }

// Treats the two keys as digits of a base-3 number with A as the high digit. Keys (620, 310) give
// a = 2 and b = 1, so index 7. One unknown key is enough to drop the whole pair to the default:
// (620, 5) gives 4, not an index from A's row. The result therefore lies in 0 to 8 for every input
// and can index value[] directly.
int32_t PlanetValueKeyIndex(int32_t bonusA, int32_t bonusB)
{
    int32_t a;
    int32_t b;
    switch (bonusA) {
    case PLANET_BONUS_KEY_LOW: a = 0; break;
    case PLANET_BONUS_KEY_MID: a = 1; break;
    case PLANET_BONUS_KEY_HIGH: a = 2; break;
    default: return PLANET_VALUE_DEFAULT_PAIR;
    }
    switch (bonusB) {
    case PLANET_BONUS_KEY_LOW: b = 0; break;
    case PLANET_BONUS_KEY_MID: b = 1; break;
    case PLANET_BONUS_KEY_HIGH: b = 2; break;
    default: return PLANET_VALUE_DEFAULT_PAIR;
    }
    return a * 3 + b;
}

// ---------------------------------------------------------------------------
// Image checks

int32_t PlanetValueCheckImage(const uint8_t *data, int32_t size, char *message, int32_t messageSize)
{
    if (data == NULL || size <= 0)
        return _planvalFail(message, messageSize, "the table is empty");
    // The file has no header or count, so its size alone tells how many records it holds. A
    // remainder means a cut or foreign file.
    if (size % PLANET_VALUE_RECORD_SIZE != 0)
        return _planvalFail(message, messageSize, "the table's size is not a whole number of 40-byte records");
    for (int32_t r = 0; r < size / PLANET_VALUE_RECORD_SIZE; r++) {
        const uint8_t *p = data + r * PLANET_VALUE_RECORD_SIZE;
        // The bytes are unsigned, so only the upper limits need a test. Duplicate climate and size
        // pairs pass; the lookup then uses the first.
        if (p[0] >= PLANET_CLIMATE_COUNT || p[1] >= PLANET_SIZE_COUNT) {
            char text[96];
            std::snprintf(text, sizeof(text), "record %d: climate %d or size class %d out of range", (int)r,
                          (int)p[0], (int)p[1]);
            return _planvalFail(message, messageSize, text);
        }
    }
    return 1;
}

int32_t HabitCheckImage(const uint8_t *data, int32_t size, char *message, int32_t messageSize)
{
    if (data == NULL || size <= 0)
        return _planvalFail(message, messageSize, "the table is empty");
    if (size % HABIT_RECORD_SIZE != 0)
        return _planvalFail(message, messageSize, "the table's size is not a whole number of 8-byte records");
    for (int32_t r = 0; r < size / HABIT_RECORD_SIZE; r++) {
        const uint8_t *p = data + r * HABIT_RECORD_SIZE;
        // Atmospheres share one numbering with the climates and start after them, so this byte
        // needs a lower limit too. A climate number in the atmosphere's place is refused.
        if (p[0] >= PLANET_CLIMATE_COUNT || p[1] < PLANET_ATMOSPHERE_FIRST || p[1] > PLANET_ATMOSPHERE_LAST) {
            char text[96];
            std::snprintf(text, sizeof(text), "record %d: climate %d or atmosphere %d out of range", (int)r,
                          (int)p[0], (int)p[1]);
            return _planvalFail(message, messageSize, text);
        }
    }
    return 1;
}

// Beyond the size, this checks that the steps form one unbroken ascending chain. PopGrowthLoad
// relies on that when it stores only the low end of each step plus the final high end.
int32_t PopGrowthCheckImage(const uint8_t *data, int32_t size, char *message, int32_t messageSize)
{
    if (data == NULL || size <= 0)
        return _planvalFail(message, messageSize, "the table is empty");
    if (size % POP_GROWTH_RECORD_SIZE != 0)
        return _planvalFail(message, messageSize, "the table's size is not a whole number of 12-byte records");
    int32_t previousHigh = 0;
    for (int32_t r = 0; r < size / POP_GROWTH_RECORD_SIZE; r++) {
        const uint8_t *p = data + r * POP_GROWTH_RECORD_SIZE;
        int32_t low = _planvalReadInt16(p);
        int32_t high = _planvalReadInt16(p + 2);
        char text[120];
        // An empty or reversed step is refused, so bounds strictly increase. A high end stored as
        // 0x8000 or more reads as negative and fails here as well.
        if (low < 0 || high <= low) {
            std::snprintf(text, sizeof(text), "step %d: population %d to %d is no range", (int)r, (int)low,
                          (int)high);
            return _planvalFail(message, messageSize, text);
        }
        // The first step may begin at any population from 0 up. After that, steps 0-100 and
        // 100-250 pass, while 0-100 and 120-250 fail, as no step would cover 100 to 120.
        if (r > 0 && low != previousHigh) {
            std::snprintf(text, sizeof(text), "step %d begins at %d, not where step %d ends (%d)", (int)r, (int)low,
                          (int)(r - 1), (int)previousHigh);
            return _planvalFail(message, messageSize, text);
        }
        previousHigh = high;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Loading


static int32_t _planvalLoadValues(PlanetValueTable_t *table, const char *fileName, const char *failText)
{
    // The record pointer doubles as the loaded flag. A repeated call succeeds without looking at
    // fileName, so another file can be read only after the table is freed.
    if (table->records != NULL)
        return 1;
    int32_t size = 0;
    void *buffer = DbFileLoadChecked(fileName, PlanetValueCheckImage, failText, &size);
    if (buffer == NULL)
        return 0;
    int32_t count = size / PLANET_VALUE_RECORD_SIZE;
    PlanetValueRecord_t *records = (PlanetValueRecord_t *)MemoryAllocDB((size_t)count * sizeof(PlanetValueRecord_t));
    // The unpacked file is a separate buffer from the table, so it has to be released on this path
    // too. The table itself is still untouched and stays unloaded.
    if (!GASSERT_MSG(records != NULL, failText)) {
        UnzipFreeFile(buffer);
        return 0;
    }
    const uint8_t *p = (const uint8_t *)buffer;
    for (int32_t r = 0; r < count; r++, p += PLANET_VALUE_RECORD_SIZE) {
        std::memset(&records[r], 0, sizeof(records[r]));
        records[r].climate = p[0];
        records[r].sizeClass = p[1];
        // The values begin at byte 4, after climate, size class and two padding bytes. Value k
        // sits at 4 + 4 * k, so the last one (k = 8) starts at 36 and ends the 40-byte record.
        for (int32_t k = 0; k < PLANET_VALUE_KEY_PAIRS; k++)
            records[r].value[k] = _planvalReadInt32(p + 4 + 4 * k);
    }
    UnzipFreeFile(buffer);
    // The table is filled in only after every record is decoded, so a failed load never leaves it
    // half set.
    table->records = records;
    table->count = count;
    return 1;
}

// Resetting the pointer and count returns the table to its unloaded state: lookups give 0 again, a
// second free does nothing and a later load reads the file anew.
static void _planvalFreeValues(PlanetValueTable_t *table)
{
    if (table->records != NULL)
        MemoryFree(table->records);
    table->records = NULL;
    table->count = 0;
}

// Linear search in file order. A result of 0 can mean either a missing record or a stored 0;
// callers cannot tell them apart.
static int32_t _planvalLookup(const PlanetValueTable_t *table, int32_t climate, int32_t size, int32_t bonusA,
                              int32_t bonusB)
{
    for (int32_t r = 0; r < table->count; r++) {
        const PlanetValueRecord_t *record = &table->records[r];
        if (record->climate == climate && record->sizeClass == size)
            return record->value[PlanetValueKeyIndex(bonusA, bonusB)];
    }
    return 0;
}

int32_t PlanetSpaceLoad(const char *fileName)
{
    return _planvalLoadValues(&_planetSpaceTable, fileName, "Cannot retrieve planet space binary file\n");
}

int32_t PlanetBonusLoad(const char *fileName)
{
    return _planvalLoadValues(&_planetBonusTable, fileName, "Cannot retrieve planet bonus binary file\n");
}

int32_t HabitLoad(const char *fileName)
{
    if (_habitTable != NULL)
        return 1;
    int32_t size = 0;
    void *buffer = DbFileLoadChecked(fileName, HabitCheckImage, "Cannot retrieve habitability binary file\n", &size);
    if (buffer == NULL)
        return 0;
    int32_t count = size / HABIT_RECORD_SIZE;
    HabitRecord_t *records = (HabitRecord_t *)MemoryAllocDB((size_t)count * sizeof(HabitRecord_t));
    if (!GASSERT_MSG(records != NULL, "Cannot retrieve habitability binary file\n")) {
        UnzipFreeFile(buffer);
        return 0;
    }
    // A habitability record consists of single bytes only, so the file's layout is the memory
    // layout and a plain copy will do, unlike the value tables with their 32-bit fields.
    std::memcpy(records, buffer, (size_t)count * sizeof(HabitRecord_t));
    UnzipFreeFile(buffer);
    _habitTable = records;
    _habitCount = count;
    return 1;
}

int32_t PopGrowthLoad(const char *fileName)
{
    if (_popRange != NULL)
        return 1;
    int32_t size = 0;
    void *buffer =
        DbFileLoadChecked(fileName, PopGrowthCheckImage, "Cannot retrieve population growth binary file\n", &size);
    if (buffer == NULL)
        return 0;
    int32_t count = size / POP_GROWTH_RECORD_SIZE;
    // One bound more than there are steps: 3 steps have 4 bounds.
    _popRange = (float *)MemoryAllocDB((size_t)(count + 1) * sizeof(float));
    _growthPercentage = (float *)MemoryAllocDB((size_t)count * sizeof(float));
    _habitabilityMultiplierStatus = (uint8_t *)MemoryAllocDB((size_t)count);
    if (!GASSERT_MSG(_popRange != NULL, "_popRange!=NULL") ||
        !GASSERT_MSG(_growthPercentage != NULL, "_growthPercentage!=NULL") ||
        !GASSERT_MSG(_habitabilityMultiplierStatus != NULL, "_habitabilityMultiplierStatus!=NULL")) {
        UnzipFreeFile(buffer);
        // Any of the three allocations may have succeeded. PopGrowthFree releases those and clears
        // _popRange, which would otherwise make the next load report success at its first test.
        PopGrowthFree();
        return 0;
    }
    const uint8_t *p = (const uint8_t *)buffer;
    for (int32_t r = 0; r < count; r++, p += POP_GROWTH_RECORD_SIZE) {
        // File populations are hundredths and growth values ten-thousandths: a step from 100 with
        // growth 250 is stored as 1.0 and 0.025.
        _popRange[r] = (float)(0.01 * _planvalReadInt16(p));
        _growthPercentage[r] = (float)(0.0001 * _planvalReadInt32(p + 4));
        _habitabilityMultiplierStatus[r] = (uint8_t)_planvalReadInt32(p + 8);
        // The last step's high end closes the list. The other high ends are not stored, since each
        // equals the next step's low end.
        if (r == count - 1)
            _popRange[count] = (float)(0.01 * _planvalReadInt16(p + 2));
    }
    UnzipFreeFile(buffer);
    _popGrowthCount = count;
    return 1;
}

// ---------------------------------------------------------------------------
// Lookups

int32_t PlanetSpaceValue(int32_t climate, int32_t size, int32_t bonusA, int32_t bonusB)
{
    return _planvalLookup(&_planetSpaceTable, climate, size, bonusA, bonusB);
}

int32_t PlanetSpaceMaxPopulation(int32_t climate, int32_t size, int32_t bonusA, int32_t bonusB)
{
    return 10 * PlanetSpaceValue(climate, size, bonusA, bonusB);
}

int32_t PlanetBonusValue(int32_t climate, int32_t size, int32_t bonusA, int32_t bonusB)
{
    return _planvalLookup(&_planetBonusTable, climate, size, bonusA, bonusB);
}

int32_t PlanetBonus(int32_t climate, int32_t size, int32_t bonusA, int32_t bonusB)
{
    return 5 * PlanetBonusValue(climate, size, bonusA, bonusB);
}

int32_t HabitGetByte(int32_t race, int32_t atmosphere, int32_t climate)
{
    // Every id outside the empires' own columns, negative ones included, is sent to the shared
    // minor-race column, so the index stays inside habitability[].
    int32_t column = race >= 0 && race < HABIT_MINOR_COLUMN ? race : HABIT_MINOR_COLUMN;
    for (int32_t r = 0; r < _habitCount; r++)
        if (_habitTable[r].climate == climate && _habitTable[r].atmosphere == atmosphere)
            return _habitTable[r].habitability[column];
    return HABIT_NO_RECORD;
}

float HabitPlanetValue(int32_t race, int32_t atmosphere, int32_t climate, int32_t sizeClass, int32_t maxPopulation)
{
    float factor = 1.0f;
    // A minor race lives by its record's factor. Ids beyond the minor races
    // have no record and keep 1.0.
    if (race >= RACE_MINOR_FIRST && race <= RACE_MINOR_LAST) {
        // RaceRecord asserts when the race is not among the loaded records, so the race records
        // should be loaded before a minor race is valued.
        const RaceDef_t *record = RaceRecord(race);
        if (record != NULL)
            factor = record->habitFactor;
    }
    int32_t h = HabitGetByte(race, atmosphere, climate);
    // The scaled byte is cut to a whole number before use: a byte of 1 with factor 0.5 becomes 0.
    // That returns 0 here, ahead of the size-class floors, which would otherwise lift an
    // uninhabitable planet to at least 0.1.
    int32_t g = DetDoubleToInt32Trunc((float)h * factor);
    if (g == 0)
        return 0.0f;
    // Worked through for an empire with byte 8 and a maximum population of 5000: share 0.8, then
    // 4000, then 4.0. A small planet halves that to 2.0, a medium one keeps 4.0 and a large one
    // gets 6.0.
    float share = (float)g * 0.1f;
    float u = (float)maxPopulation * share;
    u = u * 0.001f;
    switch (sizeClass) {
    case PLANET_SIZE_SMALL:
        u = u * 0.5f;
        if (u < 0.1f)
            u = 0.1f;
        break;
    case PLANET_SIZE_MEDIUM:
        if (u < 0.2f)
            u = 0.2f;
        break;
    case PLANET_SIZE_LARGE:
        u = u * 1.5f;
        if (u < 0.4f)
            u = 0.4f;
        break;
    default:
        break;
    }
    // Cuts the result to one decimal without rounding up: 1.57 becomes 15 tenths, so 1.5.
    float tenths = u * 10.0f;
    return (float)DetDoubleToInt32Trunc(tenths) * 0.1f;
}

int32_t PopGrowthGetCount(void) { return _popGrowthCount; }

float PopGrowthGetRange(int32_t i)
{
    // The upper limit is inclusive here, because entry _popGrowthCount is the last step's high
    // end. The two getters below stop one earlier.
    return (_popRange != NULL && i >= 0 && i <= _popGrowthCount) ? _popRange[i] : 0.0f;
}

float PopGrowthGetPercentage(int32_t i)
{
    return (_growthPercentage != NULL && i >= 0 && i < _popGrowthCount) ? _growthPercentage[i] : 0.0f;
}

uint8_t PopGrowthGetMultiplierStatus(int32_t i)
{
    return (_habitabilityMultiplierStatus != NULL && i >= 0 && i < _popGrowthCount) ? _habitabilityMultiplierStatus[i]
                                                                                    : 0;
}

// ---------------------------------------------------------------------------
// Release

void PlanetSpaceFree(void) { _planvalFreeValues(&_planetSpaceTable); }
void PlanetBonusFree(void) { _planvalFreeValues(&_planetBonusTable); }

void HabitFree(void)
{
    if (_habitTable != NULL)
        MemoryFree(_habitTable);
    _habitTable = NULL;
    _habitCount = 0;
}

// Tests each array separately because PopGrowthLoad also calls this after a partly failed
// allocation.
void PopGrowthFree(void)
{
    if (_popRange != NULL)
        MemoryFree(_popRange);
    if (_growthPercentage != NULL)
        MemoryFree(_growthPercentage);
    if (_habitabilityMultiplierStatus != NULL)
        MemoryFree(_habitabilityMultiplierStatus);
    _popRange = NULL;
    _growthPercentage = NULL;
    _habitabilityMultiplierStatus = NULL;
    _popGrowthCount = 0;
}
